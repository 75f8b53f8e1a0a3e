// The help pages in the whole program, reached from the work screen with F1.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/screens/help_screen.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/session.hpp"

namespace {

using namespace helptest;

// From the start to the work screen of a mode with a result shown; the number's results are
// turned to their second page.
std::string work_screen(int mode) {
  return mode == NumberToWords ? "key Enter\ntype 4247288\nkey Enter\nkey PageDown\n"
                               : "key Down\nkey Enter\ntype HAIRCUT\nkey Enter\n";
}

struct Mode {
  const char* name;
  int mode;
  const std::vector<Line>& intro;
  const std::vector<Line>& keypad;
};

void PrintTo(const Mode& m, std::ostream* os) {
  *os << m.name;
}

class HelpPages : public ::testing::TestWithParam<Mode> {};

// Both pages as they first appear, in each mode: their texts where they belong, and the picture.
TEST_P(HelpPages, ShowTheTextsOfTheModeOnBothPages) {
  const Mode& m = GetParam();
  const ks::testing::Run run =
      ks::testing::run_script(work_screen(m.mode) + "key F1\nshot one\nkey PageDown\nshot two\n");

  const pc::Shot& one = run.shots.at("one");
  expect_help_frame(one);
  expect_lines(one, kInteriorLeft, kInteriorTop, m.intro);
  expect_lines(one, kInteriorLeft, kInteriorTop, kPageOneRest);
  EXPECT_TRUE(ks::testing::matches_golden(one, std::string("help/page1_") + m.name));

  const pc::Shot& two = run.shots.at("two");
  expect_help_frame(two);
  expect_lines(two, kInteriorLeft, kInteriorTop, kPageTwoTable);
  expect_lines(two, kKeypadLeft, kKeypadTop, m.keypad);
  EXPECT_TRUE(ks::testing::matches_golden(two, std::string("help/page2_") + m.name));
}

INSTANTIATE_TEST_SUITE_P(Modes, HelpPages,
                         ::testing::Values(Mode{"number_to_words", NumberToWords,
                                                kIntroNumberToWords, kKeypadNumberToWords},
                                           Mode{"word_to_number", WordToNumber, kIntroWordToNumber,
                                                kKeypadWordToNumber}),
                         [](const auto& info) { return std::string(info.param.name); });

// Page 1 drawn again after page 2 is the page first shown, pixel for pixel: nothing of the
// keypad window, its shadow or the narrower " page up " button is left over.
TEST(HelpPagesAgain, PageOneAfterPageTwoIsAsFirstShown) {
  const ks::testing::Run run = ks::testing::run_script(
      work_screen(WordToNumber) + "key F1\nshot first\nkey PageDown\nkey PageUp\nshot again\n");
  EXPECT_TRUE(run.shots.at("first").pixels == run.shots.at("again").pixels);
}

enum class Ends { PageOne, PageTwo, WorkScreen };

const char* name_of(Ends e) {
  return e == Ends::PageOne ? "help page 1" : e == Ends::PageTwo ? "help page 2" : "work screen";
}

// The middle of the buttons' labels: " escape " on both pages at screen row 20, columns 41 to
// 48; " page down " and " page up " from column 60.
constexpr const char* kClickEscape = "click 356 277";
constexpr const char* kClickTurn = "click 520 277";

struct Case {
  std::vector<std::string> script;  // lines after F1 on the work screen
  Ends ends;
  std::size_t clicks;  // sounded in help
  int mode = NumberToWords;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "mode " << c.mode << " [";
  for (const std::string& line : c.script) *os << " " << line << ";";
  *os << " ] ends on " << name_of(c.ends) << " after " << c.clicks << " clicks";
}

// The clicks of reaching help: the menu's choice, the conversion and F1 itself.
std::size_t clicks_to_help(int mode) {
  return ks::testing::run_script(work_screen(mode) + "key F1\n").clicks();
}

class HelpStates : public ::testing::TestWithParam<Case> {};

TEST_P(HelpStates, EndWhereTheyShouldWithAClickForEachChange) {
  const Case& c = GetParam();
  std::string script = work_screen(c.mode) + "shot before\nkey F1\n";
  for (const std::string& line : c.script) script += line + "\n";
  script += "shot end\n";
  const ks::testing::Run run = ks::testing::run_script(script);
  const pc::Shot& end = run.shots.at("end");

  const std::string buttons = cells(end, k8x14, 59, 20, 13);
  Ends ends = Ends::WorkScreen;
  if (buttons == "║ page down ║") ends = Ends::PageOne;
  if (buttons.starts_with("║ page up ║")) ends = Ends::PageTwo;
  EXPECT_EQ(name_of(ends), name_of(c.ends));
  EXPECT_EQ(run.clicks() - clicks_to_help(c.mode), c.clicks);

  if (ends == Ends::WorkScreen) {
    // Drawn again with the same entry and the same page of results as before help.
    const pc::Shot& before = run.shots.at("before");
    EXPECT_EQ(ks::testing::lines(end, k8x14), ks::testing::lines(before, k8x14));
    EXPECT_EQ(ks::testing::lines(end, ks::testing::k8x8),
              ks::testing::lines(before, ks::testing::k8x8));
    EXPECT_TRUE(end.pixels == before.pixels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HelpStates,
    ::testing::Values(Case{{}, Ends::PageOne, 0},
                      // Turning with the keys, back and forth in the same window.
                      Case{{"key PageDown"}, Ends::PageTwo, 1},
                      Case{{"key PageDown", "key PageUp"}, Ends::PageOne, 2},
                      Case{{"key PageDown", "key PageUp", "key PageDown"}, Ends::PageTwo, 3},
                      // A turn the other way only clicks.
                      Case{{"key PageUp"}, Ends::PageOne, 1},
                      Case{{"key PageDown", "key PageDown"}, Ends::PageTwo, 2},
                      // Esc leaves from either page, from page 2 without passing page 1.
                      Case{{"key Esc"}, Ends::WorkScreen, 1},
                      Case{{"key PageDown", "key Esc"}, Ends::WorkScreen, 2},
                      Case{{"key PageDown", "key PageUp", "key Esc"}, Ends::WorkScreen, 3},
                      Case{{"key Esc"}, Ends::WorkScreen, 1, WordToNumber},
                      Case{{"key PageDown", "key Esc"}, Ends::WorkScreen, 2, WordToNumber},
                      // The first focus: " page down " on page 1, " escape " on page 2.
                      Case{{"key Enter"}, Ends::PageTwo, 1},
                      Case{{"key Enter", "key Enter"}, Ends::WorkScreen, 2},
                      Case{{"key Space"}, Ends::PageTwo, 1},
                      // Tab and Shift+Tab move the focus without a sound.
                      Case{{"key Tab", "key Enter"}, Ends::WorkScreen, 1},
                      Case{{"key Tab", "key Tab", "key Enter"}, Ends::PageTwo, 1},
                      Case{{"key ShiftTab", "key Enter"}, Ends::WorkScreen, 1},
                      Case{{"key PageDown", "key Tab", "key Enter"}, Ends::PageOne, 2},
                      // Other keys click and change nothing, F1 included.
                      Case{{"key a"}, Ends::PageOne, 1},
                      Case{{"key F1", "key Z"}, Ends::PageOne, 2},
                      Case{{"key PageDown", "key F1", "key 7"}, Ends::PageTwo, 3},
                      Case{{"key F10", "key Enter"}, Ends::PageTwo, 2},
                      // The buttons under the mouse, and clicks beside them that do nothing.
                      Case{{kClickTurn}, Ends::PageTwo, 1},
                      Case{{kClickEscape}, Ends::WorkScreen, 1},
                      Case{{kClickTurn, kClickTurn}, Ends::PageOne, 2},
                      Case{{kClickTurn, kClickEscape}, Ends::WorkScreen, 2},
                      Case{{"click 100 100", "click 500 120"}, Ends::PageOne, 0},
                      Case{{"key PageDown", "click 100 100"}, Ends::PageTwo, 1}));

}  // namespace
