#pragma once
// What the toolkit tests share: a headless machine in video mode 0x10 with a toolkit on it, the
// standard 8 x 14 shapes registered as set 1, a patterned background, a small icon library and
// the comparison with golden pictures.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless.hpp"
#include "toolkit/toolkit.hpp"

namespace tktest {

inline constexpr int kSet14 = 1;  // the standard 8 x 14 shapes, registered as set 1

struct Rig {
  explicit Rig(const std::string& script = "");

  // Diagonal stripes of all 16 colours, black among them, over the whole screen.
  void stripes();
  // The screen text of one grid (14 or 8), lines of 80 characters.
  std::vector<std::string> lines(int height) const;
  // One row of a grid as code-page-437 bytes, '?' for a cell that reads as nothing known.
  std::string row(int height, int row) const;
  // The tones sounded so far, as "785/1 698/1 ...".
  std::string tones() const;

  pc::HeadlessBackend backend;
  pc::Machine machine;
  tk::Toolkit kit;
};

// The parts one after the other (reads better than a chain of + in expected rows).
inline std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (const std::string_view p : parts) s += p;
  return s;
}

// An icon library in the toolkit's form: one 12 x 6 icon (width not a multiple of 8) of colour
// bands 0..15 framed in yellow, and a second 8 x 2 icon of white.
std::vector<std::uint8_t> test_icon_library();

// Compares the screen as shown (cursor included) with tests/golden/toolkit/NAME.png; rewrites
// the golden instead when KEYPADSPELL_UPDATE_GOLDENS=1. On a mismatch the picture drawn is left
// next to the test program as NAME.actual.png.
void expect_golden(const pc::Display& display, const std::string& name);

}  // namespace tktest
