#include "toolkit/button.hpp"

#include <cctype>

namespace tk::detail {
namespace {

// The focused look: a brighter foreground. White cannot get brighter, so it turns yellow, which
// keeps the focus visible on white-on-colour buttons.
std::uint8_t brighter(std::uint8_t a) {
  const int fg = a & 0x0F;
  const int lit = fg < 8 ? fg + 8 : (fg != 15 ? 15 : 14);
  return static_cast<std::uint8_t>((a & 0xF0) | lit);
}

PixelRect button_area(Placement at, const PixelRect& clip, std::string_view label, bool framed) {
  const int columns = static_cast<int>(label.size()) + (framed ? 2 : 0);
  const int rows = framed ? 3 : 1;
  return PixelRect{at.x, at.y, at.x + columns * 8, at.y + rows * at.glyphs.height}.intersect(clip);
}

}  // namespace

Button::Button(Placement at, const PixelRect& clip, std::string_view label, Colours colours,
               bool framed, Key hot_key)
    : Widget(at, button_area(at, clip, label, framed)),
      label_(label),
      colours_(colours),
      hot_key_(hot_key) {}

void Button::draw(Painter& painter, const PixelRect& clip, Look look) const {
  const Placement& p = at();
  const int h = p.glyphs.height;
  std::uint8_t fa = colours_.frame_attribute;
  std::uint8_t la = colours_.label_attribute;
  if (pressed_) {
    fa = swap_nibbles(fa);
    la = swap_nibbles(la);
  } else if (look.focused) {
    fa = brighter(fa);
    la = brighter(la);
  }
  bool defined = true;
  const FrameStyle* st = painter.style(colours_.frame, defined);
  if (st != nullptr) {
    const int columns = static_cast<int>(label_.size()) + 2;
    painter.draw_frame(p.glyphs, p.x, p.y, columns, 3, st, fa, false, clip);
    painter.raster().text(p.x + 8, p.y + h, p.glyphs, label_, la, clip);
    if (look.with_shadow) painter.draw_shadow(p.x, p.y, columns, 3, h, colours_.frame, clip);
  } else {
    painter.raster().text(p.x, p.y, p.glyphs, label_, la, clip);
  }
}

bool Button::is_hot_key(Key key) const {
  if (hot_key_ == Key::None) return false;
  if (hot_key_ == key) return true;
  // A letter as hot key takes the letter in either case.
  const std::uint8_t hot = key_character(hot_key_);
  const std::uint8_t typed = key_character(key);
  return hot != 0 && typed != 0 && std::isalpha(hot) != 0 &&
         std::toupper(hot) == std::toupper(typed);
}

Reaction Button::press(int, int) {
  pressed_ = true;
  return Reaction::Held;
}

bool Button::follow(int x, int y) {
  const bool inside = area().contains(x, y);
  if (inside == pressed_) return false;
  pressed_ = inside;
  return true;
}

bool Button::release(int x, int y) {
  pressed_ = false;
  return area().contains(x, y);
}

}  // namespace tk::detail
