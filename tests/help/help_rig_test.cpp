// The help driven directly, as the work screen calls it: a session and the help on a headless
// machine, for what the whole program does not show (window handles, a mode without texts).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/headless.hpp"
#include "screens/help.hpp"
#include "screens/resources.hpp"
#include "tests/help/help_screen.hpp"

namespace {

using namespace helptest;

struct HelpRig {
  HelpRig(const std::string& script, int mode)
      : backend(pc::parse_script(script)),
        machine(backend),
        kit(machine),
        session(machine, kit, engine),
        help(session) {
    kit.initialise();
    kit.set_video_mode(pc::kGraphicsMode);
    ks::register_character_sets(kit);
    kit.mouse_reset();
    // The work screen leaves its bold set current when it calls help.
    kit.select_charset(ks::BoldSet);
    session.ConversionMode = static_cast<ks::Mode>(mode);
  }

  // True when help returned; false when the script ran out while help still waited.
  bool run() {
    try {
      help.show_help();
      return true;
    } catch (const pc::PowerOff&) {
      return false;
    }
  }

  const pc::Shot& shot(const std::string& name) const { return backend.shots().at(name); }

  pc::HeadlessBackend backend;
  pc::Machine machine;
  tk::Toolkit kit;
  ks::Engine engine;
  ks::Session session;
  ks::HelpScreens help;
};

// Every visit opens the same three windows and closes them all again, from either page.
TEST(HelpVisits, ReuseTheirWindowsAndCloseThemAll) {
  HelpRig rig("key PageDown\nkey Esc\nkey Esc\n", NumberToWords);
  const auto all_closed = [&rig] {
    return !rig.kit.window_open(rig.help.HelpBackdrop) &&
           !rig.kit.window_open(rig.help.HelpWindow) && !rig.kit.window_open(rig.help.KeypadWindow);
  };
  ASSERT_TRUE(rig.run());  // left from page 2
  EXPECT_TRUE(rig.help.LeaveHelp);
  EXPECT_TRUE(all_closed());
  const std::vector<int> handles = {rig.help.HelpBackdrop, rig.help.HelpWindow,
                                    rig.help.KeypadWindow};
  EXPECT_NE(handles[0], 0);
  EXPECT_NE(handles[1], 0);
  EXPECT_NE(handles[2], 0);
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_NE(handles[1], handles[2]);
  EXPECT_NE(handles[0], handles[2]);

  ASSERT_TRUE(rig.run());  // left from page 1
  EXPECT_FALSE(rig.help.LeaveHelp);
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(std::vector<int>({rig.help.HelpBackdrop, rig.help.HelpWindow, rig.help.KeypadWindow}),
            handles);
}

// The backdrop covers the whole screen even when the caller left the 8 x 8 set current.
TEST(HelpVisits, CoverTheScreenWhateverSetWasCurrent) {
  HelpRig rig("shot one\n", NumberToWords);
  rig.kit.select_charset(tk::kBuiltInSet);
  EXPECT_FALSE(rig.run());
  const pc::Shot& one = rig.shot("one");
  expect_help_frame(one);
  // Light grey in the corners of the screen, black nowhere.
  EXPECT_EQ(one.pixels[0], 7);
  EXPECT_EQ(one.pixels[pc::kScreenWidth * pc::kScreenHeight - 1], 7);
  for (const std::uint8_t colour : one.pixels) ASSERT_NE(colour, 0);
}

// A mode the help has no text for shows the empty group rather than texts from past the
// tables: the notes, the keypad table and the buttons still stand.
TEST(HelpUnknownMode, ShowsEmptyTexts) {
  for (const int mode : {0, 3, -1}) {
    HelpRig rig("shot one\nkey PageDown\nshot two\n", mode);
    EXPECT_FALSE(rig.run());
    const pc::Shot& one = rig.shot("one");
    for (int row = 0; row < 16; ++row)
      EXPECT_EQ(cells(one, kInteriorLeft, kInteriorTop + row, 72), std::string(72, ' '));
    expect_lines(one, kInteriorLeft, kInteriorTop, kPageOneRest);
    const pc::Shot& two = rig.shot("two");
    expect_lines(two, kInteriorLeft, kInteriorTop, kPageTwoTable);
    for (int row = 1; row <= 9; ++row)
      EXPECT_EQ(cells(two, kKeypadLeft + 1, kKeypadTop + row, 35), std::string(35, ' '));
  }
}

}  // namespace
