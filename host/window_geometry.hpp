#pragma once
// The window's geometry and scaling: the shape the 640 x 350 picture has on this computer's
// screen, the size of the first window, where the picture goes in a window of any size (centred,
// with black bars), the whole factors of the sharp scaler's first stage, and the screen pixel
// under a point of the window. Pure arithmetic, without SDL, so that the tests, the window tool
// and the benchmarks take it as the window does.
//
// The picture is shown at the shape it had on a 4:3 monitor (each pixel 1.37 times as tall as
// wide), sharp: the frame is first enlarged by whole factors with nearest-neighbour sampling,
// then the small remaining stretch is filtered linearly ("sharp bilinear"), so every row keeps
// its height and nothing is blurred. With square pixels it is shown at whole multiples instead.

#include <optional>

namespace pc {

struct PixelSize {
  int width = 0, height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ScreenPoint {
  int x = 0, y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The picture's shape at factor 1: 640 x 480 (the monitor's 4:3), or 640 x 350 with square pixels.
PixelSize picture_shape(bool square_pixels);

// The largest whole factor at which the picture fits into an area (at least 1).
int fitting_factor(PixelSize area, bool square_pixels);

// The window's inner size at a whole factor.
PixelSize window_size(int factor, bool square_pixels);

// The first window when no --scale is given: the largest picture of its shape within about 90 %
// of the desktop's work area (the sharp scaler keeps the pixels crisp at any size), and never
// larger than the work area.
PixelSize first_window_size(PixelSize work_area, bool square_pixels);

// Where the picture goes in an output of the given size, centred with black bars. 4:3: the
// largest rectangle of that shape. Square pixels: the largest whole multiple of 640 x 350 (scaled
// down, keeping the shape, only when the output is smaller than 640 x 350).
PixelRect letterbox(PixelSize output, bool square_pixels);

// The whole factors of the nearest-neighbour stage for a destination: the smallest that reach
// its size, so the linear stage only shrinks, by less than one enlarged pixel per pixel.
PixelSize prescale_factors(PixelRect destination);

// The screen pixel (0..639, 0..349) under an output pixel of the letterboxed picture; nothing
// when the point lies in the black bars.
std::optional<ScreenPoint> screen_point(PixelRect destination, int x, int y);
// The same, with points outside the picture moved to its nearest edge.
ScreenPoint clamped_screen_point(PixelRect destination, int x, int y);

}  // namespace pc
