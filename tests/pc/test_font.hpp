#pragma once
// A made-up character set for reading screens back: 256 distinct random glyphs, none of one
// colour and none the inverse of another, except codes 0, 32 and 255, which are blank as in the
// standard sets. Shared by the tests and the benchmark.

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pc/display.hpp"

namespace pc_test {

inline std::vector<std::uint8_t> random_font(int height, std::uint32_t seed = 437) {
  std::mt19937 random(seed);
  const auto h = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> font(256 * h, 0);
  std::set<std::string> used;  // shapes taken, and their inverses
  for (std::size_t code = 0; code < 256; ++code) {
    if (code == 0 || code == 32 || code == 255) continue;
    std::string rows(h, '\0'), inverse(h, '\0');
    do {
      for (std::size_t r = 0; r < h; ++r) {
        rows[r] = static_cast<char>(random() >> 24);
        inverse[r] = static_cast<char>(~rows[r]);
      }
    } while (used.contains(rows) || used.contains(inverse) || rows == inverse);
    used.insert(rows);
    used.insert(inverse);
    std::copy(rows.begin(), rows.end(), font.begin() + static_cast<std::ptrdiff_t>(code * h));
  }
  return font;
}

inline void draw_glyph(pc::Display& d, const std::vector<std::uint8_t>& font, int height, int code,
                       int column, int row, std::uint8_t fg, std::uint8_t bg) {
  for (int r = 0; r < height; ++r) {
    const std::uint8_t bits = font[static_cast<std::size_t>(code * height + r)];
    for (int c = 0; c < 8; ++c) {
      d.pixels()[static_cast<std::size_t>((row * height + r) * pc::kScreenWidth + column * 8 + c)] =
          (bits & (0x80 >> c)) != 0 ? fg : bg;
    }
  }
  d.touch();
}

inline void draw_text(pc::Display& d, const std::vector<std::uint8_t>& font, int height,
                      std::string_view text, int column, int row, std::uint8_t fg,
                      std::uint8_t bg) {
  for (const char ch : text) {
    draw_glyph(d, font, height, static_cast<std::uint8_t>(ch), column++, row, fg, bg);
  }
}

}  // namespace pc_test
