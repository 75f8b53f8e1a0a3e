#pragma once
// What a Toolkit keeps between calls, shared by the files that implement it. Not for screens.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/field.hpp"
#include "toolkit/raster.hpp"
#include "toolkit/toolkit.hpp"

namespace tk {

inline constexpr int kMaxWindows = 64;  // handles 1 .. kMaxWindows
inline constexpr int kMaxIconSets = 16;
inline constexpr int kMaxFormItems = 64;

namespace detail {

struct FrameSlot {
  FrameStyle pieces{};
  bool defined = false;
};

struct Icon {
  int width = 0, height = 0;
  const std::uint8_t* picture = nullptr;
};

struct Window {
  bool assigned = false;  // the handle has been given to the program
  bool open = false;
  Rect corners{};
  std::uint8_t frame = 0;  // the frame-style byte
  std::uint8_t attribute = 0;
  std::uint8_t text_attribute = 0;
  Glyphs glyphs;  // the set current when it opened: its frame lies in those cells
  PixelRect outer, interior;
  int title_start = 0, title_cells = 0;  // where the title stands in the top row (cells)

  int inset() const { return (frame & kFrameStyleMask) != 0 ? 1 : 0; }
  int interior_columns() const { return corners.right - corners.left + 1 - 2 * inset(); }
  // Top-left pixel of the interior in the grid of cells `cell_height` high.
  int origin_x() const { return (corners.left - 1 + inset()) * 8; }
  int origin_y(int cell_height) const { return (corners.top - 1 + inset()) * cell_height; }
};

struct Item {
  enum class Kind : std::uint8_t { None, Button, Field } kind = Kind::None;
  Glyphs glyphs;     // the set current when the item was added
  int x = 0, y = 0;  // top-left pixel
  PixelRect area;    // what it covers, within the window's interior
  // Push-button.
  std::string label;
  std::uint8_t frame = 0, frame_attribute = 0, label_attribute = 0;
  std::uint16_t hot_key = 0;
  // Input field.
  std::optional<FieldEditor> editor;
  std::array<std::uint8_t, 2> colours{};
  std::uint8_t focus_attribute = 0;
  std::uint16_t options = 0;
  char fill = ' ';
};

struct Form {
  bool active = false;
  bool shown = false;  // its items have been drawn
  int window = 0;
  int focus = 0;
  std::vector<Item> items;   // 1 .. count; index 0 unused
  int held = 0;              // the button the left mouse button holds down
  bool held_inside = false;  // the pointer is over it (it shows pressed)
};

struct LightBar {
  bool open = false;
  Glyphs glyphs;
  int x = 0, y = 0;           // top-left pixel of the box
  int columns = 0, rows = 0;  // of the box, frame included
  PixelRect saved_area;
  std::vector<std::uint8_t> saved;
  std::uint8_t box_style = 0, box_attribute = 0, entry_attribute = 0, bar_attribute = 0;
  std::vector<std::string> entries;  // [0] the title
  int current = 1;
};

}  // namespace detail

struct Toolkit::State {
  explicit State(pc::Machine& m) : machine(m), raster(m.display) {}

  pc::Machine& machine;
  detail::Raster raster;

  // What initialise found in force.
  int recorded_mode = pc::kTextMode;
  std::uint16_t recorded_cursor_shape = 0x0607;

  std::array<detail::Glyphs, kMaxSets> charsets{};

  std::array<detail::FrameSlot, kMaxFrameStyles> frames{};
  // Only the location of a library is kept; its icons point into it.
  std::array<std::vector<detail::Icon>, kMaxIconSets + 1> icon_sets{};
  std::array<detail::Window, kMaxWindows + 1> windows{};
  detail::Form form;
  detail::LightBar bar;

  // A frame style to draw with: nullptr for style 0 (no frame); `defined` false when the style
  // is one of those still empty.
  const FrameStyle* style(std::uint8_t frame_byte, bool& defined) const;

  // A frame of columns x rows cells with its top-left pixel at (x, y), the inside filled with
  // blanks when `fill`. Without a style only the blanks are drawn.
  void draw_frame(const detail::Glyphs& g, int x, int y, int columns, int rows,
                  const FrameStyle* style, std::uint8_t attribute, bool fill,
                  const detail::PixelRect& clip);
  // The title in the top edge: left piece, blank, title, blank, right piece. position 0
  // centres it, 1 puts it at the left, 2 at the right. Cut to fit between the corners.
  // Returns the first cell and the number of cells it took, counted from the left corner.
  std::pair<int, int> draw_title(const detail::Glyphs& g, int x, int y, int columns,
                                 const FrameStyle* style, std::string_view title, int position,
                                 std::uint8_t attribute, const detail::PixelRect& clip);
  // The shadow of a rectangle of cells, one cell below and to the right, as the frame-style
  // byte asks (nothing without kShadow).
  void draw_shadow(int x, int y, int columns, int rows, int cell_height, std::uint8_t frame_byte,
                   const detail::PixelRect& clip);

  detail::Window* find_open_window(int handle);  // nullptr unless that window is open

  void click_sound();

  // Forms (form.cpp).
  // Item `item` of the form made afresh, of `kind`, at the cell `at` of the form's window, in
  // the set `charset`; its area is left for the caller to size.
  detail::Item& place_item(int item, detail::Item::Kind kind, Cell at, int charset);
  void draw_item(int item, bool with_shadow);
  void show_form();
  void place_cursor();
  void hide_cursor();
  void end_form();
  int item_at(int x, int y) const;
  void change_focus(int item);
  int next_item(int from, int step) const;

  // Light-bar menu (light_bar.cpp).
  void draw_entry(int entry, bool lit);
  void move_bar(int to);
};

}  // namespace tk
