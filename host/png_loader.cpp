// write_indexed_png for the program: through the PNG writer's library (host/png_writer.hpp),
// loaded with the first screenshot and kept.

#include <dlfcn.h>

#include <mutex>
#include <string_view>

#include "host/library_loader.hpp"
#include "host/png_file.hpp"
#include "host/png_writer.hpp"

namespace pc {

bool write_indexed_png(const std::string& path, int width, int height, const std::uint8_t* indices,
                       const std::uint8_t* colourmap, std::string* error) {
  static std::once_flag once;
  static PngWriteFn write = nullptr;
  static std::string why;
  std::call_once(once, [] {
    void* library = load_program_library(kPngLibrary, "PNG writer", why);
    if (!library) return;
    const auto interface = reinterpret_cast<PngInterfaceFn>(dlsym(library, kPngInterfaceSymbol));
    const auto found = reinterpret_cast<PngWriteFn>(dlsym(library, kPngWriteSymbol));
    if (!interface || !found || std::string_view(interface()) != kPngInterface) {
      why = std::string("the PNG writer ") + kPngLibrary +
            " belongs to another build of the program; install both again";
      return;
    }
    write = found;
  });
  if (write == nullptr) {
    if (error != nullptr) *error = why;
    return false;
  }
  return write(&path, width, height, indices, colourmap, error);
}

}  // namespace pc
