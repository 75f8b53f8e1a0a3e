// The window's geometry: the factors and sizes of the window, where the letterboxed picture
// goes, and which screen pixel lies under a point of the window.

#include "host/window_geometry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/display.hpp"

namespace pc {
namespace {

TEST(SdlLayout, DefaultFactorIsTheLargestThatFits) {
  EXPECT_EQ(fitting_factor({1280, 1024}, false), 2);  // 1280 x 960
  EXPECT_EQ(fitting_factor({1920, 1080}, false), 2);  // 1280 x 960; 3 would need 1440 rows
  EXPECT_EQ(fitting_factor({2560, 1440}, false), 3);
  EXPECT_EQ(fitting_factor({1920, 1050}, true), 3);  // 1920 x 1050
  EXPECT_EQ(fitting_factor({1919, 1050}, true), 2);
  EXPECT_EQ(fitting_factor({600, 300}, false), 1);  // never below one
  EXPECT_EQ(window_size(2, false), (PixelSize{1280, 960}));
  EXPECT_EQ(window_size(1, true), (PixelSize{640, 350}));
  EXPECT_EQ(window_size(3, true), (PixelSize{1920, 1050}));
}

// The first window without --scale: the largest picture of its shape in 90 % of the work area.
TEST(SdlLayout, TheFirstWindowFillsMostOfTheDesktop) {
  struct Case {
    PixelSize area;
    bool square;
    PixelSize window;
  };
  const Case cases[] = {
      {{1366, 768}, false, {921, 691}},  // a laptop: not 640 x 480 any more
      {{1366, 740}, false, {888, 666}},  // the same, less its panel
      {{1920, 1080}, false, {1296, 972}},
      {{1280, 1024}, false, {1152, 864}},
      {{1920, 1080}, true, {1728, 945}},  // square pixels: 640 x 350's shape
      {{3840, 2160}, false, {2592, 1944}},
      {{500, 400}, false, {450, 337}},  // a small screen: never larger than it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
    const PixelSize w = first_window_size(c.area, c.square);
    EXPECT_EQ(w, c.window);
    EXPECT_LE(w.width, c.area.width);
    EXPECT_LE(w.height, c.area.height);
  }
}

struct BoxCase {
  PixelSize output;
  bool square;
  PixelRect expected;
};

TEST(SdlLayout, PictureIsLetterboxed) {
  const std::vector<BoxCase> cases = {
      {{640, 480}, false, {0, 0, 640, 480}},
      {{1280, 960}, false, {0, 0, 1280, 960}},
      {{1920, 1080}, false, {240, 0, 1440, 1080}},  // bars left and right
      {{1000, 1000}, false, {0, 125, 1000, 750}},   // bars above and below
      {{641, 480}, false, {0, 0, 640, 480}},        // an odd pixel stays black
      {{640, 350}, true, {0, 0, 640, 350}},
      {{1300, 800}, true, {10, 50, 1280, 700}},  // whole multiples only
      {{1919, 1200}, true, {319, 250, 1280, 700}},
      {{320, 200}, true, {0, 12, 320, 175}},  // smaller than the screen: shrunk, same shape
      {{0, 0}, false, {0, 0, 0, 0}},          // a minimised window
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.output.width << "x" << c.output.height << (c.square ? " square" : " 4:3"));
    EXPECT_EQ(letterbox(c.output, c.square), c.expected);
  }
}

TEST(SdlLayout, NearestStageReachesTheSizeSoTheFilterOnlyShrinks) {
  EXPECT_EQ(prescale_factors({0, 0, 640, 350}), (PixelSize{1, 1}));
  EXPECT_EQ(prescale_factors({0, 0, 1280, 700}), (PixelSize{2, 2}));
  EXPECT_EQ(prescale_factors({0, 0, 640, 480}), (PixelSize{1, 2}));
  EXPECT_EQ(prescale_factors({0, 0, 1280, 960}), (PixelSize{2, 3}));
  EXPECT_EQ(prescale_factors({240, 0, 1440, 1080}), (PixelSize{3, 4}));
  EXPECT_EQ(prescale_factors({0, 12, 320, 175}), (PixelSize{1, 1}));
}

TEST(SdlLayout, WindowPointsMapToScreenPixels) {
  const PixelRect square2{10, 50, 1280, 700};
  EXPECT_EQ(screen_point(square2, 10, 50), (ScreenPoint{0, 0}));
  EXPECT_EQ(screen_point(square2, 11, 51), (ScreenPoint{0, 0}));
  EXPECT_EQ(screen_point(square2, 12, 52), (ScreenPoint{1, 1}));
  EXPECT_EQ(screen_point(square2, 1289, 749), (ScreenPoint{639, 349}));
  EXPECT_EQ(screen_point(square2, 9, 60), std::nullopt);  // in the bars
  EXPECT_EQ(screen_point(square2, 1290, 60), std::nullopt);
  EXPECT_EQ(screen_point(square2, 20, 750), std::nullopt);
  EXPECT_EQ(clamped_screen_point(square2, 0, 0), (ScreenPoint{0, 0}));
  EXPECT_EQ(clamped_screen_point(square2, 5000, 5000), (ScreenPoint{639, 349}));
  EXPECT_EQ(clamped_screen_point(square2, 651, -3), (ScreenPoint{320, 0}));
}

// At the 4:3 shape every screen row gets one or two window rows, in order, none skipped: the
// same rows the filtered picture shows them on.
TEST(SdlLayout, TallPixelsMapRowByRow) {
  for (const PixelRect dest :
       {PixelRect{0, 0, 640, 480}, PixelRect{0, 0, 1280, 960}, PixelRect{240, 0, 1440, 1080}}) {
    SCOPED_TRACE(dest.height);
    std::vector<int> rows_per_screen_row(kScreenHeight, 0);
    int previous = 0;
    for (int y = dest.y; y < dest.y + dest.height; ++y) {
      const auto p = screen_point(dest, dest.x + 1, y);
      ASSERT_TRUE(p.has_value());
      ASSERT_GE(p->y, previous);
      ASSERT_LE(p->y, previous + 1);
      previous = p->y;
      ++rows_per_screen_row[p->y];
    }
    const double rows = static_cast<double>(dest.height) / kScreenHeight;
    for (int count : rows_per_screen_row) {
      EXPECT_GE(count, static_cast<int>(rows));
      EXPECT_LE(count, static_cast<int>(rows) + 1);
    }
    EXPECT_EQ(previous, kScreenHeight - 1);
  }
}

}  // namespace
}  // namespace pc
