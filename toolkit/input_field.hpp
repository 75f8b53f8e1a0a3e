#pragma once
// A formatted input field of a form: the picture's literal characters and the caller's text in
// its edit positions, edited by FieldEditor (field.hpp) and finished by Enter. While it has the
// focus it shows the text cursor: a line at the foot of the cell when overwriting, the lower
// half of the cell when inserting.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "toolkit/field.hpp"
#include "toolkit/widget.hpp"

namespace tk::detail {

class InputField final : public Widget {
 public:
  struct Colours {
    std::array<std::uint8_t, 2> normal{};  // {edit positions, literal positions}
    std::uint8_t focused = 0;              // the edit positions while it has the focus
    char fill = ' ';                       // shown in an edit position that holds a blank
  };

  // options: kKeepText, kStartInsert, kBeepRefused. The area is cut to `clip`, the window's
  // interior.
  InputField(Placement at, const PixelRect& clip, std::string_view picture, char* buffer,
             Colours colours, std::uint16_t options);

  void draw(Painter& painter, const PixelRect& clip, Look look) const override;
  void focus_gained() override { editor_.set_cursor(0); }
  Reaction key(Key key) override;
  Reaction press(int x, int y) override;
  std::optional<pc::TextCursor> text_cursor() const override;

 private:
  FieldEditor editor_;
  Colours colours_;
  bool beep_refused_;
};

}  // namespace tk::detail
