/*
 * Builds BIOS key codes from characters and queues keys in the order they came. Each accepted key
 * is stored with an arrival number, so its age can be compared with that of a mouse event. Reading
 * starts at the front, with the oldest key.
 */
#include "pc/keyboard.hpp"

#include <array>

namespace pc {
namespace {

// Scan codes of the keys of a US keyboard that give the printable ASCII characters, shifted or not.
constexpr std::array<std::uint8_t, 128> kAsciiScan = [] {
  std::array<std::uint8_t, 128> t{};
  // Keys side by side have consecutive scan codes, so 'e', third in the row from 0x10, gets 0x12.
  const auto set = [&t](const char* chars, std::uint8_t first_scan) {
    for (int i = 0; chars[i] != '\0'; ++i) {
      t[static_cast<unsigned char>(chars[i])] = static_cast<std::uint8_t>(first_scan + i);
    }
  };
  set("1234567890-=", 0x02);
  set("!@#$%^&*()_+", 0x02);
  set("qwertyuiop[]", 0x10);
  set("QWERTYUIOP{}", 0x10);
  set("asdfghjkl;'`", 0x1E);
  set("ASDFGHJKL:\"~", 0x1E);
  set("\\zxcvbnm,./", 0x2B);
  set("|ZXCVBNM<>?", 0x2B);
  t[' '] = 0x39;
  return t;
}();

}  // namespace

std::uint16_t keyboard_character(std::uint8_t cp437) {
  if (cp437 >= 0x80) return typed_character(cp437);
  return static_cast<std::uint16_t>(kAsciiScan[cp437] << 8 | cp437);
}

bool Keyboard::push(std::uint16_t bios_code) {
  // Tested before a number is drawn, so a refused key uses up no arrival number.
  if (buffer_.size() >= kCapacity) return false;
  buffer_.emplace_back(bios_code, arrivals().next());
  return true;
}

std::optional<std::uint16_t> Keyboard::peek() const {
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front().first;
}

std::optional<std::uint64_t> Keyboard::first_arrival() const {
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front().second;
}

std::optional<std::uint16_t> Keyboard::take() {
  if (buffer_.empty()) return std::nullopt;
  const std::uint16_t code = buffer_.front().first;
  buffer_.pop_front();
  return code;
}

}  // namespace pc
