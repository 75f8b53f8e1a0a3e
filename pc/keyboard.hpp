#pragma once
// The keyboard: the names and BIOS codes of its keys, and the BIOS type-ahead buffer (16-bit
// entries, scan code in the high byte and character in the low).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include "pc/arrivals.hpp"

namespace pc {

// The keys that have a name of their own: the name a script gives each, and the BIOS code (scan
// << 8 | character) that the keyboard puts in its buffer for it. The one place where either is
// written: the codes in pc::bios, and so the toolkit's keys, are taken from here by name.
struct NamedKey {
  std::string_view name;
  std::uint16_t bios_code;
};
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B},       {"Tab", 0x0F09},    {"ShiftTab", 0x0F00},
    {"Space", 0x3920}, {"Backspace", 0x0E08}, {"Insert", 0x5200}, {"Delete", 0x5300},
    {"Home", 0x4700},  {"End", 0x4F00},       {"PageUp", 0x4900}, {"PageDown", 0x5100},
    {"Up", 0x4800},    {"Down", 0x5000},      {"Left", 0x4B00},   {"Right", 0x4D00},
    {"F1", 0x3B00},    {"F2", 0x3C00},        {"F3", 0x3D00},     {"F4", 0x3E00},
    {"F5", 0x3F00},    {"F6", 0x4000},        {"F7", 0x4100},     {"F8", 0x4200},
    {"F9", 0x4300},    {"F10", 0x4400},       {"F11", 0x8500},    {"F12", 0x8600},
};

// The BIOS code of the key of that name (as kNamedKeys spells it); nothing for any other name.
constexpr std::optional<std::uint16_t> named_key(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) return key.bios_code;
  }
  return std::nullopt;
}

// BIOS codes of the keys the program and the toolkit know.
namespace bios {
// A name that kNamedKeys lacks does not compile.
consteval std::uint16_t named(std::string_view name) {
  const std::optional<std::uint16_t> code = named_key(name);
  if (!code) throw "no key of that name";
  return *code;
}
inline constexpr std::uint16_t Esc = named("Esc");
inline constexpr std::uint16_t Backspace = named("Backspace");
inline constexpr std::uint16_t Tab = named("Tab");
inline constexpr std::uint16_t ShiftTab = named("ShiftTab");
inline constexpr std::uint16_t Enter = named("Enter");
inline constexpr std::uint16_t Space = named("Space");
inline constexpr std::uint16_t F1 = named("F1");  // F2 .. F10 follow, 0x100 apart
inline constexpr std::uint16_t F4 = named("F4");
inline constexpr std::uint16_t F5 = named("F5");
inline constexpr std::uint16_t F6 = named("F6");
inline constexpr std::uint16_t F10 = named("F10");
inline constexpr std::uint16_t F11 = named("F11");
inline constexpr std::uint16_t F12 = named("F12");
inline constexpr std::uint16_t Home = named("Home");
inline constexpr std::uint16_t Up = named("Up");
inline constexpr std::uint16_t PageUp = named("PageUp");
inline constexpr std::uint16_t Left = named("Left");
inline constexpr std::uint16_t Right = named("Right");
inline constexpr std::uint16_t End = named("End");
inline constexpr std::uint16_t Down = named("Down");
inline constexpr std::uint16_t PageDown = named("PageDown");
inline constexpr std::uint16_t Insert = named("Insert");
inline constexpr std::uint16_t Delete = named("Delete");
}  // namespace bios

// The key code the program works with: the character when there is one, else the scan code in
// the high byte (Esc is 0x001B, F1 0x3B00).
constexpr std::uint16_t program_key(std::uint16_t bios_code) {
  return (bios_code & 0x00FF) != 0 ? static_cast<std::uint16_t>(bios_code & 0x00FF)
                                   : static_cast<std::uint16_t>(bios_code & 0xFF00);
}

// The program key codes that the screens act on.
namespace key {
inline constexpr std::uint16_t Enter = program_key(bios::Enter);  // 0x000D
inline constexpr std::uint16_t Esc = program_key(bios::Esc);      // 0x001B
inline constexpr std::uint16_t F1 = program_key(bios::F1);
inline constexpr std::uint16_t F4 = program_key(bios::F4);
inline constexpr std::uint16_t F5 = program_key(bios::F5);
inline constexpr std::uint16_t F6 = program_key(bios::F6);
inline constexpr std::uint16_t F10 = program_key(bios::F10);
inline constexpr std::uint16_t PageUp = program_key(bios::PageUp);
inline constexpr std::uint16_t PageDown = program_key(bios::PageDown);
}  // namespace key

// A typed character that arrives without a key of its own (text input): scan code 0.
constexpr std::uint16_t typed_character(std::uint8_t cp437) {
  return cp437;
}

// A typed character as a US keyboard gives it: printable ASCII with the scan code of its key
// ('a' 0x1E61, '5' 0x0635, ' ' 0x3920), every other character as typed_character does.
std::uint16_t keyboard_character(std::uint8_t cp437);

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;  // the BIOS buffer holds 15 keys; more are lost

  // `arrivals` numbers each key pushed, in one count with the mouse's events; without it the
  // keyboard counts for itself.
  explicit Keyboard(Arrivals* arrivals = nullptr) : shared_(arrivals) {}

  // Returns false (and drops the key) when the buffer is full, as the BIOS does.
  bool push(std::uint16_t bios_code);
  bool waiting() const { return !buffer_.empty(); }
  std::optional<std::uint16_t> peek() const;
  std::optional<std::uint16_t> take();
  void clear() { buffer_.clear(); }
  std::size_t size() const { return buffer_.size(); }
  // When the first key waiting arrived (see Arrivals); nothing when no key is waiting.
  std::optional<std::uint64_t> first_arrival() const;

 private:
  Arrivals& arrivals() { return shared_ != nullptr ? *shared_ : own_; }

  Arrivals* shared_;
  Arrivals own_;
  std::deque<std::pair<std::uint16_t, std::uint64_t>> buffer_;  // code, arrival
};

}  // namespace pc
