// Forms: push-buttons and formatted input fields in a window, polled one event at a time.

#include "toolkit/form.hpp"

#include <optional>
#include <utility>

#include "toolkit/button.hpp"
#include "toolkit/input_field.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/state.hpp"

namespace tk {
namespace detail {

void Form::begin(int handle, const Window& window, int items, int first_focus) {
  end();
  window_ = &window;
  handle_ = handle;
  focus_ = first_focus;
  items_.resize(static_cast<std::size_t>(items) + 1);
}

void Form::end() {
  hide_cursor();
  window_ = nullptr;
  handle_ = 0;
  shown_ = false;
  focus_ = 0;
  items_.clear();
  held_ = 0;
}

Placement Form::place(Cell at, const Glyphs& glyphs) const {
  return {glyphs, window_->origin_x() + at.column * 8,
          window_->origin_y(glyphs.height) + at.row * glyphs.height};
}

void Form::add(int item, std::unique_ptr<Widget> widget) {
  items_[item] = std::move(widget);
  if (held_ == item) held_ = 0;  // what was held is gone
  if (!shown_) return;
  draw(item, true);
  if (focus_ == item) place_cursor();
  painter_.raster().touch();
}

void Form::draw(int item, bool with_shadow) {
  items_[item]->draw(painter_, window_->interior,
                     {.focused = item == focus_, .with_shadow = with_shadow});
}

void Form::hide_cursor() {
  if (machine_.display.cursor().visible) machine_.display.set_cursor(pc::TextCursor{});
}

void Form::place_cursor() {
  std::optional<pc::TextCursor> cursor;
  if (active() && shown_ && has_item(focus_)) cursor = items_[focus_]->text_cursor();
  if (!cursor) {
    hide_cursor();
    return;
  }
  cursor->visible = window_->interior.contains(cursor->x, cursor->y);
  machine_.display.set_cursor(*cursor);
}

void Form::show() {
  shown_ = true;
  for (int i = 1; i < static_cast<int>(items_.size()); ++i)
    if (items_[i] != nullptr) draw(i, true);
  place_cursor();
  painter_.raster().touch();
}

void Form::move_focus(int item) {
  if (shown_) {
    change_focus(item);
    return;
  }
  // Moving the focus shows the form: the widgets are drawn now rather than at the first poll.
  focus_ = item;
  items_[item]->focus_gained();
  show();
}

void Form::change_focus(int item) {
  if (item == focus_) return;
  const int old = focus_;
  focus_ = item;
  items_[item]->focus_gained();
  if (!shown_) return;
  if (has_item(old)) draw(old, false);
  draw(item, false);
  place_cursor();
  painter_.raster().touch();
}

int Form::item_at(int x, int y) const {
  for (int i = 1; i < static_cast<int>(items_.size()); ++i)
    if (items_[i] != nullptr && items_[i]->area().contains(x, y)) return i;
  return 0;
}

int Form::next_item(int from, int step) const {
  const int n = static_cast<int>(items_.size()) - 1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i - 1 + step + n) % n + 1;
    if (items_[i] != nullptr) return i;
  }
  return from;
}

FormEvent Form::mouse(const pc::MouseEvent& e) {
  FormEvent event;
  if (!active() || e.button != pc::MouseButton::Left) return event;
  if (e.kind == pc::MouseEvent::Kind::Press)
    press(e.x, e.y);
  else if (held_ != 0 && release(e.x, e.y))
    event.chosen = 1;
  return event;
}

void Form::press(int x, int y) {
  const int i = item_at(x, y);
  if (i == 0) return;
  change_focus(i);
  if (items_[i]->press(x, y) == Reaction::Held) {
    held_ = i;
    draw(i, false);
  } else {
    place_cursor();
  }
  painter_.raster().touch();
}

bool Form::release(int x, int y) {
  const int i = std::exchange(held_, 0);
  const bool chosen = items_[i]->release(x, y);
  draw(i, false);
  painter_.raster().touch();
  return chosen;
}

void Form::follow_pointer(int x, int y) {
  if (!active() || held_ == 0 || !items_[held_]->follow(x, y)) return;
  draw(held_, false);
  painter_.raster().touch();
}

