// The speller against the benchmarks' reference, the plain search of every split. A file of its
// own so that the sanitizer build compiles it optimised: the plain search is the tests' own code,
// and unoptimised these tests took nearly twice as long there.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_speller.hpp"
#include "bench/shipped_index.hpp"
#include "engine/dictionary.hpp"
#include "engine/speller.hpp"
#include "engine/typed_number.hpp"

namespace ks {
namespace {

// The speller and the plain search of every split (the benchmarks' reference) give the same
// spellings, scores and order, for numbers of every length with the index shipped: numbers of up
// to ten digits, then a few longer numbers with many spellings (the plain search of all of them
// takes seconds), in two tests that run side by side.
void expect_agreement(bool longer) {
  std::string error;
  const std::optional<Dictionary> d = bench::shipped_index(KEYPADSPELL_WORD_LISTS);
  const bench::PlainSpeller plain(*d);
  std::mt19937 random(2026);
  for (int n = 0; n < 406; ++n) {
    const int length = n < 400 ? 1 + n % 10 : 12 + n % 2;
    std::string typed;
    for (int i = 0; i < length; ++i) {
      typed += static_cast<char>('0' + (random() % 9 == 0 ? random() % 2 : 2 + random() % 8));
      if (random() % 5 == 0) typed += "-() ."[random() % 5];
    }
    if ((n >= 400) != longer) continue;
    const auto number = parse_typed_number(typed, error);
    ASSERT_TRUE(number) << typed;
    const int keep = n % 7 == 0 ? 0 : default_kept_digits(*number);
    // The best few, then all of them, counted as the plain search finds them.
    for (const std::size_t limit : {std::size_t{20}, std::size_t{0}}) {
      const Spellings fast = spell(*d, *number, limit, keep);
      const std::vector<Spelling> slow = plain.spell(*number, limit, keep);
      ASSERT_EQ(fast.best.size(), slow.size()) << typed;
      for (std::size_t i = 0; i < slow.size(); ++i) {
        EXPECT_EQ(fast.best[i].text, slow[i].text) << typed << " #" << i;
        EXPECT_EQ(fast.best[i].score, slow[i].score) << typed << " #" << i;
        EXPECT_EQ(fast.best[i].digits, slow[i].digits) << typed << " #" << i;
        EXPECT_EQ(fast.best[i].words, slow[i].words) << typed << " #" << i;
      }
      if (limit == 0) {
        EXPECT_EQ(fast.total, slow.size()) << typed;
      }
    }
  }
}

TEST(SpellTest, TheSpellerAgreesWithThePlainSearch) {
  expect_agreement(false);
}
TEST(SpellTest, TheSpellerAgreesWithThePlainSearchOnLongerNumbers) {
  expect_agreement(true);
}

}  // namespace
}  // namespace ks
