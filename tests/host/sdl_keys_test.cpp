// SDL's keys as the PC's: the BIOS codes of key events, typed text in code page 437, and the keys
// the window keeps for itself.

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/sdl_keys.hpp"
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

}  // namespace
}  // namespace pc
