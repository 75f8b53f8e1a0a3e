#include "toolkit/input_field.hpp"

#include <string>

namespace tk::detail {

InputField::InputField(Placement at, const PixelRect& clip, std::string_view picture, char* buffer,
                       Colours colours, std::uint16_t options)
    : Widget(at, PixelRect{at.x, at.y, at.x + static_cast<int>(picture.size()) * 8,
                           at.y + at.glyphs.height}
                     .intersect(clip)),
      editor_(picture, buffer, (options & kKeepText) != 0, (options & kStartInsert) != 0),
      colours_(colours),
      beep_refused_((options & kBeepRefused) != 0) {}

void InputField::draw(Painter& painter, const PixelRect& clip, Look look) const {
  const Placement& p = at();
  const std::string& picture = editor_.picture();
  const char* text = editor_.buffer();
  for (int c = 0; c < static_cast<int>(picture.size()); ++c) {
    std::uint8_t code = static_cast<std::uint8_t>(picture[c]);
    std::uint8_t attribute = colours_.normal[1];
    if (FieldEditor::is_edit(picture[c])) {
      code = static_cast<std::uint8_t>(text[c] == ' ' ? colours_.fill : text[c]);
      attribute = look.focused ? colours_.focused : colours_.normal[0];
    }
    painter.raster().glyph(p.x + c * 8, p.y, p.glyphs, code, attribute, clip);
  }
}

Reaction InputField::key(Key key) {
  switch (editor_.key(key)) {
    case FieldEditor::Outcome::Finished:
      return Reaction::Chosen;
    case FieldEditor::Outcome::Changed:
      return Reaction::Redraw;
    case FieldEditor::Outcome::Moved:
    case FieldEditor::Outcome::Toggled:
      return Reaction::Cursor;
    case FieldEditor::Outcome::Refused:
      return beep_refused_ ? Reaction::Refused : Reaction::Taken;
    case FieldEditor::Outcome::NotMine:
      break;
  }
  return Reaction::NotMine;
}

Reaction InputField::press(int x, int) {
  editor_.set_cursor(editor_.cursor_for_column((x - at().x) / 8));
  return Reaction::Cursor;
}

std::optional<pc::TextCursor> InputField::text_cursor() const {
  const Placement& p = at();
  const int h = p.glyphs.height;
  pc::TextCursor cursor;
  cursor.x = p.x + editor_.cursor_column() * 8;
  cursor.y = p.y;
  cursor.width = 8;
  cursor.first_row = editor_.insert_mode() ? h / 2 : h - 2;
  cursor.last_row = h - 1;
  cursor.colour = colours_.focused & 0x0F;
  return cursor;
}

}  // namespace tk::detail
