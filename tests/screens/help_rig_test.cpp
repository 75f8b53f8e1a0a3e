// The help driven directly, as the work screen calls it, in a program started up but not run,
// for what the whole program does not show (window handles, a mode without texts).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless.hpp"
#include "screens/help.hpp"
#include "screens/resources.hpp"
#include "tests/screens/help_screen.hpp"
#include "tests/support/session.hpp"

namespace {

using namespace helptest;

// The program started up, then its help shown by itself.
struct HelpRig {
  HelpRig(const std::string& script, int mode)
      : session(script), kit(session.program().toolkit), help(session.program().help) {
    session.program().start_up();
    // The work screen leaves its bold set current when it calls help.
    tk::must(kit.select_charset(ks::BoldSet));
    session.program().session.ConversionMode = static_cast<ks::Mode>(mode);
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

  const pc::Shot& shot(const std::string& name) const { return session.backend.shots().at(name); }

  ks::testing::Session session;
  tk::Toolkit& kit;
  ks::HelpScreens& help;
};

// Every visit opens the same three windows and closes them all again, from either page.
TEST(HelpVisits, ReuseTheirWindowsAndCloseThemAll) {
  HelpRig rig("key PageDown\nkey Esc\nkey Esc\n", NumberToWords);
  const auto all_closed = [&rig] {
    return !rig.kit.window_open(rig.help.handles().HelpBackdrop) &&
           !rig.kit.window_open(rig.help.handles().HelpWindow) &&
           !rig.kit.window_open(rig.help.handles().KeypadWindow);
  };
  ASSERT_TRUE(rig.run());  // left from page 2
  EXPECT_TRUE(rig.help.LeaveHelp);
  EXPECT_TRUE(all_closed());
  const std::vector<int> handles = {rig.help.handles().HelpBackdrop, rig.help.handles().HelpWindow,
                                    rig.help.handles().KeypadWindow};
  EXPECT_NE(handles[0], 0);
  EXPECT_NE(handles[1], 0);
  EXPECT_NE(handles[2], 0);
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_NE(handles[1], handles[2]);
  EXPECT_NE(handles[0], handles[2]);

  ASSERT_TRUE(rig.run());  // left from page 1
  EXPECT_FALSE(rig.help.LeaveHelp);
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(std::vector<int>({rig.help.handles().HelpBackdrop, rig.help.handles().HelpWindow,
                              rig.help.handles().KeypadWindow}),
            handles);
}

// The backdrop covers the whole screen even when the caller left the 8 x 8 set current.
TEST(HelpVisits, CoverTheScreenWhateverSetWasCurrent) {
  HelpRig rig("shot one\n", NumberToWords);
  tk::must(rig.kit.select_charset(tk::kBuiltInSet));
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
  for (const int mode : {0, 4, -1}) {
    HelpRig rig("shot one\nkey PageDown\nshot two\n", mode);
    EXPECT_FALSE(rig.run());
    const pc::Shot& one = rig.shot("one");
    for (int row = 0; row < 16; ++row)
      EXPECT_EQ(cells(one, k8x14, kInteriorLeft, kInteriorTop + row, 72), std::string(72, ' '));
    expect_lines(one, kInteriorLeft, kInteriorTop, kPageOneRest);
    const pc::Shot& two = rig.shot("two");
    expect_lines(two, kInteriorLeft, kInteriorTop, kPageTwoTable);
    for (int row = 1; row <= 9; ++row)
      EXPECT_EQ(cells(two, k8x14, kKeypadLeft + 1, kKeypadTop + row, 35), std::string(35, ' '));
  }
}

}  // namespace
