// The main menu, run headless: the light bar, the descriptions that follow it, the way out, and
// the menu drawn again after a visit to the work screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "screens/main_menu.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kGreen = 2;

// The entry on which the light bar stands: entries 1 to 4 are on rows 10 to 13, whose first
// interior cell (27, row) shows the bar's white ground or the box's green.
int lit_entry(const pc::Shot& shot) {
  int lit = 0;
  for (int entry = 1; entry <= 4; ++entry) {
    const std::uint8_t ground = cell_background(shot, 27, 9 + entry);
    EXPECT_TRUE(ground == kWhite || ground == kGreen) << "entry " << entry;
    if (ground == kWhite) {
      EXPECT_EQ(lit, 0) << "two entries lit";
      lit = entry;
    }
  }
  return lit;
}

std::string description(const pc::Shot& shot) {
  return cells(shot, k8x14, 23, 17, 31);
}

TEST(MainMenu, AtStart) {
  const auto run = run_script("shot menu\n");
  ASSERT_EQ(run.status, 0);
  const pc::Shot& shot = run.shots.at("menu");
  EXPECT_EQ(lit_entry(shot), 1);
  EXPECT_EQ(description(shot), "convert a phone number to words");
  EXPECT_NE(row(shot, k8x14, 5).find(" KEYPADSPELL "), std::string::npos) << row(shot, k8x14, 5);
  EXPECT_NE(row(shot, k8x14, 9).find("MENU"), std::string::npos) << row(shot, k8x14, 9);
  // Each entry from the left of its row, padded to the box's 24 interior cells; the empty
  // entry is a double line across the row.
  for (std::size_t entry = 1; entry <= 4; ++entry) {
    std::string expected(MenuEntries[entry]);
    if (entry == 3) {
      expected.clear();
      for (int i = 0; i < 24; ++i) expected += "\u2550";
    }
    expected.resize(std::max<std::size_t>(expected.size(), 24), ' ');
    EXPECT_EQ(cells(shot, k8x14, 27, 9 + static_cast<int>(entry), 24), expected) << entry;
  }
  EXPECT_TRUE(icon_at(shot, 160, 136));
  EXPECT_TRUE(matches_golden(shot, "screens/menu_start"));
}

struct BarCase {
  const char* name;
  const char* keys;
  int lit;
};
void PrintTo(const BarCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(MenuBar, MovesAndDescribes) {
  const BarCase& c = GetParam();
  const auto run = run_script(std::string(c.keys) + "\nshot menu\n");
  ASSERT_EQ(run.status, 0);
  const pc::Shot& shot = run.shots.at("menu");
  EXPECT_EQ(lit_entry(shot), c.lit);
  EXPECT_EQ(description(shot), MenuDescriptions[static_cast<std::size_t>(c.lit)]);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuBar,
                         ::testing::Values(BarCase{"Down", "key Down", 2},
                                           BarCase{"DownSkipsTheSeparator", "key Down 2", 4},
                                           BarCase{"DownOnExitWraps", "key Down 3", 1},
                                           BarCase{"UpWrapsToExit", "key Up", 4},
                                           BarCase{"UpFromExitSkipsTheSeparator", "key Up 2", 2},
                                           BarCase{"LetterMovesWithoutChoosing", "key e", 4},
                                           BarCase{"CapitalLetter", "key W", 2},
                                           BarCase{"EndAndHome", "key End\nkey Home", 1},
                                           BarCase{"BackAndForth", "key Down\nkey Down\nkey Up",
                                                   2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenu, KeysWithoutMeaningDrawNothing) {
  const auto run =
      run_script("shot before\nkey Esc\nkey Space\nkey Tab\nkey F1\nkey F4\nkey F10\nshot after\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.shots.at("before").pixels, run.shots.at("after").pixels);
}

TEST(MainMenu, ExitEndsTheProgramNormally) {
  const auto run = run_script("key e\nkey Enter\nshot never\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Normal Termination - - have a nice day!"), std::string::npos);
  // The program ended at the choice: no wait for input followed it.
  EXPECT_EQ(run.shots.count("never"), 0U);
}

TEST(MainMenu, AfterWordModeTheBarStaysOnIt) {
  const auto run = run_script(
      "key Down\nkey Enter\ntype haircut\nkey Enter\nkey F10\nshot menu\n"
      // Chosen again, the mode starts from an empty field and no results.
      "key Enter\nshot fresh\nkey F10\nkey Up\nkey Enter\nshot other\n");
  ASSERT_EQ(run.status, 0);
  const pc::Shot& menu = run.shots.at("menu");
  EXPECT_EQ(lit_entry(menu), 2);
  EXPECT_EQ(description(menu), "convert a word to phone number ");
  EXPECT_TRUE(matches_golden(menu, "screens/menu_after_word_mode"));

  const pc::Shot& fresh = run.shots.at("fresh");
  EXPECT_EQ(cells(fresh, k8x14, 12, 4, 25), "            Word: _______");
  EXPECT_NE(results_title_line(fresh).find(" Word:          0 NUMBERS  page 1 "), std::string::npos)
      << results_title_line(fresh);
  const pc::Shot& other = run.shots.at("other");
  EXPECT_EQ(cells(other, k8x14, 12, 4, 25), "Telephone Number: _______");
  EXPECT_NE(results_title_line(other).find(" Telephone Number:          0 WORDS  page 1 "),
            std::string::npos)
      << results_title_line(other);
}

// With --words the separator row is a third mode, reached and chosen as the others are.
TEST(MainMenu, WithWordsTheSeparatorRowIsSpellingMode) {
  const Dictionary words(ModernKeypad, "painter\n");
  SessionOptions o;
  o.spelling_dictionary = &words;
  struct Case {
    const char* keys;
    int lit;
  };
  for (const Case& c : {Case{"key s", 3}, Case{"key Down 2", 3}, Case{"key Down 3", 4},
                        Case{"key Up 2", 3}, Case{"key S\nkey Up", 2}}) {
    const auto run = run_script(std::string(c.keys) + "\nshot menu\n", o);
    const pc::Shot& shot = run.shots.at("menu");
    EXPECT_EQ(lit_entry(shot), c.lit) << c.keys;
    EXPECT_EQ(description(shot), c.lit == 3 ? std::string(SpellingMenuDescription)
                                            : MenuDescriptions[static_cast<std::size_t>(c.lit)])
        << c.keys;
    if (c.lit == 3) {
      EXPECT_TRUE(matches_golden(shot, "screens/menu_spelling"));
    }
  }
  // A click on the entry chooses it; the work screen asks for a number.
  const auto run = run_script("click 236 161\nshot work\n", o);
  EXPECT_EQ(cells(run.shots.at("work"), k8x14, 12, 4, 31), "Number: _______________________");
  // Without --words the row stays the separator, and S moves nothing.
  EXPECT_EQ(lit_entry(run_script("key s\nshot menu\n").shots.at("menu")), 1);
}

}  // namespace
}  // namespace ks::testing
