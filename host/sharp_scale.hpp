#pragma once
// The picture drawn into the window's own pixels by the processor, in one pass: the same "sharp
// bilinear" picture that enlarging by whole factors (nearest neighbour) and then filtering the
// small rest linearly gives, without the enlarged picture in between. Only what changed since the
// last frame is drawn again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/display.hpp"

namespace pc {

struct PixelRect;

// One output pixel along one axis: the screen pixel it shows and, where it lies on the boundary
// between two screen pixels, the next one and how much of it (out of 256).
struct Tap {
  std::uint16_t first = 0;
  std::uint16_t second = 0;  // == first when the pixel shows one screen pixel alone
  std::uint16_t weight = 0;  // of `second`; 0 when alone
  friend bool operator==(const Tap&, const Tap&) = default;
};

// The taps of the `length` output pixels of an axis that shows `source` screen pixels enlarged
// `factor` times, sampled at each output pixel's centre as a linear texture filter does
// (factor * source >= length: the filter only shrinks).
std::vector<Tap> sharp_taps(int length, int source, int factor);

// A rectangle of screen pixels (columns x0..x1-1, rows y0..y1-1).
struct ScreenArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// The smallest area holding every pixel in which two 640 x 350 index frames differ; nothing when
// they are the same. With `rows` (350 flags), also which rows differ at all.
std::optional<ScreenArea> changed_area(const std::uint8_t* before, const std::uint8_t* after,
                                       std::uint8_t* rows = nullptr);

// The output pixels (relative to the picture's top-left corner) that show any pixel of `area`.
PixelRect output_area(const std::vector<Tap>& columns, const std::vector<Tap>& rows,
                      ScreenArea area);

// Draws the output pixels `area` (relative to the picture) of a 640 x 350 frame of colour
// indices into 32-bit pixels whose channels are whole bytes, at any byte positions: `palette`
// holds the 16 colours as such pixels. `picture` is the output pixel of the picture's top-left
// corner; rows are `pitch` pixels apart. With `changed_rows` (350 flags from changed_area), output
// rows that show no changed screen row are left as they are (the blank rows around text).
void draw_sharp(const std::uint8_t* indices, const std::array<std::uint32_t, 16>& palette,
                const std::vector<Tap>& columns, const std::vector<Tap>& rows, PixelRect area,
                std::uint32_t* picture, std::ptrdiff_t pitch,
                const std::uint8_t* changed_rows = nullptr);

}  // namespace pc
