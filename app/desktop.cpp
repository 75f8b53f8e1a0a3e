#include "app/desktop.hpp"

#include "pc/display.hpp"
#include "screens/icon/icon_data.hpp"

namespace ks {
namespace {

// The library's one icon: its size at offsets 26 and 28, its planar picture at 46, each row
// (width / 8) groups of four bytes: intensity, red, green and blue planes, leftmost pixel in the
// high bit.
constexpr int kIconSide = 32;
constexpr std::size_t kPictureOffset = 46;
static_assert(IconLibrary[26] == kIconSide && IconLibrary[28] == kIconSide);

int colour_at(int x, int y) {
  const std::size_t group = kPictureOffset + static_cast<std::size_t>(y) * (kIconSide / 8) * 4 +
                            static_cast<std::size_t>(x / 8) * 4;
  const int bit = 7 - x % 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    colour = colour << 1 | ((IconLibrary[group + static_cast<std::size_t>(plane)] >> bit) & 1);
  }
  return colour;  // intensity 8, red 4, green 2, blue 1: the palette's order
}

}  // namespace

std::vector<std::uint8_t> icon_rgba(int size) {
  std::vector<std::uint8_t> rgba;
  if (size <= 0) return rgba;
  rgba.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const pc::Rgb c = pc::kPalette[static_cast<std::size_t>(
          colour_at((2 * x + 1) * kIconSide / (2 * size), (2 * y + 1) * kIconSide / (2 * size)))];
      rgba.insert(rgba.end(), {c.r, c.g, c.b, 0xFF});
    }
  }
  return rgba;
}

}  // namespace ks
