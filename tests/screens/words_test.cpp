// The result pages with --words, headless: the results that read as dictionary words stand in
// their own colour, and F6 jumps to the next page that holds one, round to the first.

#include <gtest/gtest.h>

#include <set>

#include "tests/screens/screen_reading.hpp"
#include "tests/support/golden.hpp"

namespace ks::testing {
namespace {

// The colours drawn in the seven cells of the result at (column, line) of the results window,
// the window's blue excepted.
std::set<int> result_colours(const pc::Shot& shot, Place place) {
  std::set<int> colours;
  const int x0 = (5 + place.column - 1) * 8, y0 = (13 + place.line - 1) * 8;
  for (int y = y0; y < y0 + 8; ++y)
    for (int x = x0; x < x0 + 7 * 8; ++x)
      if (pixel(shot, x, y) != 1) colours.insert(pixel(shot, x, y));
  return colours;
}

std::string page_of(const pc::Shot& shot) {
  const std::string title = results_title_line(shot);
  const std::size_t at = title.find("page ");
  return title.substr(at + 5, title.find(' ', at + 5) - at - 5);
}

// Results 1 (page 1), 940 (page 12) and 2187 (page 27) of 4247288 are words here.
const Dictionary kWords(ClassicKeypad, "gagpatt\nhaircut\nicisCVV\nzzz\n");

TEST(WordsOnThePages, MarkedResultsStandInTheirOwnColourAndF6JumpsToThem) {
  RunOptions o;
  o.dictionary = &kWords;
  const auto run = run_script(
      "key Enter\ntype 4247288\nkey Enter\nshot p1\n"
      "key F6\nshot jump1\nkey F6\nshot jump2\nkey F6\nshot jump3\n"
      "key PageDown\nkey F6\nshot jump4\n"
      "key F10\nkey Up\nkey Enter\n",
      o);
  ASSERT_EQ(run.status, 0);
  const pc::Shot& p1 = run.shots.at("p1");
  EXPECT_EQ(result_colours(p1, place_of(1)), std::set<int>{0xA});  // GAGPATT: light green
  EXPECT_EQ(result_colours(p1, place_of(2)), std::set<int>{0xE});  // GAGPATU: yellow
  EXPECT_EQ(page_of(run.shots.at("jump1")), "12");
  EXPECT_EQ(result_at(run.shots.at("jump1"), 28, 4), "HAIRCUT");
  EXPECT_EQ(result_colours(run.shots.at("jump1"), place_of(16)), std::set<int>{0xA});
  EXPECT_EQ(page_of(run.shots.at("jump2")), "27");
  EXPECT_EQ(page_of(run.shots.at("jump3")), "1");   // round to the first
  EXPECT_EQ(page_of(run.shots.at("jump4")), "12");  // from page 2, the next one after it
  EXPECT_TRUE(matches_golden(run.shots.at("jump1"), "screens/words_page12"));
  // The title and the hint line are as without --words.
  EXPECT_NE(results_title_line(run.shots.at("jump1"))
                .find(" Telephone Number: 4247288  2187 WORDS  page 12 "),
            std::string::npos);
  EXPECT_EQ(cells(run.shots.at("jump1"), 8, 36, 40, 22), "Press PageUp or PageDn");
}

TEST(WordsOnThePages, F6ClicksWhenNoPageHoldsAWordAndDoesNothingWithoutWords) {
  RunOptions o;
  o.dictionary = &kWords;
  const std::string script =
      "key Enter\ntype 2222222\nkey Enter\nkey PageDown\nshot before\nkey F6\nshot after\n";
  const auto with = run_script(script, o);
  const auto without = run_script(script);
  // The clicks of the menu choice and the entry, and one more for F6 where words are marked.
  EXPECT_EQ(with.clicks(), without.clicks() + 1);
  EXPECT_EQ(page_of(with.shots.at("after")), "2");
  EXPECT_EQ(with.shots.at("after").pixels, without.shots.at("after").pixels);
  EXPECT_EQ(without.shots.at("before").pixels, without.shots.at("after").pixels);
}

}  // namespace
}  // namespace ks::testing
