// The entry points of the window back end's own library (see host/window_loader.hpp).

#include <new>

#include "host/sdl_backend.hpp"
#include "host/window_loader.hpp"

extern "C" {

__attribute__((visibility("default"))) const char* keypadspell_window_interface() {
  return pc::kWindowInterface;
}

__attribute__((visibility("default"))) pc::Backend* keypadspell_window_backend(
    const pc::SdlOptions* options) {
  try {
    return new pc::SdlBackend(options ? *options : pc::SdlOptions{});
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
