#pragma once
// What every item of a form is to the form: something drawn in the form's window that may take
// the focus, keys and the left mouse button. The form holds its widgets and polls them; each
// widget draws itself and says what a key or a press did to it, and the form shows that.

#include <cstdint>
#include <optional>

#include "pc/display.hpp"
#include "toolkit/key.hpp"
#include "toolkit/painter.hpp"
#include "toolkit/raster.hpp"

namespace tk::detail {

// Where a widget stands: the character set current when it was added, which it keeps drawing
// with, and its top-left pixel.
struct Placement {
  Glyphs glyphs;
  int x = 0, y = 0;
};

// How to draw a widget this time.
struct Look {
  bool focused = false;
  bool with_shadow = false;  // only when the whole form is drawn
};

// What a key or a mouse press did to a widget, for the form to show.
enum class Reaction : std::uint8_t {
  NotMine,  // a key it does not use: the form looks further
  Taken,    // used, and nothing to show
  Redraw,   // its look changed
  Cursor,   // only the text cursor moved
  Refused,  // a key it uses but cannot take here: the click
  Chosen,   // the key chose it
  Held,     // the press holds it down: the pointer's moves and the release are its
};

class Widget {
 public:
  Widget(Placement at, PixelRect area) : at_(at), area_(area) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // What it covers, within its window's interior.
  const PixelRect& area() const { return area_; }

  virtual void draw(Painter& painter, const PixelRect& clip, Look look) const = 0;
  // It has just been given the focus.
  virtual void focus_gained() {}
  // A key while it has the focus, before any button's hot key is looked at.
  virtual Reaction key(Key) { return Reaction::NotMine; }
  // Whether the key is its hot key, which chooses it wherever the focus is.
  virtual bool is_hot_key(Key) const { return false; }
  // Whether the key chooses it when it has the focus and is nobody's hot key.
  virtual bool chosen_by(Key) const { return false; }
  // The left button pressed at (x, y) on it, once it has the focus.
  virtual Reaction press(int x, int y) = 0;
  // While it is held: the pointer now at (x, y); true when its look changed.
  virtual bool follow(int, int) { return false; }
  // While it is held: the left button released at (x, y); true when that chooses it.
  virtual bool release(int, int) { return false; }
  // The text cursor it shows while it has the focus, if any (visible is for the form to say).
  virtual std::optional<pc::TextCursor> text_cursor() const { return std::nullopt; }

 protected:
  const Placement& at() const { return at_; }

 private:
  Placement at_;
  PixelRect area_;
};

}  // namespace tk::detail
