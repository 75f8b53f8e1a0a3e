#include "host/window_loader.hpp"

#include <dlfcn.h>

#include <cstring>

#include "host/library_loader.hpp"

namespace pc {

std::unique_ptr<Backend> load_window_backend(const SdlOptions& options, std::string& error) {
  void* library = load_program_library(kWindowLibrary, "window back end", error);
  if (!library) return nullptr;
  const auto interface =
      reinterpret_cast<WindowInterfaceFn>(dlsym(library, kWindowInterfaceSymbol));
  const auto make = reinterpret_cast<WindowBackendFn>(dlsym(library, kWindowBackendSymbol));
  if (!interface || !make || std::strcmp(interface(), kWindowInterface) != 0) {
    error = std::string("the window back end ") + kWindowLibrary +
            " belongs to another build of the program; install both again";
    dlclose(library);
    return nullptr;
  }
  Backend* backend = make(&options);
  if (!backend) {
    error = "the window back end could not start";
    return nullptr;
  }
  return std::unique_ptr<Backend>(backend);
}

}  // namespace pc
