#pragma once
// Pixel work for the toolkit: rectangles, glyph rows, shadows and planar icon rows written
// straight into the adapter's framebuffer. Everything is clipped to a rectangle given by the
// caller (a window's interior, or the screen) and to the screen itself.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/display.hpp"

namespace tk::detail {

// Pixel rectangle, x1 and y1 exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  PixelRect intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

inline constexpr PixelRect kScreenRect{0, 0, pc::kScreenWidth, pc::kScreenHeight};

// A character set as drawing needs it: 256 glyphs of `height` row bytes, MSB leftmost.
struct Glyphs {
  const std::uint8_t* rows = nullptr;
  int height = 0;

  const std::uint8_t* glyph(std::uint8_t code) const { return rows + code * height; }
};

class Raster {
 public:
  explicit Raster(pc::Display& display) : display_(display), px_(display.pixels().data()) {}

  // Fills r & clip with one colour.
  void fill(const PixelRect& r, std::uint8_t colour, const PixelRect& clip = kScreenRect);

  // One character cell with its top-left pixel at (x, y): foreground where the glyph has a bit,
  // background elsewhere (attribute: high nibble background, low nibble foreground).
  void glyph(int x, int y, const Glyphs& set, std::uint8_t code, std::uint8_t attribute,
             const PixelRect& clip);

  // A row of cells from (x, y), no wrapping.
  void text(int x, int y, const Glyphs& set, std::string_view text, std::uint8_t attribute,
            const PixelRect& clip);

  // The same cell `count` times.
  void repeat(int x, int y, const Glyphs& set, std::uint8_t code, int count, std::uint8_t attribute,
              const PixelRect& clip);

  // Transparent shadow: every pixel that is not black becomes dark grey.
  void darken(const PixelRect& r, const PixelRect& clip = kScreenRect);

  // One row of a planar picture from (x, y): `width` pixels, each group of 8 given by four
  // plane bytes (intensity, red, green, blue); colour = I * 8 + R * 4 + G * 2 + B. Opaque.
  void planar_row(int x, int y, const std::uint8_t* planes, int width, const PixelRect& clip);

  // Moves the pixels of r by dy rows (down when positive) and fills what is left open.
  void scroll(const PixelRect& r, int dy, std::uint8_t fill_colour);

  // Copies of the pixels of r (clipped to the screen), and putting them back.
  std::vector<std::uint8_t> save(const PixelRect& r) const;
  void restore(const PixelRect& r, const std::vector<std::uint8_t>& saved);

  // Tells the back end that the picture changed; call once after a piece of drawing.
  void touch() { display_.touch(); }

 private:
  pc::Display& display_;
  std::uint8_t* px_;
};

}  // namespace tk::detail
