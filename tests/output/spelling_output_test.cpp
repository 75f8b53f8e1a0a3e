// Spelling mode's save and report, headless, with four words whose ranking is worked by hand:
// on 1-800-724-6837 (the 1 and the area code kept) PAINTER is one word (3 points), RAG-OVER two
// (6), PAINT-37 a word and a run of two digits (3 + 2 x 1.5 + 1), 724-OVER three digits
// (3 + 4.5 + 1), RAG-6837 four (3 + 6 + 1). Typed without separators the number is named in its
// shape, 1-800-724-6837, on paper as on the screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/words.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

const Dictionary kWords(ModernKeypad, "painter\npaint\nrag\nover\n");
// Spelling mode, a number typed, Enter.
std::string spelled(const std::string& typed) {
  return "key s\nkey Enter\ntype " + typed + "\nkey Enter\nshot spelled\n";
}
// The number as typed, with its separators and without.
const std::string kTypings[] = {"1-800-724-6837", "18007246837"};

SessionOptions with_spelling() {
  SessionOptions o;
  o.spelling_dictionary = &kWords;
  return o;
}

TEST(SpellingOutput, TheSaveListsOneSpellingALineBestFirst) {
  for (const std::string& typed : kTypings) {
    WorkFolder folder;
    const auto run =
        run_script(spelled(typed) + "key F5\ntype SPELL.TXT\nkey Enter\n", with_spelling());
    ASSERT_EQ(run.status, 0);
    const std::string rule(75, '-');
    EXPECT_EQ(read_file("SPELL.TXT"),
              "KeypadSpell   Telephone Number: 1-800-724-6837    5 SPELLINGS\r\n" + rule +
                  "\r\n"
                  "1-800-PAINTER\r\n"
                  "1-800-RAG-OVER\r\n"
                  "1-800-PAINT-37\r\n"
                  "1-800-724-OVER\r\n"
                  "1-800-RAG-6837\r\n" +
                  rule + "\r\n")
        << typed;
    EXPECT_EQ(cells(run.shots.at("spelled"), k8x8, 6, 13, 14), "1-800-PAINTER ") << typed;
  }
}

TEST(SpellingOutput, TheReportPutsAsManyToALineAsFitIn80Columns) {
  for (const std::string& typed : kTypings) {
    const auto run = run_script(spelled(typed) + "key F4\nshot end\nkey Enter\n", with_spelling());
    ASSERT_EQ(run.status, 0);
    const std::string rule(80, '-');
    // Five spellings padded to the longest, 14, and two blanks: 80 columns, short of the wrap, so
    // the line ends with LF and CR; the finishing call brings the head back before the rule.
    EXPECT_EQ(run.printed,
              "\rKEYPADSPELL CONVERTER    1-800-724-6837  5 SPELLINGS    page 1 \n\r" + rule +
                  "1-800-PAINTER   1-800-RAG-OVER  1-800-PAINT-37  1-800-724-OVER  1-800-RAG-6837  "
                  "\n\r\r" +
                  rule + "\f")
        << typed;
    EXPECT_EQ(cells(run.shots.at("end"), k8x14, 7, 22, 51),
              "Printing spelling 5 of 5.  Finished! Press a key   ")
        << typed;
  }
}

// The progress window counts spellings, right-aligned in the width of the count, so that the
// final message stands in the same place whether the report finished or Esc stopped it first;
// a list without spellings has no count.
TEST(SpellingOutput, TheProgressCountsSpellings) {
  const Dictionary twos(ModernKeypad, "abc\ncab\nbaa\naba\n");
  SessionOptions options;
  options.spelling_dictionary = &twos;
  std::string error;
  const std::string count =
      std::to_string(spell(twos, *parse_typed_number("2222222", error), SpellingsKept).best.size());
  ASSERT_EQ(count.size(), 2u);
  const auto finished = run_script(spelled("2222222") + "key F4\nshot end\nkey Enter\n", options);
  EXPECT_EQ(cells(finished.shots.at("end"), k8x14, 7, 22, 56),
            "Printing spelling " + count + " of " + count + ".  Finished! Press a key      ");
  const auto aborted =
      run_script(spelled("2222222") + "key F4\nahead Esc\nshot end\nkey Enter\n", options);
  EXPECT_EQ(cells(aborted.shots.at("end"), k8x14, 7, 22, 56),
            "Printing spelling  1 of " + count + ".  Aborting! Press a key      ");
  // A number without spellings prints its page, with nothing to count.
  const auto none =
      run_script(spelled("1-111-111-1111") + "key F4\nshot end\nkey Enter\n", options);
  EXPECT_EQ(cells(none.shots.at("end"), k8x14, 7, 22, 60),
            "Printing a page without spellings.  Finished! Press a key   ");
}

}  // namespace
}  // namespace ks::testing
