/*
 * Checks the pixel display and the speaker. The display is filled, cleared by a mode change and
 * composed to RGB with the cursor laid over it, while its own pixels stay as drawn. The speaker's
 * log and its output callback are checked apart, as muting stops only the callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/display.hpp"
#include "pc/speaker.hpp"

namespace {

TEST(Display, SettingAModeClearsTheScreen) {
  pc::Display d;
  d.fill(-5, -5, 700, 400, 9);  // clipped to the screen
  // The fill would run to x 694 and y 394; the last pixel gets its colour because the part on the
  // screen is still drawn.
  EXPECT_EQ(d.pixel(639, 349), 9);
  d.set_mode(pc::kGraphicsMode);
  EXPECT_EQ(d.mode(), pc::kGraphicsMode);
  for (std::uint8_t p : d.pixels()) ASSERT_EQ(p, 0);
}

TEST(Display, ComposedScreenShowsTheCursorOverThePixels) {
  pc::Display d;
  d.fill(0, 0, pc::kScreenWidth, pc::kScreenHeight, 1);
  d.set_cursor({.visible = true,
                .x = 16,
                .y = 28,
                .width = 8,
                .first_row = 12,
                .last_row = 13,
                .colour = 14});
  std::vector<std::uint8_t> rgb(pc::kScreenWidth * pc::kScreenHeight * 3);
  d.compose_rgb(rgb.data());
  const auto at = [&](int x, int y) {
    const std::uint8_t* p = &rgb[static_cast<std::size_t>((y * pc::kScreenWidth + x) * 3)];
    return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
  };
  using C = std::array<std::uint8_t, 3>;
  // Cursor rows count from the top of its cell: 28 + 12 = 40 to 28 + 13 = 41, the last one
  // included.
  EXPECT_EQ(at(16, 40), (C{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(at(23, 41), (C{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(at(24, 41), (C{0x00, 0x00, 0xAA}));  // right of the cell
  EXPECT_EQ(at(16, 39), (C{0x00, 0x00, 0xAA}));  // above the cursor's rows
  EXPECT_EQ(d.pixel(16, 40), 1);                 // never part of the framebuffer
}

TEST(Speaker, MutedTonesAreLoggedButNotPlayed) {
  pc::Speaker s;
  s.keep_log(true);
  int played = 0;
  s.set_output([&](const pc::Tone&) { ++played; });
  s.tone(785, 1);
  s.set_muted(true);
  s.tone(698, 1);
  EXPECT_EQ(played, 1);
  ASSERT_EQ(s.log().size(), 2u);
  EXPECT_EQ(s.log()[1].hertz, 698);
}

// A session is not a test: without a request the speaker keeps nothing.
TEST(Speaker, KeepsNoLogUnlessAsked) {
  pc::Speaker s;
  for (int i = 0; i < 1000; ++i) s.tone(785, 1);
  EXPECT_TRUE(s.log().empty());
}

}  // namespace
