#pragma once
// SDL's keys as the PC's: the BIOS code of a key press, the codes of typed text, and the two
// keys that the window keeps for itself (Alt+Enter, Ctrl+F5). SDL's types stay out of this
// header: an SDL_Keycode and an SDL_Keymod fit the plain integers below unchanged, so the tests
// need no more of SDL than its key names.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pc {

// SDL_KMOD_* bits that the key mapping looks at (the values of SDL's KMOD_ constants).
namespace keymod {
inline constexpr std::uint16_t LeftShift = 0x0001, RightShift = 0x0002;
inline constexpr std::uint16_t LeftCtrl = 0x0040, RightCtrl = 0x0080;
inline constexpr std::uint16_t LeftAlt = 0x0100, RightAlt = 0x0200;
inline constexpr std::uint16_t NumLock = 0x1000;
inline constexpr std::uint16_t Shift = LeftShift | RightShift;
inline constexpr std::uint16_t Alt = LeftAlt | RightAlt;
}  // namespace keymod

// The BIOS code (scan << 8 | character) of a key press, from its SDL key code and modifiers;
// nothing for keys whose characters arrive as text input (letters, digits, punctuation, the
// keypad's digits with NumLock on) and for keys the PC has no code for.
std::optional<std::uint16_t> bios_code_for_key(std::int32_t sdl_keycode, std::uint16_t sdl_keymod);

// Alt+Enter: the window switches between full screen and a window, and the program sees nothing.
bool is_fullscreen_toggle(std::int32_t sdl_keycode, std::uint16_t sdl_keymod);

// Ctrl+F5: a screenshot of the emulated screen goes to the current folder; the program sees
// nothing.
bool is_screenshot_key(std::int32_t sdl_keycode, std::uint16_t sdl_keymod);

// The BIOS codes of typed text (UTF-8, as SDL_TEXTINPUT gives it): each character of code page
// 437 as itself with scan code 0; characters without a code, malformed bytes and the space (it
// comes from its key, as Enter and Tab do) are dropped.
std::vector<std::uint16_t> bios_codes_for_text(std::string_view utf8);

}  // namespace pc
