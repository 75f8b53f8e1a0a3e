#pragma once
// The keys as the toolkit works with them. A BIOS code (scan code and character) and a program
// key code (the character, or the scan code alone) are both 16 bits; a Key is its own type so
// that the two cannot be compared by mistake. BIOS codes become Keys in take_key and nowhere
// else; a Key leaves the toolkit as its program key code.

#include <cstdint>
#include <optional>

#include "pc/keyboard.hpp"

namespace tk::detail {

enum class Key : std::uint16_t {
  None = 0,
  Backspace = pc::program_key(pc::bios::Backspace),
  Tab = pc::program_key(pc::bios::Tab),
  Enter = pc::program_key(pc::bios::Enter),
  Esc = pc::program_key(pc::bios::Esc),
  Space = pc::program_key(pc::bios::Space),
  ShiftTab = pc::program_key(pc::bios::ShiftTab),
  Home = pc::program_key(pc::bios::Home),
  Up = pc::program_key(pc::bios::Up),
  PageUp = pc::program_key(pc::bios::PageUp),
  Left = pc::program_key(pc::bios::Left),
  Right = pc::program_key(pc::bios::Right),
  End = pc::program_key(pc::bios::End),
  Down = pc::program_key(pc::bios::Down),
  PageDown = pc::program_key(pc::bios::PageDown),
  Insert = pc::program_key(pc::bios::Insert),
  Delete = pc::program_key(pc::bios::Delete),
};

// A key given to the toolkit as a program key code (a button's hot key).
constexpr Key key_from_code(std::uint16_t program_code) {
  return static_cast<Key>(program_code);
}
// The program key code, as the toolkit's calls give keys back.
constexpr std::uint16_t key_code(Key key) {
  return static_cast<std::uint16_t>(key);
}
// The character the key types; 0 for a key without one (arrows, function keys, Alt+letter).
constexpr std::uint8_t key_character(Key key) {
  return key_code(key) < 0x100 ? static_cast<std::uint8_t>(key_code(key)) : 0;
}

// The next key typed, taken from the BIOS buffer; nothing when none is waiting.
inline std::optional<Key> take_key(pc::Keyboard& keyboard) {
  const std::optional<std::uint16_t> bios_code = keyboard.take();
  if (!bios_code) return std::nullopt;
  return key_from_code(pc::program_key(*bios_code));
}

}  // namespace tk::detail
