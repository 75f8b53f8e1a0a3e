#pragma once
// The window toolkit: windows, frames, push-buttons, formatted input fields, a light-bar menu,
// icons and character sets, all drawn pixel by pixel into the emulated adapter in video mode 0x10.
//
// Conventions, as the screens use them:
// - Screen positions are (column, row) cells counted from 1, in the grid of the character set
//   current at the moment of the call: 80 x (350 / height) cells, so 80 x 25 with 8 x 14 sets and
//   80 x 43 with the built-in 8 x 8 set. Window corners are inclusive and include the frame.
// - A window remembers its corners as cells. Positions inside it are offsets from its top-left
//   interior cell, counted from 0, in cells of the set current when the drawing is done (so the
//   same window can be written in 8 x 14 and in 8 x 8 cells); drawing is clipped to the window's
//   interior as it was laid out on screen when it opened.
// - Colours are attribute bytes: high nibble background, low nibble foreground.
// - The frame-style byte: low nibble the style (0 = no frame), 0x10 shadow one cell below and to
//   the right, 0x20 (with 0x10) transparent shadow, 0x80 exploding opening (windows only).
// - Calls that fail draw nothing and return a negative result, which the caller must look at
//   ([[nodiscard]]); must() is how the program's screens do, for calls whose arguments are their
//   own fixed layout. Closing a window that is not open does nothing and is no failure; ending a
//   form, or closing a light-bar box, when there is none does nothing and returns kErrorNotOpen.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

#include "pc/machine.hpp"

namespace tk {

inline constexpr std::uint8_t kFrameStyleMask = 0x0F;
inline constexpr std::uint8_t kShadow = 0x10;
inline constexpr std::uint8_t kTransparentShadow = 0x20;
inline constexpr std::uint8_t kExploding = 0x80;

inline constexpr int kBuiltInSet = 0;  // the toolkit's own 8 x 8 code-page-437 set
inline constexpr int kMaxSets = 16;
inline constexpr int kMaxFrameStyles = 16;

// Negative results of failed calls (nothing is drawn when a call fails).
inline constexpr int kErrorArgument = -1;    // a number or size out of range
inline constexpr int kErrorNotOpen = -2;     // no such window open, no form, no menu box
inline constexpr int kErrorDoesNotFit = -3;  // the rectangle does not fit the current grid
inline constexpr int kErrorUndefined = -4;   // character set, frame style or icon not there
inline constexpr int kErrorBadData = -5;     // an icon library that is not well formed

// An attribute with its background and foreground swapped: how a button held down shows.
constexpr std::uint8_t swap_nibbles(std::uint8_t attribute) {
  return static_cast<std::uint8_t>((attribute << 4) | (attribute >> 4));
}

// A cell, counted from 1 on the screen or from 0 inside a window, in the grid of the character set
// current at the call; and a pixel, counted from 0. The two never mix: a call takes one or the
// other.
struct Cell {
  int column, row;
};
struct Pixel {
  int x, y;
};

// Cell rectangle, inclusive, counted from 1 (screen corners) or from 0 (offsets in a window).
struct Rect {
  int left, top, right, bottom;
};

// The ten characters of a frame style: corners top-left, top-right, top edge, bottom-left,
// bottom-right, bottom edge, left edge, right edge, the piece left of a title, right of a title.
using FrameStyle = std::array<std::uint8_t, 10>;

// What one poll of a form gives back.
struct FormEvent {
  std::int16_t item = 0;    // the item that has the focus, or that was just chosen
  std::int16_t chosen = 0;  // 1 when an item was chosen in this poll
  std::uint16_t key = 0;    // the key no item used (program key code), 0 when nothing happened;
                            // when a key chose an item, that key
};

// How a dialog answers one event of its form (see Toolkit::run_dialog): a result of 0 or more
// ends the dialog with that result.
inline constexpr int kDialogWait = -1;    // nothing the dialog acts on: poll again
inline constexpr int kDialogRefuse = -2;  // a key the dialog refuses: the click, then poll again

struct DialogRules {
  bool flush_typed_keys = true;  // keys typed before the dialog showed are thrown away first
  bool show_pointer = true;      // the mouse pointer is shown before the first poll
};

// Input-field options.
inline constexpr std::uint16_t kKeepText = 0x01;     // keep the buffer's text (else blanked)
inline constexpr std::uint16_t kBeepRefused = 0x04;  // click sound on a refused key
inline constexpr std::uint16_t kStartInsert = 0x20;  // start in insert mode (else overwrite)

// Light-bar menu states (in and out). kMenuCreate is only ever given, never given back, so a
// state passed in again as it came out never makes the box a second time.
inline constexpr std::int16_t kMenuCreate = 3;         // in: create and draw the box
inline constexpr std::int16_t kMenuContinue = 0;       // in: the box is shown; out: nothing chosen
inline constexpr std::int16_t kMenuChosen = 1;         // out: the highlighted entry was chosen
inline constexpr std::int16_t kMenuKey = 2;            // out: a key the menu does not handle
inline constexpr std::int16_t kMenuLeftOutside = -2;   // out: left button pressed outside the box
inline constexpr std::int16_t kMenuRightOutside = -1;  // out: right button pressed outside
inline constexpr std::int16_t kMenuError = -3;  // out: the box cannot be made (nothing drawn)

// Thrown by must(): a call with the program's own fixed layout failed, which only a wrong layout
// can cause. It ends the program with an internal error rather than leaving a screen incomplete.
class LayoutError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
// The result of a toolkit call that cannot fail with a correct layout: returned when it did not
// fail, else a LayoutError naming the call's place in the program.
int must(int result, const char* file = __builtin_FILE(), int line = __builtin_LINE());

class Toolkit {
 public:
  explicit Toolkit(pc::Machine& machine);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  // Display.
  void initialise();  // records the video mode and the text-cursor shape now in force
  pc::AdapterType adapter_type();
  [[nodiscard]] int set_video_mode(int mode);
  void restore_video();  // the mode and cursor shape recorded by initialise