FormEvent Form::key(Key key) {
  FormEvent event;
  const auto report = [&](bool chosen) {
    event.chosen = chosen ? 1 : 0;
    event.key = key_code(key);
    return event;
  };
  if (!active()) return report(false);
  if (key == Key::Tab || key == Key::ShiftTab) {
    change_focus(next_item(focus_, key == Key::Tab ? 1 : -1));
    return event;
  }
  // The focused widget first, then the buttons' hot keys, then what chooses the focused one.
  Widget* focused = items_[focus_].get();
  const Reaction reaction = focused != nullptr ? focused->key(key) : Reaction::NotMine;
  if (reaction == Reaction::Chosen) return report(true);
  if (reaction != Reaction::NotMine) {
    show_reaction(reaction);
    return event;
  }
  for (int i = 1; i < static_cast<int>(items_.size()); ++i) {
    if (items_[i] != nullptr && items_[i]->is_hot_key(key)) {
      change_focus(i);
      return report(true);
    }
  }
  return report(focused != nullptr && focused->chosen_by(key));
}

void Form::show_reaction(Reaction reaction) {
  switch (reaction) {
    case Reaction::Redraw:
      draw(focus_, false);
      place_cursor();
      painter_.raster().touch();
      break;
    case Reaction::Cursor:
      place_cursor();
      break;
    case Reaction::Refused:
      click_sound(machine_.speaker);
      break;
    case Reaction::NotMine:
    case Reaction::Taken:
    case Reaction::Chosen:
    case Reaction::Held:
      break;
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The calls.

int Toolkit::begin_form(int window, int items, int first_focus) {
  State& s = *state_;
  const detail::Window* w = s.windows.find_open(window);
  if (w == nullptr) return kErrorNotOpen;
  if (items < 1 || items > detail::kMaxFormItems || first_focus < 1 || first_focus > items)
    return kErrorArgument;
  s.form.begin(window, *w, items, first_focus);
  return 0;
}

int Toolkit::add_button(int item, std::string_view label, Cell at, std::uint8_t frame,
                        std::uint8_t frame_attribute, std::uint8_t label_attribute,
                        std::uint16_t hot_key) {
  State& s = *state_;
  detail::Form& f = s.form;
  if (!f.active()) return kErrorNotOpen;
  if (!f.has_slot(item) || label.empty() || at.column < 0 || at.row < 0) return kErrorArgument;
  bool defined = true;
  const FrameStyle* st = s.painter.style(frame, defined);
  if (!defined) return kErrorUndefined;
  f.add(item, std::make_unique<detail::Button>(
                  f.place(at, s.charsets[current_set_]), f.interior(), label,
                  detail::Button::Colours{frame, frame_attribute, label_attribute}, st != nullptr,
                  detail::key_from_code(hot_key)));
  return 0;
}

int Toolkit::add_field(int item, Cell at, std::string_view picture, char* buffer,
                       std::array<std::uint8_t, 2> colours, std::uint16_t options,
                       std::uint8_t attribute, char fill) {
  State& s = *state_;
  detail::Form& f = s.form;
  if (!f.active()) return kErrorNotOpen;
  if (!f.has_slot(item) || picture.empty() || buffer == nullptr || at.column < 0 || at.row < 0)
    return kErrorArgument;
  f.add(item, std::make_unique<detail::InputField>(
                  f.place(at, s.charsets[current_set_]), f.interior(), picture, buffer,
                  detail::InputField::Colours{colours, attribute, fill}, options));
  return 0;
}

int Toolkit::move_focus(int item) {
  detail::Form& f = state_->form;
  if (!f.active()) return kErrorNotOpen;
  if (!f.has_item(item)) return kErrorArgument;
  f.move_focus(item);
  return 0;
}

int Toolkit::focus() const {
  return state_->form.focus();
}

int Toolkit::end_form() {
  if (!state_->form.active()) return kErrorNotOpen;
  state_->form.end();
  return 0;
}

FormEvent Toolkit::poll_form() {
  detail::Form& f = state_->form;
  pc::Machine& m = machine_;
  if (f.active() && !f.shown()) f.show();
  if (!m.keyboard.waiting() && !m.mouse.has_event()) m.wait_for_input();

  // Keys and mouse actions are handled in the order they arrived.
  FormEvent event;
  if (m.mouse_event_next())
    event = f.mouse(*m.mouse.take_event());
  else if (const std::optional<detail::Key> key = detail::take_key(m.keyboard))
    event = f.key(*key);
  else
    f.follow_pointer(m.mouse.x(), m.mouse.y());
  event.item = static_cast<std::int16_t>(f.focus());
  return event;
}

}  // namespace tk
