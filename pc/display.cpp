/*
 * Paints palette indices into the screen plane and composes from it the picture that is shown.
 * Filling and mode changes raise the generation count, which tells back ends that there is a new
 * frame. Composing writes the cursor only into the caller's buffer, so the plane itself stays free
 * of it.
 */
#include "pc/display.hpp"

#include <algorithm>

namespace pc {

void Display::fill(int x, int y, int width, int height, std::uint8_t colour) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + width, kScreenWidth);
  const int bottom = std::min(y + height, kScreenHeight);
  // An empty or wholly off-screen rectangle leaves the generation as it was.
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row) {
    std::uint8_t* line = pixels_.data() + row * kScreenWidth;
    std::fill(line + left, line + right, static_cast<std::uint8_t>(colour & 0x0F));
  }
  ++generation_;
}

void Display::set_mode(int mode) {
  mode_ = mode;
  pixels_.fill(0);
  ++generation_;
}

void Display::compose_indices(std::uint8_t* out) const {
  std::copy(pixels_.begin(), pixels_.end(), out);
  const TextCursor& c = cursor_;
  if (!c.visible) return;
  // The cursor is solid (no blinking), so screenshots are the same however fast they are taken.
  const int left = std::max(c.x, 0);
  const int right = std::min(c.x + c.width, kScreenWidth);
  const int top = std::max(c.y + c.first_row, 0);
  // The last row is inclusive: y 28 with rows 12 to 13 paints screen rows 40 and 41.
  const int bottom = std::min(c.y + c.last_row + 1, kScreenHeight);
  for (int row = top; row < bottom; ++row) {
    for (int col = left; col < right; ++col) out[row * kScreenWidth + col] = c.colour & 0x0F;
  }
}

void Display::compose_rgb(std::uint8_t* out) const {
  Framebuffer indices;
  compose_indices(indices.data());
  for (std::uint8_t index : indices) {
    const Rgb& rgb = kPalette[index & 0x0F];
    *out++ = rgb.r;
    *out++ = rgb.g;
    *out++ = rgb.b;
  }
}

}  // namespace pc
