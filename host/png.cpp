#include "host/png.hpp"

#include "host/png_file.hpp"

namespace pc {

bool write_png(const Display& display, const std::string& path, std::string* error) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  display.compose_indices(indices.data());
  std::uint8_t colourmap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colourmap[3 * i] = kPalette[i].r;
    colourmap[3 * i + 1] = kPalette[i].g;
    colourmap[3 * i + 2] = kPalette[i].b;
  }
  return write_indexed_png(path, kScreenWidth, kScreenHeight, indices.data(), colourmap, error);
}

}  // namespace pc
