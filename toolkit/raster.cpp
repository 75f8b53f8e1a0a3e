/*
 * Writes colours into the framebuffer, one byte per pixel, with rows kStride bytes apart. The
 * drawing calls first cut their rectangle to the clip and the screen and then loop over the result
 * alone, which keeps the stores inside the buffer. Glyphs and planar rows go through a table that
 * turns a byte of bits into 8 pixels, stored as one word when the group is whole and pixel by
 * pixel at a cut edge.
 */
#include "toolkit/raster.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace tk::detail {
namespace {

constexpr int kStride = pc::kScreenWidth;
// Multiplying by a colour of 0 to 15 copies it into all 8 bytes: 7 becomes 0x0707070707070707.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;

// Byte b of a glyph or plane row turned into 8 pixels, one byte each in screen order: 0xFF
// where the bit is set. Lets a whole cell row be written as one 64-bit store.
constexpr std::array<std::uint64_t, 256> make_expansion() {
  std::array<std::uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
      if ((b >> (7 - i)) & 1) {
        // The leftmost pixel must land at the lowest address, so the byte depends on the host:
        // 0x80 becomes 0x00000000000000FF on little endian and 0xFF00000000000000 on big endian.
        const int byte = std::endian::native == std::endian::little ? i : 7 - i;
        v |= std::uint64_t{0xFF} << (8 * byte);
      }
    }
    table[b] = v;
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kExpand = make_expansion();

// memcpy, because dst can have any alignment, which a store through a 64-bit pointer would not
// allow.
void store8(std::uint8_t* dst, std::uint64_t v) {
  std::memcpy(dst, &v, sizeof v);
}

// Writes the 8 pixels of v from x on the row at `row`, only those inside [x0, x1).
void store_clipped(std::uint8_t* row, int x, std::uint64_t v, int x0, int x1) {
  std::uint8_t bytes[8];
  std::memcpy(bytes, &v, sizeof v);
  // With x = -3 and x0 = 0 the loop starts at i = 3, so nothing before the row is written.
  for (int i = std::max(0, x0 - x); i < 8 && x + i < x1; ++i) row[x + i] = bytes[i];
}

}  // namespace

void Raster::fill(const PixelRect& r, std::uint8_t colour, const PixelRect& clip) {
  const PixelRect v = r.intersect(clip).intersect(kScreenRect);
  // Rectangles that lie side by side intersect to a negative width, which memset would take as a
  // huge count.
  if (v.empty()) return;
  for (int y = v.y0; y < v.y1; ++y) std::memset(px_ + y * kStride + v.x0, colour & 0x0F, v.width());
}

void Raster::glyph(int x, int y, const Glyphs& set, std::uint8_t code, std::uint8_t attribute,
                   const PixelRect& clip) {
  const PixelRect v = PixelRect{x, y, x + 8, y + set.height}.intersect(clip).intersect(kScreenRect);
  if (v.empty()) return;
  const std::uint8_t* rows = set.glyph(code);
  const std::uint64_t fg = kOnes * (attribute & 0x0F);
  const std::uint64_t bg = kOnes * (attribute >> 4);
  // Only columns matter here; rows cut off above or below are left out by the loop's range.
  const bool whole = v.x0 == x && v.x1 == x + 8;
  for (int yy = v.y0; yy < v.y1; ++yy) {
    const std::uint64_t m = kExpand[rows[yy - y]];
    const std::uint64_t pixels = (m & fg) | (~m & bg);
    std::uint8_t* row = px_ + yy * kStride;
    if (whole) {
      store8(row + x, pixels);
    } else {
      store_clipped(row, x, pixels, v.x0, v.x1);
    }
  }
}

void Raster::text(int x, int y, const Glyphs& set, std::string_view text, std::uint8_t attribute,
                  const PixelRect& clip) {
  for (const char c : text) {
    glyph(x, y, set, static_cast<std::uint8_t>(c), attribute, clip);
    x += 8;
  }
}

void Raster::repeat(int x, int y, const Glyphs& set, std::uint8_t code, int count,
                    std::uint8_t attribute, const PixelRect& clip) {
  for (int i = 0; i < count; ++i, x += 8) glyph(x, y, set, code, attribute, clip);
}

