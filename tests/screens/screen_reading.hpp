#pragma once
// Reading the screens' shots back for the tests: cells of a grid line, the results window's
// cells, the colour behind a cell and the icon's picture.

#include <array>
#include <cstdint>
#include <string>

#include "pc/cp437.hpp"
#include "pc/headless.hpp"
#include "screens/icon/icon_data.hpp"
#include "tests/support/run_script.hpp"

namespace ks::testing {

// `length` cells of a line of the 8 x 14 (height 14) or 8 x 8 grid from the 1-based (column,
// row), as UTF-8.
inline std::string cells(const pc::Shot& shot, int height, int column, int row, int length) {
  const std::u32string line = pc::decode_utf8(height == 8 ? row8(shot, row) : row14(shot, row));
  std::string out;
  for (char32_t c :
       line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length))) {
    // The bold '_' has the shape of the frame piece 231 (the two-row base line), which no
    // screen shows, and the reader names the shape by the piece: read it as the '_' it is.
    if (c == U'\u03C4') c = U'_';
    pc::append_utf8(out, c);
  }
  return out;
}

// The results window's interior starts at cell (5, 13) of the 8 x 8 grid; a result is 7 cells.
inline std::string result_at(const pc::Shot& shot, int column, int line) {
  return cells(shot, 8, 5 + column, 13 + line, 7);
}
// The whole top frame line of the results window, its title in it.
inline std::string results_title_line(const pc::Shot& shot) {
  return cells(shot, 8, 4, 12, 57);
}
// Where result k (from 1) of a page stands: 6 to a line, lines two apart.
struct Place {
  int column, line;
};
inline Place place_of(int k) {
  return {1 + 9 * ((k - 1) % 6), 2 * ((k - 1) / 6)};
}

inline std::uint8_t pixel(const pc::Shot& shot, int x, int y) {
  return shot.pixels[static_cast<std::size_t>(y * pc::kScreenWidth + x)];
}
// The colour of the top-left pixel of an 8 x 14 cell: the background where the glyph's top row
// is blank, as it is for letters and blanks.
inline std::uint8_t cell_background(const pc::Shot& shot, int column, int row) {
  return pixel(shot, (column - 1) * 8, (row - 1) * 14);
}

// The icon's 32 x 32 picture from the library: planes intensity, red, green, blue.
using IconPicture = std::array<std::array<std::uint8_t, 32>, 32>;
inline IconPicture icon_picture() {
  constexpr std::size_t kPicture = 6 + 40;  // the record starts at 6, its picture 40 further
  IconPicture picture{};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::size_t group = kPicture + static_cast<std::size_t>(y * 16 + (x / 8) * 4);
      const int bit = 7 - x % 8;
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane)
        colour = colour * 2 + ((IconLibrary[group + static_cast<std::size_t>(plane)] >> bit) & 1);
      picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(colour);
    }
  return picture;
}
// Whether the icon stands with its top-left pixel at (x, y).
inline bool icon_at(const pc::Shot& shot, int x, int y) {
  const IconPicture picture = icon_picture();
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      if (pixel(shot, x + c, y + r) !=
          picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
        return false;
  return true;
}

}  // namespace ks::testing
