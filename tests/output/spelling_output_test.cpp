// Spelling mode's save and report, headless, with four words whose ranking is worked by hand:
// on 1-800-724-6837 (the 1 and the area code kept) PAINTER is one word (3 points), RAG-OVER two
// (6), PAINT-37 a word and a run of two digits (3 + 2 x 1.5 + 1), 724-OVER three digits
// (3 + 4.5 + 1), RAG-6837 four (3 + 6 + 1).

#include <gtest/gtest.h>

#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

const Dictionary kWords(ModernKeypad, "painter\npaint\nrag\nover\n");
const std::string kSpelled = "key s\nkey Enter\ntype 1-800-724-6837\nkey Enter\nshot spelled\n";

SessionOptions with_spelling() {
  SessionOptions o;
  o.spelling_dictionary = &kWords;
  return o;
}

TEST(SpellingOutput, TheSaveListsOneSpellingALineBestFirst) {
  WorkFolder folder;
  const auto run = run_script(kSpelled + "key F5\ntype SPELL.TXT\nkey Enter\n", with_spelling());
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
                rule + "\r\n");
  EXPECT_EQ(cells(run.shots.at("spelled"), k8x8, 6, 13, 14), "1-800-PAINTER ");
}

TEST(SpellingOutput, TheReportPutsAsManyToALineAsFitIn80Columns) {
  const auto run = run_script(kSpelled + "key F4\nshot end\nkey Enter\n", with_spelling());
  ASSERT_EQ(run.status, 0);
  const std::string rule(80, '-');
  // Five spellings padded to the longest, 14, and two blanks: 80 columns, short of the wrap, so
  // the line ends with LF and CR; the finishing call brings the head back before the rule.
  EXPECT_EQ(run.printed,
            "\rKEYPADSPELL CONVERTER    1-800-724-6837  5 SPELLINGS    page 1 \n\r" + rule +
                "1-800-PAINTER   1-800-RAG-OVER  1-800-PAINT-37  1-800-724-OVER  1-800-RAG-6837  "
                "\n\r\r" +
                rule + "\f");
  EXPECT_EQ(cells(run.shots.at("end"), k8x14, 7, 22, 54),
            "Printing word #0005 of 5 words.  Finished! Press a key");
}

}  // namespace
}  // namespace ks::testing
