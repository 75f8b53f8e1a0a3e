// The work screen, run headless: the screen in each mode, the entry field's two pictures, the
// command loop's event table, and what stays the same through a command.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "app/program.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

constexpr const char* kNumberMode = "key Enter\n";
constexpr const char* kWordMode = "key Down\nkey Enter\n";

std::string field(const pc::Shot& shot) {
  return cells(shot, k8x14, 12, 4, 25);
}

struct EmptyCase {
  const char* name;
  const char* choose;
  const char* field;
  const char* title;
};
void PrintTo(const EmptyCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptyWorkScreen : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyWorkScreen, ShowsFrameButtonsFieldAndBlankResults) {
  const EmptyCase& c = GetParam();
  const auto run = run_script(std::string(c.choose) + "shot work\n");
  ASSERT_EQ(run.status, 0);
  const pc::Shot& shot = run.shots.at("work");
  EXPECT_NE(row(shot, k8x14, 1).find(" KEYPADSPELL "), std::string::npos) << row(shot, k8x14, 1);
  EXPECT_EQ(field(shot), c.field);
  EXPECT_EQ(cells(shot, k8x14, 65, 6, 12), " print [F4] ");
  EXPECT_EQ(cells(shot, k8x14, 65, 11, 11), " save [F5] ");
  EXPECT_EQ(cells(shot, k8x14, 65, 16, 11), " help [F1] ");
  EXPECT_EQ(cells(shot, k8x14, 65, 21, 12), " exit [F10] ");
  EXPECT_TRUE(title_has(shot, c.title)) << results_title_line(shot);
  EXPECT_EQ(cells(shot, k8x8, 36, 40, 22), "Press PageUp or PageDn");
  for (int line = 13; line <= 39; ++line)
    EXPECT_EQ(cells(shot, k8x8, 5, line, 55), std::string(55, ' ')) << "line " << line;
  EXPECT_TRUE(icon_at(shot, 368, 39));
  EXPECT_TRUE(matches_golden(shot, std::string("screens/work_empty_") + c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EmptyWorkScreen,
    ::testing::Values(EmptyCase{"number", kNumberMode, "Telephone Number: _______",
                                " Telephone Number:          0 WORDS  page 1 "},
                      EmptyCase{"word", kWordMode, "            Word: _______",
                                " Word:          0 NUMBERS  page 1 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkScreen, WordToNumberOfHaircut) {
  const auto run = run_script(std::string(kWordMode) + "type haircut\nkey Enter\nshot result\n");
  ASSERT_EQ(run.status, 0);
  const pc::Shot& shot = run.shots.at("result");
  // Lower-case letters are stored and shown as capitals.
  EXPECT_EQ(field(shot), "            Word: HAIRCUT");
  EXPECT_TRUE(title_has(shot, " Word: HAIRCUT  1 NUMBERS  page 1 ")) << results_title_line(shot);
  EXPECT_EQ(result_at(shot, 1, 0), "4247288");
  EXPECT_EQ(cells(shot, k8x8, 5, 13, 55), " 4247288" + std::string(47, ' '));
  EXPECT_TRUE(matches_golden(shot, "screens/word_haircut"));
}

TEST(WorkScreen, NumberModeRefusesALetterWithTheClick) {
  const std::string start = std::string(kNumberMode) + "type 42";
  const auto plain = run_script(start + "7\nshot field\n");
  const auto refused = run_script(start + "a7\nshot field\n");
  EXPECT_EQ(field(refused.shots.at("field")), "Telephone Number: 427____");
  EXPECT_EQ(refused.shots.at("field").pixels, plain.shots.at("field").pixels);
  EXPECT_EQ(refused.clicks(), plain.clicks() + 1);
}

struct BlankCase {
  const char* name;
  const char* choose;
  const char* title;
};
void PrintTo(const BlankCase& c, std::ostream* os) {
  *os << c.name;
}

class UntouchedEntry : public ::testing::TestWithParam<BlankCase> {};

TEST_P(UntouchedEntry, ConvertsSevenBlanks) {
  const BlankCase& c = GetParam();
  const auto run = run_script(std::string(c.choose) + "key Enter\nshot result\n");
  ASSERT_EQ(run.status, 0);
  const pc::Shot& shot = run.shots.at("result");
  EXPECT_TRUE(title_has(shot, c.title)) << results_title_line(shot);
  EXPECT_EQ(cells(shot, k8x8, 5, 13, 55), std::string(55, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UntouchedEntry,
    ::testing::Values(BlankCase{"number", kNumberMode,
                                " Telephone Number:          1 WORDS  page 1 "},
                      BlankCase{"word", kWordMode, " Word:          1 NUMBERS  page 1 "}),
    [](const auto& info) { return std::string(info.param.name); });

// The work screen on page 3 of 4247288, a command, and the screen again.
constexpr const char* kOnPage3 =
    "key Enter\ntype 4247288\nkey Enter\nkey PageDown 2\nshot before\n";

constexpr std::size_t kAnyClicks = static_cast<std::size_t>(-1);  // help's clicks are its own

struct CommandCase {
  const char* name;
  const char* keys;
  int prints, saves;
  std::size_t clicks;  // more than the same run without the command
};
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class Command : public ::testing::TestWithParam<CommandCase> {};

// Print and save are replaced by recorders; help is the program's own (it is left with Esc).
TEST_P(Command, ClicksRunsAndDrawsTheSamePageAgain) {
  const CommandCase& c = GetParam();
  int prints = 0, saves = 0;
  std::size_t clicks_at_command = 0;  // the clicks sounded when the command began
  SessionOptions options;
  options.prepare = [&](Program& program) {
    const auto clicks_now = [&program] {
      ks::testing::Run sounded;
      sounded.tones = program.machine.speaker.log();
      return sounded.clicks();
    };
    program.work_screen.print_list = [&, clicks_now] {
      ++prints;
      clicks_at_command = clicks_now();
    };
    program.work_screen.save_list = [&, clicks_now] {
      ++saves;
      clicks_at_command = clicks_now();
    };
  };
  const auto baseline = run_script(kOnPage3, options);
  const auto run = run_script(std::string(kOnPage3) + c.keys + "\nshot after\n", options);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(prints, c.prints);
  EXPECT_EQ(saves, c.saves);
  if (c.clicks != kAnyClicks) {
    EXPECT_EQ(run.clicks(), baseline.clicks() + c.clicks);
    // Every click of the command sounds before it runs.
    if (prints + saves > 0) {
      EXPECT_EQ(clicks_at_command, run.clicks());
    }
  }
  const pc::Shot& before = run.shots.at("before");
  const pc::Shot& after = run.shots.at("after");
  EXPECT_TRUE(title_has(after, " Telephone Number: 4247288  2187 WORDS  page 3 "))
      << results_title_line(after);
  EXPECT_EQ(field(after), "Telephone Number: 4247288");
  EXPECT_EQ(after.pixels, before.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    EventTable, Command,
    ::testing::Values(
        // As keys, F4 and F5 click once themselves and once more as the button's command.
        CommandCase{"F4", "key F4", 1, 0, 2}, CommandCase{"F5", "key F5", 0, 1, 2},
        // Tab from the entry field wraps round to item 1.
        CommandCase{"PrintButton", "key Tab\nkey Enter", 1, 0, 1},
        CommandCase{"SaveButton", "key Tab 2\nkey Space", 0, 1, 1},
        CommandCase{"PrintButtonClicked", "click 560 77", 1, 0, 1},
        CommandCase{"F1", "key F1\nkey Esc", 0, 0, kAnyClicks},
        CommandCase{"HelpButton", "key ShiftTab 2\nkey Enter\nkey Esc", 0, 0, kAnyClicks},
        // Keys without a meaning here draw nothing and sound nothing.
        CommandCase{"Esc", "key Esc", 0, 0, 0},
        CommandCase{"OtherKeys", "key F2\nkey F9\nkey F12", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// PageDirection, which decides the direction in which the next page drawing blanks the window,
// follows the last page key even where the page cannot turn.
TEST(WorkScreen, PageDirectionFollowsTheLastPageKey) {
  struct Case {
    const char* keys;
    int direction;
  };
  for (const Case& c : {Case{"key PageUp", 1}, Case{"key PageDown\nkey PageUp", 1},
                        Case{"key PageUp\nkey PageDown", 0}, Case{"key PageDown 30", 0}}) {
    int seen = -1;
    SessionOptions options;
    options.prepare = [&](Program& program) {
      program.work_screen.print_list = [&] { seen = program.session.pages.PageDirection; };
    };
    const auto run = run_script(
        std::string("key Enter\ntype 4247288\nkey Enter\n") + c.keys + "\nkey F4\n", options);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(seen, c.direction) << c.keys;
  }
}

TEST(WorkScreen, ExitButtonAndF10ReturnToTheMenu) {
  for (const char* keys : {"key F10", "key ShiftTab\nkey Enter"}) {
    const auto run = run_script(std::string(kOnPage3) + keys + "\nshot menu\n");
    ASSERT_EQ(run.status, 0);
    const pc::Shot& menu = run.shots.at("menu");
    EXPECT_EQ(cells(menu, k8x14, 23, 17, 31), "convert a phone number to words") << keys;
    EXPECT_EQ(cell_background(menu, 27, 10), 15) << keys;  // the bar on NUMBER TO WORD MODE
  }
}

TEST(WorkScreen, ProcessingWindow) {
  // The window stands only while a conversion runs, between two waits for input: it is drawn
  // here by itself on the work screen of a program built for the test.
  Session s;
  Program& program = s.program();
  program.start_up();
  program.session.ConversionMode = Mode::NumberToWords;
  // As after the user has typed 4247288 and pressed Enter.
  std::memcpy(program.engine.EntryFieldText.data() + 18, "4247288", 7);
  program.engine.set_entry("4247288");
  program.work_screen.draw_work_screen();
  program.work_screen.refresh_page();
  program.work_screen.show_processing_window();
  const pc::Shot shot = shot_of(s.machine);
  EXPECT_EQ(cells(shot, k8x14, 31, 13, 18), " Processing . . . ");
  EXPECT_EQ(
      cells(shot, k8x14, 25, 12, 30), "\u2554" + [] {
        std::string s;
        for (int i = 0; i < 28; ++i) s += "\u2550";
        return s;
      }() + "\u2557");
  EXPECT_TRUE(matches_golden(shot, "screens/processing"));
}

}  // namespace
}  // namespace ks::testing

namespace ks::testing {
namespace {

// The script the real-window run plays too: its headless shots are the goldens looked at here.
TEST(MainPath, MenuNumberPagesAndBack) {
  std::ifstream file(std::string(KEYPADSPELL_SCREENS_SCRIPTS) + "/main_path.txt");
  std::stringstream script;
  script << file.rdbuf();
  ASSERT_FALSE(script.str().empty());
  const auto run = run_script(script.str());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Normal Termination - - have a nice day!"), std::string::npos);
  for (const char* name : {"menu_start", "work_empty_number", "page1_4247288"})
    EXPECT_TRUE(matches_golden(run.shots.at(name), std::string("screens/") + name)) << name;
  EXPECT_TRUE(
      title_has(run.shots.at("page2_4247288"), " Telephone Number: 4247288  2187 WORDS  page 2 "));
  EXPECT_EQ(run.shots.at("menu_again").pixels, run.shots.at("menu_start").pixels);
}

}  // namespace
}  // namespace ks::testing
