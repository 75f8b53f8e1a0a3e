// The parts of the real window that can be wrong without a window: key codes from SDL key events,
// typed text to code page 437, and where the letterboxed picture goes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/sdl_backend.hpp"
#include "pc/keyboard.hpp"

namespace pc {
namespace {

constexpr std::uint16_t kNone = 0;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kNum = KMOD_NUM;

struct KeyCase {
  SDL_Keycode key;
  std::uint16_t mod;
  std::optional<std::uint16_t> bios;
};

TEST(SdlKeys, KeyEventsGiveBiosCodes) {
  const std::vector<KeyCase> cases = {
      {SDLK_ESCAPE, kNone, bios::Esc},
      {SDLK_RETURN, kNone, bios::Enter},
      {SDLK_KP_ENTER, kNum, bios::Enter},
      {SDLK_TAB, kNone, bios::Tab},
      {SDLK_TAB, kShift, bios::ShiftTab},
      {SDLK_TAB, KMOD_RSHIFT | kNum, bios::ShiftTab},
      {SDLK_BACKSPACE, kNone, bios::Backspace},
      {SDLK_SPACE, kNone, bios::Space},
      {SDLK_F1, kNone, bios::F1},
      {SDLK_F4, kNone, 0x3E00},
      {SDLK_F5, kNone, 0x3F00},
      {SDLK_F10, kNone, bios::F10},
      {SDLK_F11, kNone, bios::F11},
      {SDLK_F12, kNone, bios::F12},
      {SDLK_UP, kNone, bios::Up},
      {SDLK_DOWN, kNum, bios::Down},
      {SDLK_LEFT, kNone, bios::Left},
      {SDLK_RIGHT, kNone, bios::Right},
      {SDLK_HOME, kNone, bios::Home},
      {SDLK_END, kNone, bios::End},
      {SDLK_PAGEUP, kNone, bios::PageUp},
      {SDLK_PAGEDOWN, kNone, bios::PageDown},
      {SDLK_INSERT, kNone, bios::Insert},
      {SDLK_DELETE, kNone, bios::Delete},
      // The keypad with NumLock off is the cursor block printed on it.
      {SDLK_KP_7, kNone, bios::Home},
      {SDLK_KP_8, kNone, bios::Up},
      {SDLK_KP_9, kNone, bios::PageUp},
      {SDLK_KP_4, kNone, bios::Left},
      {SDLK_KP_6, kNone, bios::Right},
      {SDLK_KP_1, kNone, bios::End},
      {SDLK_KP_2, kNone, bios::Down},
      {SDLK_KP_3, kNone, bios::PageDown},
      {SDLK_KP_0, kNone, bios::Insert},
      {SDLK_KP_PERIOD, kNone, bios::Delete},
      {SDLK_KP_5, kNone, std::nullopt},
      // NumLock on: digits, which arrive as text; Shift turns the cursor keys back on.
      {SDLK_KP_8, kNum, std::nullopt},
      {SDLK_KP_PERIOD, kNum, std::nullopt},
      {SDLK_KP_3, kNum | kShift, bios::PageDown},
      {SDLK_KP_3, kShift, std::nullopt},
      // Characters come from text input only, so they are never delivered twice.
      {SDLK_a, kNone, std::nullopt},
      {SDLK_a, kShift, std::nullopt},
      {SDLK_7, kNone, std::nullopt},
      {SDLK_KP_PLUS, kNum, std::nullopt},
      // Keys the PC has no code for.
      {SDLK_LSHIFT, kShift, std::nullopt},
      {SDLK_CAPSLOCK, kNone, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << SDL_GetKeyName(c.key) << " mod 0x" << std::hex << c.mod);
    EXPECT_EQ(bios_code_for_key(c.key, c.mod), c.bios);
  }
}

TEST(SdlKeys, AltEnterTogglesFullScreenOnly) {
  EXPECT_TRUE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(is_fullscreen_toggle(SDLK_KP_ENTER, KMOD_RALT | kNum));
  EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, kNone));
  EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(is_fullscreen_toggle(SDLK_TAB, KMOD_LALT));
}

struct TextCase {
  const char* utf8;
  std::vector<std::uint16_t> codes;
};

TEST(SdlText, TypedTextBecomesCodePage437) {
  const std::vector<TextCase> cases = {
      {"a", {'a'}},
      {"Z9", {'Z', '9'}},
      {"\xC3\xA9", {0x82}},                // é
      {"\xC3\xB1\xC3\x9F", {0xA4, 0xE1}},  // ñ ß
      {"\xE2\x94\x82", {0xB3}},            // │ (box drawing)
      {"a\xE2\x82\xAC"
       "b",
       {'a', 'b'}},              // € has no code: dropped
      {"\xF0\x9F\x98\x80", {}},  // an emoji: dropped
      {"x y", {'x', 'y'}},       // the space comes from its key
      {"\xC3", {}},              // cut short
      {"\xC3(", {'('}},          // a bad continuation does not eat the next character
      {"\xC0\xAF", {}},          // overlong '/'
      {"\xED\xA0\x80", {}},      // a surrogate
      {"\x7F", {}},              // DEL has no glyph code
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(bios_codes_for_text(c.utf8), c.codes);
  }
}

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
