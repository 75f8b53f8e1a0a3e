#pragma once
// The light-bar menu: a framed box of entries with a highlighted bar, driven by the keys already
// typed and by mouse presses; it keeps the pixels beneath it and puts them back when closed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.hpp"
#include "toolkit/key.hpp"
#include "toolkit/painter.hpp"
#include "toolkit/toolkit.hpp"

namespace tk::detail {

// The colours of a light bar's box, and what the box keeps while it is shown. Outside the class,
// so that they are complete types wherever the class uses them.
struct LightBarColours {
  std::uint8_t box_style = 0;  // the frame-style byte of the box
  std::uint8_t box = 0, entry = 0, bar = 0;
};
struct LightBarBox {
  Glyphs glyphs;
  int x = 0, y = 0;           // top-left pixel of the box
  int columns = 0, rows = 0;  // of the box, frame included
  PixelRect saved_area;
  std::vector<std::uint8_t> saved;
  LightBarColours colours;
  std::vector<std::string> entries;  // [0] the title
  int current = 1;
};

class LightBar {
 public:
  using Colours = LightBarColours;
  // What the keys and presses waiting came to: a menu state (kMenu...) and, with kMenuKey, the
  // key the menu does not handle.
  struct Outcome {
    std::int16_t state = kMenuContinue;
    Key key = Key::None;
  };

  LightBar(pc::Machine& machine, Painter& painter) : machine_(machine), painter_(painter) {}

  bool open() const { return box_.has_value(); }
  int current() const { return box_->current; }

  // Closes the box shown, then draws the new one with its top-left corner at the screen cell
  // `at`, the bar on entry `current` (or the first that can be chosen). False, with nothing
  // drawn and the old box left as it was, when it cannot be made in a grid of `grid_rows`.
  bool create(Cell at, Colours colours, int count, std::span<const std::string_view> entries,
              int current, const Glyphs& glyphs, int grid_rows);
  // The caller set the bar on `current` itself (ignored unless that entry can be chosen).
  void move_to(int current);
  // Waits when nothing has arrived, then takes the keys and presses waiting, up to the first
  // that ends the call.
  Outcome poll();
  // Puts back the screen beneath the box; false when none is shown.
  bool close();

 private:
  using Box = LightBarBox;

  // The box's width in cells, frame included; nothing when it cannot be made.
  static std::optional<int> measure(const FrameStyle* style, int count,
                                    std::span<const std::string_view> entries);
  void draw_box();
  void draw_entry(int entry, bool lit);
  std::optional<Outcome> press(const pc::MouseEvent& event);
  std::optional<Outcome> key(Key key);

  bool selectable(int entry) const;
  // The next selectable entry from `from` in steps of `step`, wrapping; `from` when none.
  int step_from(int from, int step) const;
  int first_selectable() const;
  int last_selectable() const;
  // The next entry after the bar whose third character (the first after the two leading
  // blanks) is the letter, in either case; 0 when none.
  int by_letter(std::uint8_t letter) const;

  pc::Machine& machine_;
  Painter& painter_;
  std::optional<Box> box_;
};

}  // namespace tk::detail
