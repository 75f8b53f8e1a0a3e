/*
 * Draws frames, titles and shadows as character cells and filled rectangles through the Raster
 * that the Painter owns. A caller turns a frame byte into a table of pieces with style() and
 * passes that pointer on; null means no frame and changes the layout of both the fill and the
 * title. Positions are pixels and sizes are cells, 8 pixels wide and one glyph high, while
 * clipping is left to Raster. Nothing here calls touch(), so the caller does so when its drawing
 * is complete.
 */
#include "toolkit/painter.hpp"

#include <algorithm>

namespace tk::detail {

// Style 0 counts as defined although it yields null, so test `defined`, not the pointer, to tell
// no frame from an empty slot. The pointer leads into styles_, so redefining that style changes
// what it shows.
const FrameStyle* Painter::style(std::uint8_t frame_byte, bool& defined) const {
  const int n = frame_byte & kFrameStyleMask;
  defined = true;
  if (n == 0) return nullptr;
  defined = styles_[n].defined;
  return defined ? &styles_[n].pieces : nullptr;
}

void Painter::draw_frame(const Glyphs& g, int x, int y, int columns, int rows, const FrameStyle* st,
                         std::uint8_t attribute, bool fill, const PixelRect& clip) {
  const int h = g.height;
  if (fill) {
    // The fill leaves out the border cells: 10 x 4 framed cells at (0, 0), 8 high, fill x 8 to 72
    // and y 8 to 24.
    const int inset = st != nullptr ? 1 : 0;
    raster_.fill({x + inset * 8, y + inset * h, x + (columns - inset) * 8, y + (rows - inset) * h},
                 attribute >> 4, clip);
  }
  if (st == nullptr) return;
  const FrameStyle& p = *st;
  const int right = x + (columns - 1) * 8;
  const int bottom = y + (rows - 1) * h;
  raster_.glyph(x, y, g, p[0], attribute, clip);
  raster_.repeat(x + 8, y, g, p[2], columns - 2, attribute, clip);
  raster_.glyph(right, y, g, p[1], attribute, clip);
  for (int r = 1; r < rows - 1; ++r) {
    raster_.glyph(x, y + r * h, g, p[6], attribute, clip);
    raster_.glyph(right, y + r * h, g, p[7], attribute, clip);
  }
  raster_.glyph(x, bottom, g, p[3], attribute, clip);
  raster_.repeat(x + 8, bottom, g, p[5], columns - 2, attribute, clip);
  raster_.glyph(right, bottom, g, p[4], attribute, clip);
}

std::pair<int, int> Painter::draw_title(const Glyphs& g, int x, int y, int columns,
                                        const FrameStyle* st, std::string_view title, int position,
                                        std::uint8_t attribute, const PixelRect& clip) {
  if (title.empty()) return {0, 0};
  // Between the corners when framed; the pieces and the two blanks take 4 cells, 2 without.
  const int room = st != nullptr ? columns - 2 : columns;
  const int extra = st != nullptr ? 4 : 2;
  // Framed, 20 columns give room 18 and at most 14 characters; then cells is 18 and start 1, right
  // beside the corner.
  const int length = std::min<int>(static_cast<int>(title.size()), room - extra);
  if (length <= 0) return {0, 0};
  const int cells = length + extra;
  const int margin = st != nullptr ? 1 : 0;
  int start = (columns - cells) / 2;
  if (position == 1) start = margin;
  if (position == 2) start = columns - margin - cells;
  int cx = x + start * 8;
  if (st != nullptr) {
    raster_.glyph(cx, y, g, (*st)[8], attribute, clip);
    cx += 8;
  }
  raster_.glyph(cx, y, g, ' ', attribute, clip);
  raster_.text(cx + 8, y, g, title.substr(0, length), attribute, clip);
  cx += (length + 1) * 8;
  raster_.glyph(cx, y, g, ' ', attribute, clip);
  if (st != nullptr) raster_.glyph(cx + 8, y, g, (*st)[9], attribute, clip);
  return {start, cells};
}

void Painter::draw_shadow(int x, int y, int columns, int rows, int cell_height,
                          std::uint8_t frame_byte, const PixelRect& clip) {
  if ((frame_byte & kShadow) == 0) return;
  // This strip takes the bottom-right corner cell and the lower one stops short of it, so they do
  // not overlap.
  const PixelRect right{x + columns * 8, y + cell_height, x + (columns + 1) * 8,
                        y + (rows + 1) * cell_height};
  const PixelRect below{x + 8, y + rows * cell_height, x + columns * 8,
                        y + (rows + 1) * cell_height};
  if ((frame_byte & kTransparentShadow) != 0) {
    raster_.darken(right, clip);
    raster_.darken(below, clip);
  } else {
    // Blanks in 0x08: the background, black, is all that shows.
    raster_.fill(right, 0, clip);
    raster_.fill(below, 0, clip);
  }
}

}  // namespace tk::detail
