#pragma once
// The windows a toolkit has given out: where each stands on screen and how it was laid out when
// it opened, which is what drawing inside it is clipped to.

#include <array>
#include <cstdint>

#include "toolkit/raster.hpp"
#include "toolkit/toolkit.hpp"

namespace tk::detail {

inline constexpr int kMaxWindows = 64;  // handles 1 .. kMaxWindows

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

class Windows {
 public:
  bool is_open(int handle) const {
    return handle >= 1 && handle <= kMaxWindows && slots_[handle].open;
  }
  // The window of that handle if it is open, else nullptr.
  Window* find_open(int handle) { return is_open(handle) ? &slots_[handle] : nullptr; }
  const Window* find_open(int handle) const { return is_open(handle) ? &slots_[handle] : nullptr; }
  // The first handle never given out, 0 when every one has been.
  int unassigned() const {
    for (int h = 1; h <= kMaxWindows; ++h)
      if (!slots_[h].assigned) return h;
    return 0;
  }
  Window& operator[](int handle) { return slots_[handle]; }

 private:
  std::array<Window, kMaxWindows + 1> slots_{};  // index 0 unused
};

}  // namespace tk::detail
