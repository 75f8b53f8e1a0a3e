// write_indexed_png for the program: through the PNG writer's library (host/png_writer.hpp),
// loaded with the first screenshot and kept.

#include <mutex>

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
    const auto found = reinterpret_cast<PngWriteFn>(program_library_function(
        kPngLibrary, "PNG writer", kPngInterfaceSymbol, kPngInterface, kPngWriteSymbol, why));
    if (!found) return;
    write = found;
  });
  if (write == nullptr) {
    if (error != nullptr) *error = why;
    return false;
  }
  return write(&path, width, height, indices, colourmap, error);
}

}  // namespace pc
