#pragma once
// A form: the widgets of one window, numbered from 1, the one with the focus, the button the
// mouse holds down. It is drawn whole at its first poll (or when the focus is moved before it);
// after that each event redraws only what it changed.

#include <memory>
#include <vector>

#include "pc/machine.hpp"
#include "toolkit/key.hpp"
#include "toolkit/painter.hpp"
#include "toolkit/toolkit.hpp"
#include "toolkit/widget.hpp"
#include "toolkit/window.hpp"

namespace tk::detail {

inline constexpr int kMaxFormItems = 64;

class Form {
 public:
  Form(pc::Machine& machine, Painter& painter) : machine_(machine), painter_(painter) {}

  bool active() const { return window_ != nullptr; }
  int window() const { return handle_; }  // 0 when no form is active
  bool shown() const { return shown_; }
  int focus() const { return active() ? focus_ : 0; }
  // Whether `item` is one of the form's numbers, and whether a widget stands there.
  bool has_slot(int item) const { return item >= 1 && item < static_cast<int>(items_.size()); }
  bool has_item(int item) const { return has_slot(item) && items_[item] != nullptr; }

  // Ends the form before it; `window` is the open window of `handle`.
  void begin(int handle, const Window& window, int items, int first_focus);
  void end();
  // Where the cell `at` of the form's window lies in cells of `glyphs`.
  Placement place(Cell at, const Glyphs& glyphs) const;
  const PixelRect& interior() const { return window_->interior; }
  // Puts the widget at a number of the form (in place of one there), drawn now if the form is.
  void add(int item, std::unique_ptr<Widget> widget);
  // Gives the focus to a widget there; shows the form if it was not yet.
  void move_focus(int item);
  void show();

  // One event each; `item` of the event is left for the caller to fill in. With no form active
  // a key is reported and a mouse action does nothing.
  FormEvent mouse(const pc::MouseEvent& event);
  FormEvent key(Key key);
  // Nothing arrived: a button held down follows the pointer on and off it.
  void follow_pointer(int x, int y);

 private:
  void draw(int item, bool with_shadow);
  void place_cursor();
  void hide_cursor();
  void change_focus(int item);
  int item_at(int x, int y) const;
  // The next widget from `from` in steps of `step`, wrapping; `from` when there is none.
  int next_item(int from, int step) const;
  // What a key did to the focused widget, shown.
  void show_reaction(Reaction reaction);
  void press(int x, int y);
  bool release(int x, int y);

  pc::Machine& machine_;
  Painter& painter_;
  const Window* window_ = nullptr;
  int handle_ = 0;
  bool shown_ = false;  // its widgets have been drawn
  int focus_ = 0;
  std::vector<std::unique_ptr<Widget>> items_;  // 1 .. count; index 0 unused, nullptr where none
  int held_ = 0;                                // the button the left mouse button holds down
};

}  // namespace tk::detail
