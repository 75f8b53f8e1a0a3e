#include "host/sharp_scale.hpp"

#include <algorithm>
#include <cstring>

#include "host/window_geometry.hpp"

namespace pc {

std::vector<Tap> sharp_taps(int length, int source, int factor) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, length)));
  if (length <= 0 || source <= 0) return taps;
  factor = std::max(1, factor);
  const std::int64_t texels = static_cast<std::int64_t>(source) * factor;
  const std::int64_t twice = 2 * static_cast<std::int64_t>(length);
  for (int x = 0; x < length; ++x) {
    // The centre of output pixel x in the enlarged picture, less half a texel, in units of
    // 1 / (2 * length) of a texel: the filter mixes texels i and i + 1 by the fraction left.
    const std::int64_t at = std::max<std::int64_t>(0, (2 * x + 1) * texels - length);
    std::int64_t i = at / twice;
    std::int64_t weight = ((at % twice) * 256 + length) / twice;
    if (weight == 256) ++i, weight = 0;
    const std::int64_t next = std::min(i + 1, texels - 1);
    i = std::min(i, texels - 1);
    Tap& t = taps[static_cast<std::size_t>(x)];
    t.first = static_cast<std::uint16_t>(i / factor);
    t.second = static_cast<std::uint16_t>(next / factor);
    if (t.second == t.first || weight == 0) {
      t.second = t.first;
      t.weight = 0;
    } else {
      t.weight = static_cast<std::uint16_t>(weight);
    }
  }
  return taps;
}

std::optional<ScreenArea> changed_area(const std::uint8_t* before, const std::uint8_t* after,
                                       std::uint8_t* rows) {
  std::optional<ScreenArea> area;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* a = before + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    const std::uint8_t* b = after + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    const bool same = std::memcmp(a, b, kScreenWidth) == 0;
    if (rows) rows[y] = same ? 0 : 1;
    if (same) continue;
    int first = 0, last = kScreenWidth - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    if (!area) {
      area = ScreenArea{first, y, last + 1, y + 1};
    } else {
      area->x0 = std::min(area->x0, first);
      area->x1 = std::max(area->x1, last + 1);
      area->y1 = y + 1;
    }
  }
  return area;
}

namespace {

// The output pixels [from, to) of an axis that show any screen pixel in [first, last).
std::pair<int, int> output_span(const std::vector<Tap>& taps, int first, int last) {
  int from = static_cast<int>(taps.size()), to = 0;
  for (int x = 0; x < static_cast<int>(taps.size()); ++x) {
    const Tap& t = taps[static_cast<std::size_t>(x)];
    if (t.second >= first && t.first < last) {
      from = std::min(from, x);
      to = x + 1;
    }
  }
  return {from, std::max(from, to)};
}

// Each byte of `a` and `b` mixed, `weight` / 256 of `b` (a == b gives a).
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t even =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
  const std::uint32_t odd =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u)) &
      0xFF00FF00u;
  return even | odd;
}

}  // namespace

PixelRect output_area(const std::vector<Tap>& columns, const std::vector<Tap>& rows,
                      ScreenArea area) {
  const auto [x0, x1] = output_span(columns, area.x0, area.x1);
  const auto [y0, y1] = output_span(rows, area.y0, area.y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void draw_sharp(const std::uint8_t* indices, const std::array<std::uint32_t, 16>& palette,
                const std::vector<Tap>& columns, const std::vector<Tap>& rows, PixelRect area,
                std::uint32_t* picture, std::ptrdiff_t pitch, const std::uint8_t* changed_rows) {
  if (area.width <= 0 || area.height <= 0) return;
  const Tap* cols = columns.data() + area.x;
  // The screen columns that the area's output columns read.
  const int lo = cols[0].first, hi = cols[area.width - 1].second;
  std::vector<std::uint32_t> colours(static_cast<std::size_t>(hi - lo + 1));
  // One screen row across the area's columns, enlarged and stretched (the linear stage only
  // mixes the few columns on a boundary). The last two rows made are kept: a blended output row
  // mixes two screen rows that the rows beside it show alone.
  std::array<std::vector<std::uint32_t>, 2> lines;
  std::array<int, 2> line_row{-1, -1};
  int oldest = 0;
  const auto line = [&](int screen_row) -> const std::uint32_t* {
    for (int i = 0; i < 2; ++i)
      if (line_row[static_cast<std::size_t>(i)] == screen_row) return lines[i].data();
    std::vector<std::uint32_t>& out = lines[static_cast<std::size_t>(oldest)];
    line_row[static_cast<std::size_t>(oldest)] = screen_row;
    oldest ^= 1;
    out.resize(static_cast<std::size_t>(area.width));
    const std::uint8_t* src = indices + static_cast<std::ptrdiff_t>(screen_row) * kScreenWidth;
    for (int i = lo; i <= hi; ++i)
      colours[static_cast<std::size_t>(i - lo)] = palette[src[i] & 0x0F];
    const std::uint32_t* c = colours.data() - lo;
    for (int i = 0; i < area.width; ++i) {
      const Tap& t = cols[i];
      out[static_cast<std::size_t>(i)] =
          t.weight == 0 ? c[t.first] : mix(c[t.first], c[t.second], t.weight);
    }
    return out.data();
  };
  const std::size_t bytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const Tap& r = rows[static_cast<std::size_t>(y)];
    if (changed_rows && !changed_rows[r.first] && !(r.weight != 0 && changed_rows[r.second])) {
      continue;
    }
    std::uint32_t* out = picture + static_cast<std::ptrdiff_t>(y) * pitch + area.x;
    if (r.weight == 0) {
      std::memcpy(out, line(r.first), bytes);
    } else if (std::memcmp(indices + static_cast<std::ptrdiff_t>(r.first) * kScreenWidth + lo,
                           indices + static_cast<std::ptrdiff_t>(r.second) * kScreenWidth + lo,
                           static_cast<std::size_t>(hi - lo + 1)) == 0) {
      // Two equal rows (blank space, the inside of a frame) mix to themselves.
      std::memcpy(out, line(r.first), bytes);
    } else {
      const std::uint32_t* upper = line(r.first);
      const std::uint32_t* lower = line(r.second);
      const std::uint32_t weight = r.weight;
      for (int i = 0; i < area.width; ++i) out[i] = mix(upper[i], lower[i], weight);
    }
  }
}

}  // namespace pc
