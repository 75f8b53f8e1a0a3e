// The software present's scaling: which screen pixels each window pixel shows, what changed
// between two frames, and that drawing only the changed part gives the same picture as drawing
// everything.

#include "host/sharp_scale.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/sdl_x11.hpp"
#include "host/window_geometry.hpp"

namespace pc {
namespace {

using Frame = std::vector<std::uint8_t>;

Frame pattern(unsigned seed) {
  Frame f(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (std::size_t i = 0; i < f.size(); ++i) {
    f[i] = static_cast<std::uint8_t>(((i * 2654435761u) >> 13 ^ seed) & 0x0F);
  }
  return f;
}

// An axis as the window shows it: each output pixel is the screen pixel under its centre, except
// on a boundary between two screen pixels, where it mixes the two; each screen pixel shows
// unmixed somewhere once it covers two output pixels.
TEST(SharpScale, TapsShowThePixelUnderTheCentreAndMixOnlyAtBoundaries) {
  struct Case {
    int length, source;
  };
  const Case cases[] = {{640, 640}, {1280, 640}, {1000, 640}, {480, 350},
                        {960, 350}, {750, 350},  {1425, 350}, {350, 350}};
  for (const Case& c : cases) {
    const int factor = (c.length + c.source - 1) / c.source;
    const std::vector<Tap> taps = sharp_taps(c.length, c.source, factor);
    ASSERT_EQ(static_cast<int>(taps.size()), c.length);
    std::vector<bool> pure(static_cast<std::size_t>(c.source));
    for (int x = 0; x < c.length; ++x) {
      const Tap& t = taps[static_cast<std::size_t>(x)];
      const int under = static_cast<int>((2LL * x + 1) * c.source / (2LL * c.length));
      const std::string where = std::to_string(c.length) + "/" + std::to_string(x);
      if (t.weight == 0) {
        EXPECT_EQ(t.first, under) << where;
        EXPECT_EQ(t.second, t.first) << where;
        pure[static_cast<std::size_t>(t.first)] = true;
      } else {
        EXPECT_EQ(t.second, t.first + 1) << where;
        EXPECT_TRUE(t.first == under || t.second == under) << where;
        EXPECT_LT(t.weight, 256) << where;
      }
    }
    if (c.length == c.source * factor) {
      for (const Tap& t : taps) EXPECT_EQ(t.weight, 0) << c.length;
    }
    if (c.length >= 2 * c.source) {
      for (int i = 0; i < c.source; ++i) EXPECT_TRUE(pure[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST(SharpScale, ChangedAreaIsTheBoxAroundEveryDifference) {
  const Frame a = pattern(1);
  EXPECT_EQ(changed_area(a.data(), a.data()), std::nullopt);
  Frame b = a;
  b[3 * kScreenWidth + 7] ^= 1;
  EXPECT_EQ(changed_area(a.data(), b.data()), (ScreenArea{7, 3, 8, 4}));
  b[340 * kScreenWidth + 2] ^= 1;
  b[100 * kScreenWidth + 639] ^= 1;
  EXPECT_EQ(changed_area(a.data(), b.data()), (ScreenArea{2, 3, 640, 341}));
}

TEST(SharpScale, OutputAreaCoversEveryWindowPixelOfTheScreenArea) {
  const std::vector<Tap> columns = sharp_taps(1280, kScreenWidth, 2);
  const std::vector<Tap> rows = sharp_taps(700, kScreenHeight, 2);
  EXPECT_EQ(output_area(columns, rows, {10, 20, 12, 21}), (PixelRect{20, 40, 4, 2}));
  EXPECT_EQ(output_area(columns, rows, {0, 0, 640, 350}), (PixelRect{0, 0, 1280, 700}));
}

// The frame drawn at a letterboxed size with blended boundaries, then only the part that changed
// in a second frame: the result is the second frame drawn whole.
TEST(SharpScale, DrawingWhatChangedEqualsDrawingEverything) {
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = 0xFF000000u | kPalette[i].r << 16 | kPalette[i].g << 8 | kPalette[i].b;
  }
  const PixelSize sizes[] = {{1000, 750}, {1280, 960}, {640, 350}};
  for (const PixelSize size : sizes) {
    const PixelRect whole{0, 0, size.width, size.height};
    const PixelSize k = prescale_factors(whole);
    const auto columns = sharp_taps(size.width, kScreenWidth, k.width);
    const auto rows = sharp_taps(size.height, kScreenHeight, k.height);
    const Frame before = pattern(3);
    Frame after = before;
    // Two bands of changed rows with unchanged rows between them.
    for (int y = 100; y < 140; ++y) {
      if (y >= 110 && y < 125) continue;
      for (int x = 200; x < 290; ++x) after[static_cast<std::size_t>(y * kScreenWidth + x)] ^= 5;
    }
    const std::ptrdiff_t pitch = size.width + 3;  // rows padded, as a surface's may be
    std::vector<std::uint32_t> updated(static_cast<std::size_t>(pitch * size.height));
    std::vector<std::uint32_t> fresh = updated;
    draw_sharp(before.data(), palette, columns, rows, whole, updated.data(), pitch);
    std::array<std::uint8_t, kScreenHeight> changed_rows{};
    const auto area = changed_area(before.data(), after.data(), changed_rows.data());
    ASSERT_TRUE(area);
    EXPECT_EQ(changed_rows[105] + changed_rows[115] + changed_rows[130] + changed_rows[150], 2);
    draw_sharp(after.data(), palette, columns, rows, output_area(columns, rows, *area),
               updated.data(), pitch, changed_rows.data());
    draw_sharp(after.data(), palette, columns, rows, whole, fresh.data(), pitch);
    EXPECT_EQ(updated, fresh) << size.width << "x" << size.height;
  }
}

TEST(SharpScale, MixingKeepsEachByteBetweenItsTwoColours) {
  const std::array<std::uint32_t, 16> palette{0x00000000u, 0xFFFFFFFFu, 0x00FF00FFu, 0xFF00FF00u};
  Frame frame(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = i % kScreenWidth % 4;
  const auto columns = sharp_taps(1000, kScreenWidth, 2);
  const auto rows = sharp_taps(1, kScreenHeight, 1);
  std::vector<std::uint32_t> out(1000);
  draw_sharp(frame.data(), palette, columns, rows, {0, 0, 1000, 1}, out.data(), 1000);
  for (int x = 0; x < 1000; ++x) {
    const Tap& t = columns[static_cast<std::size_t>(x)];
    const std::uint32_t a = palette[frame[t.first]], b = palette[frame[t.second]];
    for (int shift = 0; shift < 32; shift += 8) {
      const unsigned v = out[static_cast<std::size_t>(x)] >> shift & 0xFF;
      const unsigned lo = std::min(a >> shift & 0xFF, b >> shift & 0xFF);
      const unsigned hi = std::max(a >> shift & 0xFF, b >> shift & 0xFF);
      EXPECT_TRUE(v >= lo && v <= hi) << x << " byte " << shift / 8;
    }
  }
}

TEST(SharpScale, ProcessorRasterisersAreKnownByName) {
  EXPECT_TRUE(is_software_gl_name("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(is_software_gl_name("softpipe"));
  EXPECT_TRUE(is_software_gl_name("Mesa X11 swrast"));
  EXPECT_FALSE(is_software_gl_name("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
  EXPECT_FALSE(is_software_gl_name("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

}  // namespace
}  // namespace pc
