// The light-bar menu: its keys, the mouse, the box it draws and the screen it puts back.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "rig.hpp"

namespace {

using tktest::kSet14;
using tktest::Rig;
namespace bios = pc::bios;

constexpr std::string_view kEntries[] = {"MENU", "  NUMBER TO WORD MODE ", "  WORD TO NUMBER MODE ",
                                         "", "  EXIT"};

// The main menu's box: corner (26, 9), double line with a transparent shadow, 0x2F, bar 0xF2.
// It covers (26, 9) to (51, 14); entry i is on row 9 + i, pixels from y = (8 + i) * 14.
struct MenuRig : Rig {
  explicit MenuRig(const std::string& script = "") : Rig(script) {
    tk::must(kit.select_charset(kSet14));
  }

  std::uint16_t call(std::int16_t& current, std::int16_t& state) {
    return kit.light_bar({26, 9}, 0x32, 0x2F, 0x2F, 0xF2, 4, kEntries, current, state);
  }
  void press(int x, int y, pc::MouseButton button = pc::MouseButton::Left) {
    machine.mouse.push({pc::MouseEvent::Kind::Press, button, x, y});
  }
  // The colour of the background of the first interior cell of entry i.
  int entry_background(int i) const { return machine.display.pixel(26 * 8 + 1, (8 + i) * 14); }
};

TEST(LightBar, Keys) {
  const std::uint16_t e = pc::keyboard_character('e'), w = pc::keyboard_character('W'),
                      n = pc::keyboard_character('n'), x = pc::keyboard_character('x');
  struct Case {
    std::int16_t start;
    std::initializer_list<std::uint16_t> keys;
    std::int16_t current, state;
    std::uint16_t key;
  };
  const Case cases[] = {
      {1, {bios::Down}, 2, tk::kMenuContinue, 0},
      {2, {bios::Down}, 4, tk::kMenuContinue, 0},  // over the separator
      {4, {bios::Down}, 1, tk::kMenuContinue, 0},  // wraps
      {1, {bios::Up}, 4, tk::kMenuContinue, 0},
      {4, {bios::Up}, 2, tk::kMenuContinue, 0},
      {2, {bios::Home}, 1, tk::kMenuContinue, 0},
      {2, {bios::PageUp}, 1, tk::kMenuContinue, 0},
      {1, {bios::End}, 4, tk::kMenuContinue, 0},
      {1, {bios::PageDown}, 4, tk::kMenuContinue, 0},
      {1, {e}, 4, tk::kMenuContinue, 0},  // the third character, either case; not chosen
      {1, {w}, 2, tk::kMenuContinue, 0},
      {4, {n}, 1, tk::kMenuContinue, 0},
      {2, {x}, 2, tk::kMenuContinue, 0},  // no entry of that letter
      {2, {bios::Enter}, 2, tk::kMenuChosen, 0},
      {1, {bios::Down, bios::Down, bios::Enter}, 4, tk::kMenuChosen, 0},
      {1, {bios::Esc}, 1, tk::kMenuKey, 0x001B},
      {1, {bios::F1}, 1, tk::kMenuKey, 0x3B00},
      {1, {bios::Space}, 1, tk::kMenuKey, 0x0020},
      {1, {bios::Tab}, 1, tk::kMenuKey, 0x0009},
      {3, {bios::Down}, 2, tk::kMenuContinue, 0},  // never on the separator: starts on 1
  };
  for (const Case& c : cases) {
    MenuRig rig;
    for (const std::uint16_t k : c.keys) rig.machine.keyboard.push(k);
    std::int16_t current = c.start, state = tk::kMenuCreate;
    const std::uint16_t key = rig.call(current, state);
    SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << *c.keys.begin());
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(rig.entry_background(current), 15);  // the bar stands on the current entry
  }
}

TEST(LightBar, StopsAtTheKeyItReportsAndLeavesTheRest) {
  MenuRig rig;
  for (const std::uint16_t k : {bios::Down, bios::Esc, bios::Down}) rig.machine.keyboard.push(k);
  std::int16_t current = 1, state = tk::kMenuCreate;
  EXPECT_EQ(rig.call(current, state), 0x001B);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(state, tk::kMenuKey);
  EXPECT_EQ(rig.machine.keyboard.size(), 1u);
  state = tk::kMenuContinue;
  rig.call(current, state);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(state, tk::kMenuContinue);
  EXPECT_EQ(rig.entry_background(2), 2);
}

