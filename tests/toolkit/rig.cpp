/*
 * Sets up the machine the toolkit tests draw on and reads back what they drew, as character rows,
 * tones or pixels. The constructor parses the script, stacks back end, machine and toolkit, and
 * leaves graphics mode on with set 1 registered but not yet selected. Tests then draw through the
 * toolkit, read text back from the screen with lines() or row(), and hand the display to the
 * golden comparison. The icon library is built in memory, byte by byte.
 */
#include "rig.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/png.hpp"
#include "toolkit/fonts/standard_8x14.hpp"

namespace tktest {
namespace {

// The events of a script the test wrote; a line it got wrong stops the test.
std::vector<pc::ScriptEvent> script_events(const std::string& script) {
  std::string error;
  std::optional<std::vector<pc::ScriptEvent>> events = pc::parse_script(script, error);
  if (!events) throw std::invalid_argument("script " + error);
  // Moves the list out of the local optional; returning *events alone would copy it.
  return std::move(*events);
}

}  // namespace

// The members are built in the header's order, and machine and kit are each given the one before.
// Reordering those fields would hand out an object that is not yet constructed.
Rig::Rig(const std::string& script)
    : backend(script_events(script)), machine(backend), kit(machine) {
  machine.speaker.keep_log(true);
  kit.initialise();
  tk::must(kit.set_video_mode(pc::kGraphicsMode));
  tk::must(kit.register_charset(kSet14, 14, 8, tk::fonts::kStandard8x14.data()));
}

void Rig::stripes() {
  auto& px = machine.display.pixels();
  // The colour steps every 6 pixels of x + y: (95, 0) is 15 and (96, 0) is 0 again.
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x)
      px[y * pc::kScreenWidth + x] = static_cast<std::uint8_t>(((x + y) / 6) % 16);
  machine.display.touch();
}

std::vector<std::string> Rig::lines(int height) const {
  return machine.screen_reader.lines(machine.display, height);
}

std::string Rig::row(int height, int r) const {
  std::string s;
  for (int c = 0; c < 80; ++c) {
    const int code = machine.screen_reader.cell_code(machine.display, height, c, r);
    // Codes above 127 pass through as raw bytes, which tests match with escapes such as \xC9. A
    // real question mark looks the same as an unreadable cell.
    s += code < 0 ? '?' : static_cast<char>(code);
  }
  return s;
}

std::string Rig::tones() const {
  std::string s;
  for (const pc::Tone& t : machine.speaker.log()) {
    if (!s.empty()) s += ' ';
    s += std::to_string(t.hertz) + "/" + std::to_string(t.ticks);
  }
  return s;
}

namespace {

// Low byte first, so 0x0104 is stored as 04 01. The value must lie in 0 to 65535.
void put_word(std::vector<std::uint8_t>& v, std::size_t at, int value) {
  v[at] = static_cast<std::uint8_t>(value & 0xFF);
  v[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// One record: length, 0, name, width, height, three unused words, picture offset 40, 8 zero
// bytes, then the planes.
std::vector<std::uint8_t> record(int width, int height, int (*colour)(int x, int y)) {
  // A group is 8 pixels in four bytes, one per plane. Width 12 rounds up to 2 groups, so the 12 x
  // 6 record takes 40 + 6 * 2 * 4 = 88 bytes.
  const int groups = (width + 7) / 8;
  std::vector<std::uint8_t> r(40 + static_cast<std::size_t>(height) * groups * 4, 0);
  put_word(r, 0, static_cast<int>(r.size()));
  std::memcpy(r.data() + 4, "TEST ICON       ", 16);
  put_word(r, 20, width);
  put_word(r, 22, height);
  put_word(r, 24, 0x0104);
  put_word(r, 26, 640);
  put_word(r, 28, 480);
  put_word(r, 30, 40);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int c = colour(x, y);
      // Pixel (9, 1) of the 12-wide icon is in group 1 * 2 + 1 = 3, at byte 52, with bit 0x40: the
      // leftmost pixel has the top bit.
      const std::size_t at = 40 + (static_cast<std::size_t>(y) * groups + x / 8) * 4;
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      if (c & 8) r[at + 0] |= bit;  // intensity, red, green, blue
      if (c & 4) r[at + 1] |= bit;
      if (c & 2) r[at + 2] |= bit;
      if (c & 1) r[at + 3] |= bit;
    }
  return r;
}

}  // namespace

std::vector<std::uint8_t> test_icon_library() {
  std::vector<std::uint8_t> lib(6, 0);
  lib[0] = 'I';
  lib[1] = 'L';
  put_word(lib, 4, 2);
  const auto first = record(12, 6, [](int x, int y) {
    if (x == 0 || y == 0 || x == 11 || y == 5) return 14;
    return (x + 4 * y) % 16;
  });
  const auto second = record(8, 2, [](int, int) { return 15; });
  lib.insert(lib.end(), first.begin(), first.end());
  lib.insert(lib.end(), second.begin(), second.end());
  return lib;
}

// A failed ASSERT_ here leaves only this function; the calling test goes on.
void expect_golden(const pc::Display& display, const std::string& name) {
  const std::string path = std::string(KEYPADSPELL_GOLDEN_DIR) + "/toolkit/" + name + ".png";
  const char* update = std::getenv("KEYPADSPELL_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(pc::write_png(display, path)) << "cannot write " << path;
    return;
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> golden;
  ASSERT_TRUE(pc::read_png(path, width, height, golden))
      << "no golden " << path << " (KEYPADSPELL_UPDATE_GOLDENS=1 makes it)";
  ASSERT_EQ(width, pc::kScreenWidth);
  ASSERT_EQ(height, pc::kScreenHeight);
  std::vector<std::uint8_t> actual(static_cast<std::size_t>(width) * height * 3);
  display.compose_rgb(actual.data());
  if (actual == golden) return;
  std::size_t differing = 0, first = 0;
  // differing++ runs only on a mismatch, so first keeps the earliest pixel's index; 641 prints as
  // (1, 1).
  for (std::size_t i = 0; i < actual.size(); i += 3)
    if (std::memcmp(&actual[i], &golden[i], 3) != 0 && differing++ == 0) first = i / 3;
  const std::string actual_path = std::string(TOOLKIT_ACTUAL_DIR) + "/" + name + ".actual.png";
  pc::write_png(display, actual_path);
  ADD_FAILURE() << name << ": " << differing << " pixels differ from " << path << ", the first at ("
                << first % width << ", " << first / width << "); drawn: " << actual_path;
}

}  // namespace tktest
