// Key codes, the type-ahead buffer and the DOS and BIOS keyboard services on top of it.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/headless.hpp"
#include "pc/machine.hpp"

namespace {

using namespace pc;

TEST(KeyCodes, ProgramKeyIsTheCharacterElseTheScanCode) {
  struct Case {
    std::uint16_t bios, program;
  };
  const Case cases[] = {
      {bios::Esc, 0x001B},       {bios::Enter, 0x000D},  {bios::Tab, 0x0009},
      {bios::ShiftTab, 0x0F00},  {bios::F1, 0x3B00},     {0x3E00, 0x3E00},  // F4
      {bios::F10, 0x4400},       {bios::PageUp, 0x4900}, {bios::PageDown, 0x5100},
      {bios::Backspace, 0x0008}, {0x1E61, 0x0061},       {typed_character(0x82), 0x0082},
  };
  for (const Case& c : cases) EXPECT_EQ(program_key(c.bios), c.program) << std::hex << c.bios;
}

TEST(KeyCodes, TypedCharactersGetTheirUsKeyboardScanCodes) {
  EXPECT_EQ(keyboard_character('a'), 0x1E61);
  EXPECT_EQ(keyboard_character('A'), 0x1E41);
  EXPECT_EQ(keyboard_character('5'), 0x0635);
  EXPECT_EQ(keyboard_character('#'), 0x0423);
  EXPECT_EQ(keyboard_character('/'), 0x352F);
  EXPECT_EQ(keyboard_character(' '), bios::Space);
  EXPECT_EQ(keyboard_character(0x82), 0x0082);  // é: no key of its own
}

// Each named key once, by name and by code; the window counts F1 to F10 on from F1, and the
// Space key types the same code as a space typed as a character.
TEST(KeyCodes, NamedKeysAreOneEachAndFunctionKeysFollowF1) {
  for (const NamedKey& a : kNamedKeys) {
    for (const NamedKey& b : kNamedKeys) {
      if (&a == &b) continue;
      EXPECT_NE(a.name, b.name);
      EXPECT_NE(a.bios_code, b.bios_code) << a.name << " " << b.name;
    }
    EXPECT_EQ(named_key(a.name), a.bios_code);
  }
  for (int n = 1; n <= 10; ++n) {
    std::string name = "F";
    name += std::to_string(n);
    EXPECT_EQ(named_key(name), bios::F1 + ((n - 1) << 8)) << name;
  }
  EXPECT_EQ(bios::Space, keyboard_character(' '));
  EXPECT_EQ(named_key("enter"), std::nullopt);
}

TEST(Keyboard, HoldsFifteenKeysInOrderAndDropsTheRest) {
  Keyboard k;
  for (std::uint16_t i = 1; i <= Keyboard::kCapacity; ++i) EXPECT_TRUE(k.push(i));
  EXPECT_FALSE(k.push(99));
  EXPECT_EQ(k.size(), 15u);
  EXPECT_EQ(k.peek(), 1);
  for (std::uint16_t i = 1; i <= Keyboard::kCapacity; ++i) EXPECT_EQ(k.take(), i);
  EXPECT_FALSE(k.take());
}

struct DosKeys : ::testing::Test {
  explicit DosKeys(std::vector<ScriptEvent> script = {}) : backend(std::move(script)) {}
  HeadlessBackend backend;
  Machine machine{backend};
};

TEST_F(DosKeys, ExtendedKeyReadsAsZeroThenItsScanCode) {
  machine.keyboard.push(bios::F1);
  machine.keyboard.push(0x1E61);
  EXPECT_TRUE(machine.key_test());
  EXPECT_EQ(machine.read_no_echo(), 0);
  EXPECT_TRUE(machine.key_test());  // the second byte is still to come
  EXPECT_EQ(machine.read_no_echo(), 0x3B);
  EXPECT_EQ(machine.read_no_echo(), 'a');
  EXPECT_FALSE(machine.key_test());
}

TEST_F(DosKeys, DirectConsoleInputDrainsBothBytesAndNeverWaits) {
  for (std::uint16_t k : {bios::Enter, bios::PageDown, bios::Esc}) machine.keyboard.push(k);
  std::vector<int> got;
  while (const auto c = machine.direct_console_input()) got.push_back(*c);
  EXPECT_EQ(got, (std::vector<int>{0x0D, 0x00, 0x51, 0x1B}));
  EXPECT_EQ(backend.waits(), 0u);
}

TEST_F(DosKeys, BiosReadGivesScanCodeAndCharacter) {
  machine.keyboard.push(bios::Esc);
  EXPECT_EQ(machine.bios_read_key(), 0x011B);
}

TEST_F(DosKeys, PrinterPortThroughTheBiosDataArea) {
  const std::uint16_t base = machine.bios_data_word(0x0008);
  EXPECT_EQ(base, 0x0378);
  EXPECT_EQ(machine.port_in(static_cast<std::uint16_t>(base + 1)), machine.printer.status());
  EXPECT_EQ(machine.port_in(0x0278), 0xFF);
}

// The events of a script the test wrote; a line it got wrong stops the test.
std::vector<pc::ScriptEvent> script_events(const std::string& script) {
  std::string error;
  std::optional<std::vector<pc::ScriptEvent>> events = pc::parse_script(script, error);
  if (!events) throw std::invalid_argument("script " + error);
  return std::move(*events);
}

struct ScriptedKeys : DosKeys {
  ScriptedKeys() : DosKeys(script_events("key F4\nkey b\n")) {}
};

TEST_F(ScriptedKeys, KeyTestTakesNothingFromTheScript) {
  EXPECT_FALSE(machine.key_test());
  EXPECT_FALSE(machine.direct_console_input());
  EXPECT_EQ(backend.waits(), 0u);
}

TEST_F(ScriptedKeys, ReadsWaitForTheScriptAndPowerOffAtItsEnd) {
  EXPECT_EQ(machine.read_no_echo(), 0);
  EXPECT_EQ(machine.read_no_echo(), 0x3E);  // the scan byte needs no wait
  EXPECT_EQ(backend.waits(), 1u);
  EXPECT_EQ(machine.bios_read_key(), 0x3062);
  EXPECT_THROW(machine.read_no_echo(), PowerOff);
}

}  // namespace
