// The result pages, run headless: the 84-result layout, the title, the page count and the page
// turns at either end.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

// The results the engine gives for an entry, in order (slot 1 first).
std::vector<std::string> expected_results(const std::string& entry, bool words) {
  Engine engine;
  engine.set_entry(entry);
  if (words)
    engine.number_to_words();
  else
    engine.word_to_number();
  std::vector<std::string> list;
  for (int i = 1; i <= engine.results.count; ++i) list.emplace_back(engine.results.text(i));
  return list;
}

// Every cell of the results window: the page's results at their places, blanks elsewhere.
void expect_page(const pc::Shot& shot, const std::vector<std::string>& results, int page) {
  std::vector<std::string> lines(27, std::string(55, ' '));
  for (int k = 1; k <= 84; ++k) {
    const std::size_t n = static_cast<std::size_t>((page - 1) * 84 + k);
    if (n > results.size()) break;
    const Place at = place_of(k);
    lines[static_cast<std::size_t>(at.line)].replace(static_cast<std::size_t>(at.column), 7,
                                                     results[n - 1]);
  }
  for (int line = 0; line < 27; ++line)
    EXPECT_EQ(cells(shot, k8x8, 5, 13 + line, 55), lines[static_cast<std::size_t>(line)])
        << "page " << page << ", line " << line;
}

TEST(ResultPages, PagesOf4247288) {
  const auto run = run_script(
      "key Enter\ntype 4247288\nkey Enter\nshot page1\n"
      "key PageDown 11\nshot page12\n"
      "key PageDown 15\nshot page27\n"
      // PageDown on the last page and PageUp on the first leave the page as it is.
      "key PageDown\nshot page27_again\n"
      "key PageUp 26\nshot page1_again\nkey PageUp\nshot page1_once_more\n");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> results = expected_results("4247288", true);
  ASSERT_EQ(results.size(), 2187U);

  const pc::Shot& page1 = run.shots.at("page1");
  EXPECT_TRUE(title_has(page1, "\u2561  Telephone Number: 4247288  2187 WORDS  page 1  \u255E"))
      << results_title_line(page1);
  EXPECT_EQ(result_at(page1, 1, 0), "GAGPATT");
  expect_page(page1, results, 1);
  EXPECT_EQ(cells(page1, k8x14, 12, 4, 25), "Telephone Number: 4247288");
  EXPECT_TRUE(matches_golden(page1, "screens/page1_4247288"));

  const pc::Shot& page12 = run.shots.at("page12");
  EXPECT_TRUE(title_has(page12, " Telephone Number: 4247288  2187 WORDS  page 12 "))
      << results_title_line(page12);
  EXPECT_EQ(result_at(page12, 28, 4), "HAIRCUT");  // result 940, the 16th on the page
  expect_page(page12, results, 12);
  EXPECT_TRUE(matches_golden(page12, "screens/page12_4247288"));

  const pc::Shot& page27 = run.shots.at("page27");
  EXPECT_TRUE(title_has(page27, " Telephone Number: 4247288  2187 WORDS  page 27 "))
      << results_title_line(page27);
  expect_page(page27, results, 27);  // results 2185 to 2187 on line 0, the rest blank
  EXPECT_EQ(result_at(page27, 19, 0), results[2186]);
  EXPECT_TRUE(matches_golden(page27, "screens/page27_4247288"));

  EXPECT_EQ(run.shots.at("page27_again").pixels, page27.pixels);
  expect_page(run.shots.at("page1_again"), results, 1);
  EXPECT_EQ(run.shots.at("page1_once_more").pixels, run.shots.at("page1_again").pixels);
}

TEST(ResultPages, ANewEntryAfterPagingShowsPage1) {
  const auto run = run_script(
      "key Enter\ntype 4247288\nkey Enter\nkey PageDown 9\nshot page10\n"
      "key Home\ntype 2345678\nkey Enter\nshot new\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(title_has(run.shots.at("page10"), " 4247288  2187 WORDS  page 10 "));
  const pc::Shot& shot = run.shots.at("new");
  EXPECT_TRUE(title_has(shot, " Telephone Number: 2345678  2187 WORDS  page 1 "))
      << results_title_line(shot);
  expect_page(shot, expected_results("2345678", true), 1);
}

struct CountCase {
  const char* entry;
  std::size_t count;
  int pages;
};
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.entry;
}

class PageCount : public ::testing::TestWithParam<CountCase> {};

// The counts are 1 or powers of 3, never a multiple of 84, so the last page is never empty.
TEST_P(PageCount, LastPageHoldsTheRest) {
  const CountCase& c = GetParam();
  std::string typed(c.entry);
  typed.erase(typed.find_last_not_of(' ') + 1);  // the blanks are left untyped
  const auto run = run_script("key Enter\ntype " + typed + "\nkey Enter\nkey PageDown " +
                              std::to_string(c.pages + 1) + "\nshot last\n");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> results = expected_results(c.entry, true);
  ASSERT_EQ(results.size(), c.count);
  const pc::Shot& shot = run.shots.at("last");
  const std::string title = " Telephone Number: " + std::string(c.entry) + "  " +
                            std::to_string(c.count) + " WORDS  page " + std::to_string(c.pages) +
                            " ";
  EXPECT_TRUE(title_has(shot, title)) << results_title_line(shot);
  expect_page(shot, results, c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PageCount,
    ::testing::Values(CountCase{"4247000", 81, 1}, CountCase{"4247200", 243, 3},
                      CountCase{"4247280", 729, 9}, CountCase{"4247288", 2187, 27},
                      CountCase{"23     ", 9, 1}),
    [](const auto& info) { return "Results" + std::to_string(info.param.count); });

}  // namespace
}  // namespace ks::testing