void Raster::darken(const PixelRect& r, const PixelRect& clip) {
  const PixelRect v = r.intersect(clip).intersect(kScreenRect);
  for (int y = v.y0; y < v.y1; ++y) {
    std::uint8_t* row = px_ + y * kStride;
    // Black stays black and 8 stays 8, so darkening the same pixels twice changes nothing more.
    for (int x = v.x0; x < v.x1; ++x) row[x] = row[x] != 0 ? 8 : 0;
  }
}

void Raster::planar_row(int x, int y, const std::uint8_t* planes, int width,
                        const PixelRect& clip) {
  const PixelRect v = PixelRect{x, y, x + width, y + 1}.intersect(clip).intersect(kScreenRect);
  if (v.empty()) return;
  std::uint8_t* row = px_ + y * kStride;
  const int groups = (width + 7) / 8;
  for (int g = 0; g < groups; ++g, planes += 4) {
    const int gx = x + g * 8;
    if (gx >= v.x1) break;
    // continue still advances planes by 4, so the next group reads its own bytes.
    if (gx + 8 <= v.x0) continue;
    // Each plane adds its weight where its bit is set: bits 1, 0, 1, 1 for one pixel give 8 + 2 +
    // 1 = 11.
    const std::uint64_t pixels = (kExpand[planes[0]] & (kOnes * 8)) |
                                 (kExpand[planes[1]] & (kOnes * 4)) |
                                 (kExpand[planes[2]] & (kOnes * 2)) | (kExpand[planes[3]] & kOnes);
    const int end = std::min(v.x1, x + width);  // the last group may be only partly used
    if (gx >= v.x0 && gx + 8 <= end) {
      store8(row + gx, pixels);
    } else {
      store_clipped(row, gx, pixels, v.x0, end);
    }
  }
}

void Raster::scroll(const PixelRect& r, int dy, std::uint8_t fill_colour) {
  const PixelRect v = r.intersect(kScreenRect);
  if (v.empty() || dy == 0) return;
  // Nothing would be left to copy, and a larger dy would make the fills below reach outside r.
  if (dy >= v.height() || -dy >= v.height()) {
    fill(v, fill_colour);
    return;
  }
  if (dy < 0) {
    // Going up, row y takes row y - dy from further down, so the copy runs from the top and reads
    // each row before overwriting it. Going down, it runs from the bottom for the same reason.
    for (int y = v.y0; y < v.y1 + dy; ++y)
      std::memcpy(px_ + y * kStride + v.x0, px_ + (y - dy) * kStride + v.x0, v.width());
    fill({v.x0, v.y1 + dy, v.x1, v.y1}, fill_colour);
  } else {
    for (int y = v.y1 - 1; y >= v.y0 + dy; --y)
      std::memcpy(px_ + y * kStride + v.x0, px_ + (y - dy) * kStride + v.x0, v.width());
    fill({v.x0, v.y0, v.x1, v.y0 + dy}, fill_colour);
  }
}

std::vector<std::uint8_t> Raster::save(const PixelRect& r) const {
  const PixelRect v = r.intersect(kScreenRect);
  std::vector<std::uint8_t> out;
  if (v.empty()) return out;
  out.resize(static_cast<std::size_t>(v.width()) * v.height());
  for (int y = v.y0; y < v.y1; ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y - v.y0) * v.width(),
                px_ + y * kStride + v.x0, v.width());
  return out;
}

void Raster::restore(const PixelRect& r, const std::vector<std::uint8_t>& saved) {
  const PixelRect v = r.intersect(kScreenRect);
  // Only the byte count is compared, so r must be the same rectangle that was given to save().
  if (v.empty() || saved.size() != static_cast<std::size_t>(v.width()) * v.height()) return;
  for (int y = v.y0; y < v.y1; ++y)
    std::memcpy(px_ + y * kStride + v.x0,
                saved.data() + static_cast<std::size_t>(y - v.y0) * v.width(), v.width());
}

}  // namespace tk::detail
