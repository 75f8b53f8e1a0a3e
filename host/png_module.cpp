// The PNG writer's own library (see host/png_writer.hpp): write_indexed_png, for the program,
// which does not link libpng itself.

#include "host/png_file.hpp"
#include "host/png_writer.hpp"

extern "C" {

__attribute__((visibility("default"))) const char* keypadspell_png_interface() {
  return pc::kPngInterface;
}

__attribute__((visibility("default"))) bool keypadspell_png_write(const std::string* path,
                                                                  int width, int height,
                                                                  const std::uint8_t* indices,
                                                                  const std::uint8_t* colourmap,
                                                                  std::string* error) {
  return pc::write_indexed_png(*path, width, height, indices, colourmap, error);
}
}
