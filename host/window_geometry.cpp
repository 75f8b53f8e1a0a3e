/*
 * Converts between sizes and points with integer arithmetic, keeping no state between calls. The
 * sizing functions start from picture_shape; the rectangle from letterbox is then the input for
 * prescale_factors and for the two point functions, which map output pixels back to source pixels.
 * Divisions round down except in prescale_factors.
 */
#include "host/window_geometry.hpp"

#include <algorithm>
#include <cstdint>

#include "pc/display.hpp"

namespace pc {

PixelSize picture_shape(bool square_pixels) {
  return square_pixels ? PixelSize{kScreenWidth, kScreenHeight} : PixelSize{640, 480};
}

int fitting_factor(PixelSize area, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  // The outer max returns 1 even for an area smaller than the shape, so the picture may not fit
  // then.
  return std::max(1, std::min(area.width / shape.width, area.height / shape.height));
}

PixelSize window_size(int factor, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  factor = std::max(1, factor);
  return {shape.width * factor, shape.height * factor};
}

PixelSize first_window_size(PixelSize work_area, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  const std::int64_t room_w = std::max(1, work_area.width * 9 / 10);
  const std::int64_t room_h = std::max(1, work_area.height * 9 / 10);
  // The largest rectangle of the picture's shape within the room, in 64-bit to keep products
  // exact.
  std::int64_t w = room_w, h = room_w * shape.height / shape.width;
  // Full width is tried first; if that is too tall, the height decides. A 1920 x 1040 area at 4:3
  // leaves 1728 x 936; 1296 rows are too many, so the result is 1248 x 936.
  if (h > room_h) {
    h = room_h;
    w = room_h * shape.width / shape.height;
  }
  return {static_cast<int>(std::max<std::int64_t>(1, w)),
          static_cast<int>(std::max<std::int64_t>(1, h))};
}

PixelRect letterbox(PixelSize output, bool square_pixels) {
  const PixelSize shape = picture_shape(square_pixels);
  if (output.width <= 0 || output.height <= 0) return {};
  int width = 0, height = 0;
  const int whole = std::min(output.width / shape.width, output.height / shape.height);
  if (square_pixels && whole >= 1) {
    width = shape.width * whole;
    height = shape.height * whole;
  } else {
    // The largest rectangle of the shape, in 64-bit to keep products exact.
    const std::int64_t w = output.width, h = output.height;
    // Compares proportions by cross-multiplying: 1920 x 1080 at 4:3 gives 921600 > 691200, so the
    // height decides and the picture is 1440 x 1080 at x = 240.
    if (w * shape.height <= h * shape.width) {
      width = output.width;
      height = static_cast<int>(w * shape.height / shape.width);
    } else {
      height = output.height;
      width = static_cast<int>(h * shape.width / shape.height);
    }
    // A very thin output can round a side down to 0, as 1 x 1000 does at 4:3.
    width = std::max(1, width);
    height = std::max(1, height);
  }
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

PixelSize prescale_factors(PixelRect destination) {
  const auto up = [](int length, int source) {
    // Rounds up: 1440 x 1080 gives factors 3 and 4.
    return std::max(1, (length + source - 1) / source);
  };
  return {up(destination.width, kScreenWidth), up(destination.height, kScreenHeight)};
}

namespace {

// The source pixel whose span holds the centre of output pixel `at` (relative to the picture).
int source_index(int at, int length, int source) {
  // Doubling keeps the half-pixel centre in integers; pixel 1439 of 1440 gives 639, still below
  // the source size.
  return static_cast<int>((2 * static_cast<std::int64_t>(at) + 1) * source /
                          (2 * static_cast<std::int64_t>(length)));
}

}  // namespace

std::optional<ScreenPoint> screen_point(PixelRect destination, int x, int y) {
  const int rx = x - destination.x, ry = y - destination.y;
  if (destination.width <= 0 || destination.height <= 0) return std::nullopt;
  if (rx < 0 || ry < 0 || rx >= destination.width || ry >= destination.height) return std::nullopt;
  return ScreenPoint{source_index(rx, destination.width, kScreenWidth),
                     source_index(ry, destination.height, kScreenHeight)};
}

ScreenPoint clamped_screen_point(PixelRect destination, int x, int y) {
  if (destination.width <= 0 || destination.height <= 0) return {};
  const int cx = std::clamp(x, destination.x, destination.x + destination.width - 1);
  const int cy = std::clamp(y, destination.y, destination.y + destination.height - 1);
  // The clamped point is inside a non-empty rectangle, so the optional holds a value.
  return *screen_point(destination, cx, cy);
}

}  // namespace pc
