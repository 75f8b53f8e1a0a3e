#pragma once
// A push-button of a form: a label, framed or not, chosen by Enter or Space while it has the
// focus, by its hot key from anywhere in the form, or by a press and release of the left mouse
// button on it. Held down, it shows its colours swapped for as long as the pointer is over it.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/widget.hpp"

namespace tk::detail {

class Button final : public Widget {
 public:
  struct Colours {
    std::uint8_t frame = 0;  // the frame-style byte
    std::uint8_t frame_attribute = 0, label_attribute = 0;
  };

  // `framed`: the frame-style byte names a style (a framed button is three rows high and two
  // columns wider than its label). The area is cut to `clip`, the window's interior.
  Button(Placement at, const PixelRect& clip, std::string_view label, Colours colours, bool framed,
         Key hot_key);

  void draw(Painter& painter, const PixelRect& clip, Look look) const override;
  bool is_hot_key(Key key) const override;
  bool chosen_by(Key key) const override { return key == Key::Enter || key == Key::Space; }
  Reaction press(int x, int y) override;
  bool follow(int x, int y) override;
  bool release(int x, int y) override;

 private:
  std::string label_;
  Colours colours_;
  Key hot_key_;           // Key::None when it has none
  bool pressed_ = false;  // held down with the pointer over it
};

}  // namespace tk::detail
