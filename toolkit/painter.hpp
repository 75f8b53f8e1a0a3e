#pragma once
// Drawing shared by windows, buttons and the light-bar box: the pixels themselves (Raster) and
// the frame styles, with the frames, titles and shadows drawn in them.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "toolkit/raster.hpp"
#include "toolkit/toolkit.hpp"

namespace tk::detail {

class Painter {
 public:
  explicit Painter(pc::Display& display) : raster_(display) {}

  Raster& raster() { return raster_; }

  void define_style(int style, const FrameStyle& pieces) { styles_[style] = {pieces, true}; }
  // A frame style to draw with: nullptr for style 0 (no frame); `defined` false when the style
  // is one of those still empty.
  const FrameStyle* style(std::uint8_t frame_byte, bool& defined) const;

  // A frame of columns x rows cells with its top-left pixel at (x, y), the inside filled with
  // blanks when `fill`. Without a style only the blanks are drawn.
  void draw_frame(const Glyphs& g, int x, int y, int columns, int rows, const FrameStyle* style,
                  std::uint8_t attribute, bool fill, const PixelRect& clip);
  // The title in the top edge: left piece, blank, title, blank, right piece. position 0
  // centres it, 1 puts it at the left, 2 at the right. Cut to fit between the corners.
  // Returns the first cell and the number of cells it took, counted from the left corner.
  std::pair<int, int> draw_title(const Glyphs& g, int x, int y, int columns,
                                 const FrameStyle* style, std::string_view title, int position,
                                 std::uint8_t attribute, const PixelRect& clip);
  // The shadow of a rectangle of cells, one cell below and to the right, as the frame-style
  // byte asks (nothing without kShadow).
  void draw_shadow(int x, int y, int columns, int rows, int cell_height, std::uint8_t frame_byte,
                   const PixelRect& clip);

 private:
  struct Slot {
    FrameStyle pieces{};
    bool defined = false;
  };

  Raster raster_;
  std::array<Slot, kMaxFrameStyles> styles_{};
};

}  // namespace tk::detail