  // Character sets. The toolkit keeps only the location of a registered set's glyphs.
  [[nodiscard]] int register_charset(int number, int height, int width, const std::uint8_t* glyphs);
  [[nodiscard]] int select_charset(int number);
  int current_charset() const { return current_set_; }
  int cell_height() const;  // of the current set
  int grid_rows() const;    // 350 / cell_height()

  // Icons: an icon library as stored by the program ("IL" header, planar pictures).
  [[nodiscard]] int register_icon_set(int set, const std::uint8_t* library, std::size_t size);
  // Opaque, at a pixel offset from the window's top-left interior pixel; x is lowered to a
  // multiple of 8.
  [[nodiscard]] int draw_icon(int window, Pixel at, int set, int icon);

  // Styles 1 (single line) and 2 (double line) are built in; 10 to 15 are empty until defined.
  [[nodiscard]] int define_frame_style(int style, const FrameStyle& pieces);

  // Windows. `handle` 0 asks for a new handle; a handle already held is reused.
  [[nodiscard]] int open_window(int& handle, Rect corners, std::uint8_t frame,
                                std::uint8_t attribute, std::string_view title);
  [[nodiscard]] int open_plain_window(int& handle, Rect corners, std::uint8_t attribute);
  [[nodiscard]] int clear_window(int window);
  [[nodiscard]] int clear_window(int window, std::uint8_t attribute);
  // direction 0 up, 1 down; new lines are blanks in the window's colour.
  [[nodiscard]] int scroll_window(int window, int lines, int direction);
  [[nodiscard]] int set_text_colour(int window, std::uint8_t attribute);
  // Wraps at the interior's right edge onto column 0 of the next row; clipped at the bottom.
  [[nodiscard]] int write_text(int window, Cell at, std::string_view text, std::uint8_t attribute);
  [[nodiscard]] int write_text(int window, Cell at, std::string_view text);  // in the text colour
  // position 0: centred in the top edge. An empty title leaves the edge unbroken.
  [[nodiscard]] int set_title(int window, std::string_view title, int position,
                              std::uint8_t attribute);
  // Frame only, at interior offsets of the window; the cells inside are left as they are.
  [[nodiscard]] int draw_box(int window, Rect offsets, std::uint8_t frame, std::uint8_t attribute);
  // Nothing is repainted; closing a window that is not open is ignored.
  int close_window(int window);
  bool window_open(int window) const;

  // Forms: one form at a time; beginning a form ends the one before it.
  [[nodiscard]] int begin_form(int window, int items, int first_focus);
  // A framed button is three rows high and two columns wider than its label, which stands one
  // cell in from its top-left corner. Drawn with the set current when it was added.
  [[nodiscard]] int add_button(int item, std::string_view label, Cell at, std::uint8_t frame,
                               std::uint8_t frame_attribute, std::uint8_t label_attribute,
                               std::uint16_t hot_key = 0);
  // picture: literal characters and edit characters '#' (digits), '}' (0x20..0xFF, a-z stored
  // upper case), '*' (any printable character as typed), '%' (a digit or what a telephone
  // number has between its digits: - . ( ) + and the blank). buffer holds picture.size() characters
  // (and a terminator, not touched); its literal positions are filled from the picture.
  // colours: {edit positions, literal positions}; `attribute` colours the edit positions while
  // the field has the focus; `fill` is shown in edit positions that hold a blank.
  [[nodiscard]] int add_field(int item, Cell at, std::string_view picture, char* buffer,
                              std::array<std::uint8_t, 2> colours, std::uint16_t options,
                              std::uint8_t attribute, char fill);
  // Never waits for the user unless nothing at all is waiting (then lets the machine wait).
  FormEvent poll_form();
  // Redraws the item that loses the focus and the one that gets it; on a form not yet drawn it
  // draws all its items, as the first poll would.
  [[nodiscard]] int move_focus(int item);
  int focus() const;
  int end_form();

  // The loop of every dialog, on the form begun last: the keys typed before it are thrown away
  // and the pointer shown (as `rules` ask), then the form is polled until `answer` ends the
  // dialog, with the click for every refused key. Returns the result `answer` ended with; the
  // form and its window are left for the caller to end and close.
  template <typename Answer>
  int run_dialog(Answer answer, DialogRules rules = {}) {
    if (rules.flush_typed_keys) flush_keyboard();
    if (rules.show_pointer) show_pointer();
    for (;;) {
      const int result = answer(poll_form());
      if (result >= 0) return result;
      if (result == kDialogRefuse) click_sound();
    }
  }
  // Throws away every key already typed, both bytes of an extended key included.
  void flush_keyboard();

  // Light-bar menu. entries[0] is the box title, entries[1..count] the entries (an empty entry is
  // a separator). Returns the key code when state comes back kMenuKey, else 0. A continue with no
  // box shown creates it.
  std::uint16_t light_bar(Cell at, std::uint8_t box_style, std::uint8_t box_attribute,
                          std::uint8_t entry_attribute, std::uint8_t bar_attribute, int count,
                          std::span<const std::string_view> entries, std::int16_t& current,
                          std::int16_t& state);
  // Puts back the screen beneath the box.
  int close_light_bar();

  // Mouse and sound.
  bool mouse_reset();
  void show_pointer();
  void click_sound();  // about 785 Hz for one tick, then about 698 Hz for one tick

 private:
  struct State;
  pc::Machine& machine_;
  int current_set_ = kBuiltInSet;
  std::unique_ptr<State> state_;
};

}  // namespace tk
