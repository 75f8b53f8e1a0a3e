#include "host/sdl_keys.hpp"

#include <SDL.h>

#include <string>

#include "pc/cp437.hpp"
#include "pc/keyboard.hpp"

namespace pc {

static_assert(keymod::LeftShift == KMOD_LSHIFT && keymod::RightShift == KMOD_RSHIFT);
static_assert(keymod::LeftCtrl == KMOD_LCTRL && keymod::RightCtrl == KMOD_RCTRL);
static_assert(keymod::LeftAlt == KMOD_LALT && keymod::RightAlt == KMOD_RALT);
static_assert(keymod::NumLock == KMOD_NUM);

std::optional<std::uint16_t> bios_code_for_key(std::int32_t keycode, std::uint16_t mod) {
  const bool shift = (mod & keymod::Shift) != 0;
  // The keypad gives digits when NumLock is on (Shift inverts it, as on a PC); those digits come
  // as text input. Otherwise its keys are the cursor keys printed on them.
  const bool keypad_digits = ((mod & keymod::NumLock) != 0) != shift;
  switch (keycode) {
    case SDLK_ESCAPE:
      return bios::Esc;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return bios::Enter;
    case SDLK_TAB:
      return shift ? bios::ShiftTab : bios::Tab;
    case SDLK_BACKSPACE:
      return bios::Backspace;
    case SDLK_SPACE:
      return bios::Space;
    case SDLK_INSERT:
      return bios::Insert;
    case SDLK_DELETE:
      return bios::Delete;
    case SDLK_HOME:
      return bios::Home;
    case SDLK_END:
      return bios::End;
    case SDLK_PAGEUP:
      return bios::PageUp;
    case SDLK_PAGEDOWN:
      return bios::PageDown;
    case SDLK_UP:
      return bios::Up;
    case SDLK_DOWN:
      return bios::Down;
    case SDLK_LEFT:
      return bios::Left;
    case SDLK_RIGHT:
      return bios::Right;
    case SDLK_F11:
      return bios::F11;
    case SDLK_F12:
      return bios::F12;
    default:
      break;
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
    return static_cast<std::uint16_t>(bios::F1 + ((keycode - SDLK_F1) << 8));
  }
  if (keypad_digits) return std::nullopt;
  switch (keycode) {
    case SDLK_KP_7:
      return bios::Home;
    case SDLK_KP_8:
      return bios::Up;
    case SDLK_KP_9:
      return bios::PageUp;
    case SDLK_KP_4:
      return bios::Left;
    case SDLK_KP_6:
      return bios::Right;
    case SDLK_KP_1:
      return bios::End;
    case SDLK_KP_2:
      return bios::Down;
    case SDLK_KP_3:
      return bios::PageDown;
    case SDLK_KP_0:
      return bios::Insert;
    case SDLK_KP_PERIOD:
      return bios::Delete;
    default:
      return std::nullopt;
  }
}

bool is_fullscreen_toggle(std::int32_t keycode, std::uint16_t mod) {
  return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (mod & keymod::Alt) != 0;
}

bool is_screenshot_key(std::int32_t keycode, std::uint16_t mod) {
  constexpr std::uint16_t ctrl = keymod::LeftCtrl | keymod::RightCtrl;
  return keycode == SDLK_F5 && (mod & ctrl) != 0 && (mod & (keymod::Alt | keymod::Shift)) == 0;
}

std::vector<std::uint16_t> bios_codes_for_text(std::string_view utf8) {
  std::string unused;
  const std::optional<std::string> typed = utf8_to_cp437(utf8, Unmapped::drop, unused);
  std::vector<std::uint16_t> codes;
  for (const char byte : typed.value_or("")) {
    if (byte != ' ') codes.push_back(typed_character(static_cast<std::uint8_t>(byte)));
  }
  return codes;
}

}  // namespace pc
