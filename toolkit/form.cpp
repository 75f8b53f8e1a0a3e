// Forms: push-buttons and formatted input fields in a window, polled one event at a time.

#include <cctype>

#include "toolkit/state.hpp"
#include "toolkit/toolkit.hpp"

namespace tk {

using detail::FieldEditor;
using detail::Key;
using Kind = detail::Item::Kind;

namespace {

// The focused look: a brighter foreground. White cannot get brighter, so it turns yellow, which
// keeps the focus visible on white-on-colour buttons.
std::uint8_t brighter(std::uint8_t a) {
  const int fg = a & 0x0F;
  const int lit = fg < 8 ? fg + 8 : (fg != 15 ? 15 : 14);
  return static_cast<std::uint8_t>((a & 0xF0) | lit);
}

bool hot_key_matches(std::uint16_t hot_key, Key key) {
  if (hot_key == 0) return false;
  if (detail::key_from_code(hot_key) == key) return true;
  // A letter as hot key takes the letter in either case.
  const std::uint8_t typed = detail::key_character(key);
  return hot_key < 0x100 && typed != 0 && std::isalpha(hot_key) != 0 &&
         std::toupper(hot_key) == std::toupper(typed);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drawing and focus.

void Toolkit::State::draw_item(int i, bool with_shadow) {
  const detail::Item& it = form.items[i];
  const detail::Window& w = windows[form.window];
  const detail::PixelRect& clip = w.interior;
  const bool focused = i == form.focus;
  const int h = it.glyphs.height;
  if (it.kind == Kind::Button) {
    std::uint8_t fa = it.frame_attribute;
    std::uint8_t la = it.label_attribute;
    if (form.held == i && form.held_inside) {
      fa = swap_nibbles(fa);
      la = swap_nibbles(la);
    } else if (focused) {
      fa = brighter(fa);
      la = brighter(la);
    }
    bool defined = true;
    const FrameStyle* st = style(it.frame, defined);
    if (st != nullptr) {
      const int columns = static_cast<int>(it.label.size()) + 2;
      draw_frame(it.glyphs, it.x, it.y, columns, 3, st, fa, false, clip);
      raster.text(it.x + 8, it.y + h, it.glyphs, it.label, la, clip);
      if (with_shadow) draw_shadow(it.x, it.y, columns, 3, h, it.frame, clip);
    } else {
      raster.text(it.x, it.y, it.glyphs, it.label, la, clip);
    }
  } else if (it.kind == Kind::Field) {
    const std::string& picture = it.editor->picture();
    const char* text = it.editor->buffer();
    for (int c = 0; c < static_cast<int>(picture.size()); ++c) {
      const bool edit = FieldEditor::is_edit(picture[c]);
      std::uint8_t code = static_cast<std::uint8_t>(picture[c]);
      std::uint8_t attribute = it.colours[1];
      if (edit) {
        code = text[c] == ' ' ? static_cast<std::uint8_t>(it.fill)
                              : static_cast<std::uint8_t>(text[c]);
        attribute = focused ? it.focus_attribute : it.colours[0];
      }
      raster.glyph(it.x + c * 8, it.y, it.glyphs, code, attribute, clip);
    }
  }
}

void Toolkit::State::hide_cursor() {
  if (machine.display.cursor().visible) machine.display.set_cursor(pc::TextCursor{});
}

void Toolkit::State::place_cursor() {
  if (!form.active || !form.shown || form.items[form.focus].kind != Kind::Field) {
    hide_cursor();
    return;
  }
  const detail::Item& it = form.items[form.focus];
  const int h = it.glyphs.height;
  pc::TextCursor cursor;
  cursor.x = it.x + it.editor->cursor_column() * 8;
  cursor.y = it.y;
  cursor.width = 8;
  // Overwrite: a line at the foot of the cell; insert: the lower half.
  cursor.first_row = it.editor->insert_mode() ? h / 2 : h - 2;
  cursor.last_row = h - 1;
  cursor.colour = it.focus_attribute & 0x0F;
  cursor.visible = windows[form.window].interior.contains(cursor.x, cursor.y);
  machine.display.set_cursor(cursor);
}

void Toolkit::State::show_form() {
  form.shown = true;
  for (int i = 1; i < static_cast<int>(form.items.size()); ++i) draw_item(i, true);
  place_cursor();
  raster.touch();
}

void Toolkit::State::end_form() {
  hide_cursor();
  form = detail::Form{};
}

int Toolkit::State::item_at(int x, int y) const {
  for (int i = 1; i < static_cast<int>(form.items.size()); ++i)
    if (form.items[i].kind != Kind::None && form.items[i].area.contains(x, y)) return i;
  return 0;
}

int Toolkit::State::next_item(int from, int step) const {
  const int n = static_cast<int>(form.items.size()) - 1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i - 1 + step + n) % n + 1;
    if (form.items[i].kind != Kind::None) return i;
  }
  return from;
}

void Toolkit::State::change_focus(int item) {
  if (item == form.focus) return;
  const int old = form.focus;
  form.focus = item;
  detail::Item& it = form.items[item];
  if (it.kind == Kind::Field) it.editor->set_cursor(0);
  if (form.shown) {
    if (form.items[old].kind != Kind::None) draw_item(old, false);
    draw_item(item, false);
    place_cursor();
    raster.touch();
  }
}

// ---------------------------------------------------------------------------------------------
// The calls.

int Toolkit::begin_form(int window, int items, int first_focus) {
  State& s = *state_;
  if (s.find_open_window(window) == nullptr) return kErrorNotOpen;
  if (items < 1 || items > kMaxFormItems || first_focus < 1 || first_focus > items)
    return kErrorArgument;
  s.end_form();
  s.form.active = true;
  s.form.window = window;
  s.form.focus = first_focus;
  s.form.items.resize(static_cast<std::size_t>(items) + 1);
  return 0;
}

detail::Item& Toolkit::State::place_item(int item, Kind kind, Cell at, int charset) {
  const detail::Window& w = windows[form.window];
  detail::Item& it = form.items[static_cast<std::size_t>(item)];
  it = detail::Item{};
  it.kind = kind;
  it.glyphs = charsets[charset];
  it.x = w.origin_x() + at.column * 8;
  it.y = w.origin_y(it.glyphs.height) + at.row * it.glyphs.height;
  return it;
}

int Toolkit::add_button(int item, std::string_view label, Cell at, std::uint8_t frame,
                        std::uint8_t frame_attribute, std::uint8_t label_attribute,
                        std::uint16_t hot_key) {
  State& s = *state_;
  if (!s.form.active) return kErrorNotOpen;
  if (item < 1 || item >= static_cast<int>(s.form.items.size()) || label.empty() || at.column < 0 ||
      at.row < 0)
    return kErrorArgument;
  bool defined = true;
  const FrameStyle* st = s.style(frame, defined);
  if (!defined) return kErrorUndefined;
  const detail::Window& w = s.windows[s.form.window];
  detail::Item& it = s.place_item(item, Kind::Button, at, current_set_);
  const int h = it.glyphs.height;
  const int columns = static_cast<int>(label.size()) + (st != nullptr ? 2 : 0);
  const int rows = st != nullptr ? 3 : 1;
  it.area =
      detail::PixelRect{it.x, it.y, it.x + columns * 8, it.y + rows * h}.intersect(w.interior);
  it.label = std::string(label);
  it.frame = frame;
  it.frame_attribute = frame_attribute;
  it.label_attribute = label_attribute;
  it.hot_key = hot_key;
  if (s.form.shown) {
    s.draw_item(item, true);
    s.raster.touch();
  }
  return 0;
}

int Toolkit::add_field(int item, Cell at, std::string_view picture, char* buffer,
                       std::array<std::uint8_t, 2> colours, std::uint16_t options,
                       std::uint8_t attribute, char fill) {
  State& s = *state_;
  if (!s.form.active) return kErrorNotOpen;
  if (item < 1 || item >= static_cast<int>(s.form.items.size()) || picture.empty() ||
      buffer == nullptr || at.column < 0 || at.row < 0)
    return kErrorArgument;
  const detail::Window& w = s.windows[s.form.window];
  detail::Item& it = s.place_item(item, Kind::Field, at, current_set_);
  const int h = it.glyphs.height;
  it.area = detail::PixelRect{it.x, it.y, it.x + static_cast<int>(picture.size()) * 8, it.y + h}
                .intersect(w.interior);
  it.editor.emplace(picture, buffer, (options & kKeepText) != 0, (options & kStartInsert) != 0);
  it.colours = colours;
  it.focus_attribute = attribute;
  it.options = options;
  it.fill = fill;
  if (s.form.shown) {
    s.draw_item(item, true);
    if (s.form.focus == item) s.place_cursor();
    s.raster.touch();
  }
  return 0;
}

int Toolkit::move_focus(int item) {
  State& s = *state_;
  if (!s.form.active) return kErrorNotOpen;
  if (item < 1 || item >= static_cast<int>(s.form.items.size()) ||
      s.form.items[item].kind == Kind::None)
    return kErrorArgument;
  if (!s.form.shown) {
    // Moving the focus shows the form: the items are drawn now rather than at the first poll.
    s.form.focus = item;
    if (s.form.items[item].kind == Kind::Field) s.form.items[item].editor->set_cursor(0);
    s.show_form();
    return 0;
  }
  s.change_focus(item);
  return 0;
}

int Toolkit::focus() const {
  return state_->form.active ? state_->form.focus : 0;
}

int Toolkit::end_form() {
  if (!state_->form.active) return kErrorNotOpen;
  state_->end_form();
  return 0;
}

FormEvent Toolkit::poll_form() {
  State& s = *state_;
  detail::Form& f = s.form;
  pc::Machine& m = machine_;
  if (f.active && !f.shown) s.show_form();
  if (!m.keyboard.waiting() && !m.mouse.has_event()) m.wait_for_input();

  FormEvent event;
  auto finish = [&]() {
    event.item = static_cast<std::int16_t>(f.active ? f.focus : 0);
    return event;
  };

  // Keys and mouse actions are handled in the order they arrived.
  if (m.mouse_event_next()) {
    const pc::MouseEvent e = *m.mouse.take_event();
    if (!f.active || e.button != pc::MouseButton::Left) return finish();
    if (e.kind == pc::MouseEvent::Kind::Press) {
      const int i = s.item_at(e.x, e.y);
      if (i == 0) return finish();
      s.change_focus(i);
      detail::Item& it = f.items[i];
      if (it.kind == Kind::Button) {
        f.held = i;
        f.held_inside = true;
        s.draw_item(i, false);
      } else {
        it.editor->set_cursor(it.editor->cursor_for_column((e.x - it.x) / 8));
        s.place_cursor();
      }
      s.raster.touch();
    } else if (f.held != 0) {
      const int i = f.held;
      const bool over = f.items[i].area.contains(e.x, e.y);
      f.held = 0;
      f.held_inside = false;
      s.draw_item(i, false);
      s.raster.touch();
      if (over) event.chosen = 1;
    }
    return finish();
  }

  const std::optional<Key> taken = detail::take_key(m.keyboard);
  if (!taken) {
    // Nothing arrived: a button held down follows the pointer on and off it.
    if (f.active && f.held != 0) {
      const bool inside = f.items[f.held].area.contains(m.mouse.x(), m.mouse.y());
      if (inside != f.held_inside) {
        f.held_inside = inside;
        s.draw_item(f.held, false);
        s.raster.touch();
      }
    }
    return finish();
  }
  const Key key = *taken;
  if (!f.active) {
    event.key = detail::key_code(key);
    return finish();
  }
  if (key == Key::Tab || key == Key::ShiftTab) {
    s.change_focus(s.next_item(f.focus, key == Key::Tab ? 1 : -1));
    return finish();
  }
  detail::Item& focused = f.items[f.focus];
  if (focused.kind == Kind::Field) {
    switch (focused.editor->key(key)) {
      case FieldEditor::Outcome::Finished:
        event.chosen = 1;
        event.key = detail::key_code(key);
        return finish();
      case FieldEditor::Outcome::Changed:
        s.draw_item(f.focus, false);
        s.place_cursor();
        s.raster.touch();
        return finish();
      case FieldEditor::Outcome::Moved:
      case FieldEditor::Outcome::Toggled:
        s.place_cursor();
        return finish();
      case FieldEditor::Outcome::Refused:
        if ((focused.options & kBeepRefused) != 0) s.click_sound();
        return finish();
      case FieldEditor::Outcome::NotMine:
        break;
    }
  }
  for (int i = 1; i < static_cast<int>(f.items.size()); ++i) {
    if (f.items[i].kind == Kind::Button && hot_key_matches(f.items[i].hot_key, key)) {
      s.change_focus(i);
      event.chosen = 1;
      event.key = detail::key_code(key);
      return finish();
    }
  }
  if (focused.kind == Kind::Button && (key == Key::Enter || key == Key::Space)) {
    event.chosen = 1;
    event.key = detail::key_code(key);
    return finish();
  }
  event.key = detail::key_code(key);
  return finish();
}

}  // namespace tk
