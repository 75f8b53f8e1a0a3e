#pragma once
// Reads the screen back as text, the way a person reads it: every character cell of the 80 x 25
// grid (8 x 14 cells) and of the 80 x 43 grid (8 x 8 cells) is matched against the glyphs of the
// character sets of that height. Works from the framebuffer alone.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc/display.hpp"

namespace pc {

class ScreenReader {
 public:
  // Adds 256 glyphs of the given height (8 or 14), one byte per row, MSB leftmost. Earlier sets
  // win when two sets hold the same shape.
  void add_glyphs(int height, std::span<const std::uint8_t> glyphs);

  // The code of the cell at (column, row) of the grid of that height, counted from 0:
  // a blank cell (one colour) gives ' ', an unknown cell gives -1.
  int cell_code(const Display& display, int height, int column, int row) const;

  // The whole screen: "[8x14]" then 25 lines of 80 characters, "[8x8]" then 43 lines, each line
  // ended by '\n'. Printable ASCII as itself, other codes as their code page 437 character,
  // unknown cells as U+FFFD, all in UTF-8.
  std::string read(const Display& display) const;

  // One grid only, as a list of lines (UTF-8), for tests.
  std::vector<std::string> lines(const Display& display, int height) const;

 private:
  using Rows14 = std::array<std::uint8_t, 14>;
  struct Glyph14 {
    Rows14 rows;
    int code;
  };
  int find14(const Rows14& rows) const;

  // 14 rows do not fit a 64-bit key: codes14_ maps a hash of the rows to an index in glyphs14_,
  // whose full rows confirm the match (a colliding shape takes the next free key).
  std::unordered_map<std::uint64_t, int> codes14_;
  std::unordered_map<std::uint64_t, int> codes8_;  // key: the 8 rows themselves, row 0 lowest
  std::vector<Glyph14> glyphs14_;
};

}  // namespace pc
