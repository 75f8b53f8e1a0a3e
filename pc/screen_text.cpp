#include "pc/screen_text.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "pc/cp437.hpp"

namespace pc {
namespace {

bool is_text(int code) {
  return code >= 33 && code <= 126;
}

constexpr std::uint64_t kBytes01 = 0x0101010101010101ULL;
constexpr std::uint64_t kBytes7F = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kBytes80 = 0x8080808080808080ULL;

// The 8 pixels of one cell row, pixel 0 in the lowest byte.
std::uint64_t load_row(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The high bit of every byte of v that is not zero.
std::uint64_t nonzero_bytes(std::uint64_t v) {
  return (((v & kBytes7F) + kBytes7F) | v) & kBytes80;
}

// Packs the high bits of the 8 bytes into one glyph row, byte 0 (the leftmost pixel) as the MSB.
std::uint8_t gather_row(std::uint64_t high_bits) {
  return static_cast<std::uint8_t>(((high_bits >> 7) * 0x8040201008040201ULL) >> 56);
}

enum class Cell : std::uint8_t { Blank, TwoColours, Unknown };

// The rows of a cell as a glyph pattern whose set bits are the pixels that differ from the
// cell's top-left pixel. Any cell of more than two colours is Unknown.
template <int H>
Cell read_cell(const Display& display, int column, int row, std::uint8_t* rows) {
  const std::uint8_t* p = display.pixels().data() + row * H * kScreenWidth + column * 8;
  const std::uint64_t first = std::uint64_t{p[0]} * kBytes01;
  std::uint64_t second = 0;
  bool two = false;
  for (int r = 0; r < H; ++r, p += kScreenWidth) {
    const std::uint64_t v = load_row(p);
    const std::uint64_t other = nonzero_bytes(v ^ first);
    if (other != 0) {
      if (!two) {
        const int index = std::countr_zero(other) / 8;
        second = ((v >> (8 * index)) & 0xFF) * kBytes01;
        two = true;
      }
      // Every pixel must be one of the two colours.
      if ((other & nonzero_bytes(v ^ second)) != 0) return Cell::Unknown;
    }
    rows[r] = gather_row(other);
  }
  return two ? Cell::TwoColours : Cell::Blank;
}

std::uint64_t key8(const std::uint8_t* rows) {
  std::uint64_t k = 0;
  for (int r = 0; r < 8; ++r) k |= std::uint64_t{rows[r]} << (8 * r);
  return k;
}

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t hash14(const std::uint8_t* rows) {
  std::uint64_t lo = 0, hi = 0;
  for (int r = 0; r < 8; ++r) lo |= std::uint64_t{rows[r]} << (8 * r);
  for (int r = 8; r < 14; ++r) hi |= std::uint64_t{rows[r]} << (8 * (r - 8));
  return mix(lo ^ mix(hi + 0x9E3779B97F4A7C15ULL));
}

// A glyph of one colour (no bits, or every bit) draws a cell of one colour, which reads as a blank.
bool solid(const std::uint8_t* rows, int height) {
  const std::uint8_t first = rows[0];
  if (first != 0x00 && first != 0xFF) return false;
  return std::all_of(rows, rows + height, [first](std::uint8_t r) { return r == first; });
}

void append_code(std::string& out, int code) {
  if (code < 0) {
    append_utf8(out, 0xFFFD);
  } else if (code == 0) {
    out += ' ';  // never a NUL in a text file
  } else {
    append_cp437_as_utf8(out, static_cast<std::uint8_t>(code));
  }
}

}  // namespace

void ScreenReader::add_glyphs(int height, std::span<const std::uint8_t> glyphs) {
  if (height != 8 && height != 14) throw std::invalid_argument("glyph height must be 8 or 14");
  if (glyphs.size() < static_cast<std::size_t>(256 * height)) {
    throw std::invalid_argument("a character set needs 256 glyphs");
  }
  // When two codes share a shape, the earlier set keeps its code, except that a text character
  // (33 to 126) wins over a frame piece or symbol: an empty entry field of underscores reads as
  // underscores even where a frame piece of another set looks the same.
  auto better = [](int code, int known) { return is_text(code) && !is_text(known); };
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t* rows = glyphs.data() + code * height;
    if (solid(rows, height)) continue;
    if (height == 8) {
      auto [it, added] = codes8_.emplace(key8(rows), code);
      if (!added && better(code, it->second)) it->second = code;
      continue;
    }
    Rows14 r;
    std::copy(rows, rows + 14, r.begin());
    std::uint64_t h = hash14(rows);
    bool known = false;
    for (auto it = codes14_.find(h); it != codes14_.end(); it = codes14_.find(++h)) {
      Glyph14& g = glyphs14_[static_cast<std::size_t>(it->second)];
      if (g.rows != r) continue;
      if (better(code, g.code)) g.code = code;
      known = true;
      break;
    }
    if (known) continue;
    codes14_.emplace(h, static_cast<int>(glyphs14_.size()));
    glyphs14_.push_back({r, code});
  }
}

int ScreenReader::find14(const Rows14& rows) const {
  for (std::uint64_t h = hash14(rows.data());; ++h) {
    const auto it = codes14_.find(h);
    if (it == codes14_.end()) return -1;
    const Glyph14& g = glyphs14_[static_cast<std::size_t>(it->second)];
    if (g.rows == rows) return g.code;
  }
}

int ScreenReader::cell_code(const Display& display, int height, int column, int row) const {
  if (column < 0 || column >= 80 || row < 0 || (row + 1) * height > kScreenHeight) return -1;
  if (height == 8) {
    std::uint8_t rows[8];
    const Cell cell = read_cell<8>(display, column, row, rows);
    if (cell != Cell::TwoColours) return cell == Cell::Blank ? ' ' : -1;
    // Foreground first the colour that is not in the top-left corner (most glyphs leave it
    // empty), then the other way round, which is how inverse video reads.
    const std::uint64_t k = key8(rows);
    if (const auto it = codes8_.find(k); it != codes8_.end()) return it->second;
    if (const auto it = codes8_.find(~k); it != codes8_.end()) return it->second;
    return -1;
  }
  if (height == 14) {
    Rows14 rows;
    const Cell cell = read_cell<14>(display, column, row, rows.data());
    if (cell != Cell::TwoColours) return cell == Cell::Blank ? ' ' : -1;
    if (const int code = find14(rows); code >= 0) return code;
    for (std::uint8_t& r : rows) r = static_cast<std::uint8_t>(~r);
    return find14(rows);
  }
  return -1;
}

std::vector<std::string> ScreenReader::lines(const Display& display, int height) const {
  std::vector<std::string> out;
  const int count = kScreenHeight / height;
  out.reserve(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) {
    std::string line;
    line.reserve(80);
    for (int column = 0; column < 80; ++column) {
      append_code(line, cell_code(display, height, column, row));
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::string ScreenReader::read(const Display& display) const {
  std::string out;
  out.reserve(16 * 1024);
  for (const int height : {14, 8}) {
    out += height == 14 ? "[8x14]\n" : "[8x8]\n";
    for (const std::string& line : lines(display, height)) {
      out += line;
      out += '\n';
    }
  }
  return out;
}

}  // namespace pc