TEST(LightBar, Mouse) {
  const int inside = 26 * 8 + 40;
  struct Case {
    const char* what;
    pc::MouseButton button;
    int x, y;
    std::int16_t current, state;
    int clicks;
  };
  const Case cases[] = {
      {"left on an entry chooses it", pc::MouseButton::Left, inside, 10 * 14 + 5, 2,
       tk::kMenuChosen, 0},
      {"left on the separator only clicks", pc::MouseButton::Left, inside, 11 * 14 + 5, 1,
       tk::kMenuContinue, 1},
      {"left on the frame does nothing", pc::MouseButton::Left, inside, 8 * 14 + 5, 1,
       tk::kMenuContinue, 0},
      {"right inside does nothing", pc::MouseButton::Right, inside, 10 * 14 + 5, 1,
       tk::kMenuContinue, 0},
      {"left outside", pc::MouseButton::Left, 10, 10, 1, tk::kMenuLeftOutside, 0},
      {"right outside", pc::MouseButton::Right, 600, 300, 1, tk::kMenuRightOutside, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig;
    rig.press(c.x, c.y, c.button);
    std::int16_t current = 1, state = tk::kMenuCreate;
    EXPECT_EQ(rig.call(current, state), 0);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(rig.machine.speaker.log().size(), static_cast<std::size_t>(2 * c.clicks));
  }
}

TEST(LightBar, ScriptedClickChoosesOnThePress) {
  MenuRig rig("click 260 145\n");  // entry 2
  std::int16_t current = 1, state = tk::kMenuCreate;
  rig.call(current, state);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(state, tk::kMenuChosen);
}

TEST(LightBar, BoxWithSeparatorThenTheScreenPutBackByteForByte) {
  MenuRig rig;
  rig.stripes();
  int w = 0;
  tk::must(rig.kit.open_window(w, {20, 5, 55, 20}, 0x02, 0x1E, "KEYPADSPELL"));
  tk::must(rig.kit.write_text(w, {2, 11}, "convert a phone number to words", 0x1E));
  const auto before = rig.machine.display.pixels();

  rig.machine.keyboard.push(bios::Down);
  std::int16_t current = 1, state = tk::kMenuCreate;
  rig.call(current, state);
  EXPECT_EQ(rig.row(14, 8).substr(25, 26),
            tktest::join({"\xC9", std::string(8, '\xCD'), "\xB5 MENU \xC6", std::string(8, '\xCD'),
                          "\xBB"}));
  EXPECT_EQ(rig.row(14, 9).substr(25, 26), "\xBA  NUMBER TO WORD MODE   \xBA");
  EXPECT_EQ(rig.row(14, 10).substr(26, 24), "  WORD TO NUMBER MODE   ");
  EXPECT_EQ(rig.row(14, 11).substr(26, 24), std::string(24, '\xCD'));
  EXPECT_EQ(rig.row(14, 12).substr(26, 24), "  EXIT                  ");
  EXPECT_EQ(rig.entry_background(2), 15);
  // The shadow on column 52 and row 15 darkens the window beneath.
  EXPECT_EQ(rig.machine.display.pixel(51 * 8 + 3, 12 * 14 + 3), 8);
  EXPECT_EQ(rig.machine.display.pixel(30 * 8 + 3, 14 * 14 + 3), 8);
  tktest::expect_golden(rig.machine.display, "light_bar");

  EXPECT_EQ(rig.kit.close_light_bar(), 0);
  EXPECT_TRUE(rig.machine.display.pixels() == before);
  EXPECT_EQ(rig.kit.close_light_bar(), tk::kErrorNotOpen);
}

TEST(LightBar, CallerMovesTheBarBetweenCalls) {
  MenuRig rig;
  rig.machine.keyboard.push(bios::Home);
  std::int16_t current = 1, state = tk::kMenuCreate;
  rig.call(current, state);
  rig.machine.keyboard.push(bios::Down);
  current = 4;
  state = tk::kMenuContinue;
  rig.call(current, state);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(rig.entry_background(4), 2);
}

TEST(LightBar, BoxThatCannotBeMadeDrawsNothing) {
  MenuRig rig;
  rig.stripes();
  const auto before = rig.machine.display.pixels();
  std::int16_t current = 1, state = tk::kMenuCreate;
  // Off the right edge, past row 25, no entries, fewer texts than entries, no frame style.
  rig.kit.light_bar({60, 9}, 0x32, 0x2F, 0x2F, 0xF2, 4, kEntries, current, state);
  EXPECT_EQ(state, tk::kMenuError);
  state = tk::kMenuCreate;
  rig.kit.light_bar({26, 21}, 0x32, 0x2F, 0x2F, 0xF2, 4, kEntries, current, state);
  EXPECT_EQ(state, tk::kMenuError);
  state = tk::kMenuCreate;
  rig.kit.light_bar({26, 9}, 0x32, 0x2F, 0x2F, 0xF2, 0, kEntries, current, state);
  EXPECT_EQ(state, tk::kMenuError);
  state = tk::kMenuCreate;
  rig.kit.light_bar({26, 9}, 0x32, 0x2F, 0x2F, 0xF2, 5, kEntries, current, state);
  EXPECT_EQ(state, tk::kMenuError);
  state = tk::kMenuCreate;
  rig.kit.light_bar({26, 9}, 0x3C, 0x2F, 0x2F, 0xF2, 4, kEntries, current, state);
  EXPECT_EQ(state, tk::kMenuError);
  EXPECT_TRUE(rig.machine.display.pixels() == before);
}

}  // namespace
