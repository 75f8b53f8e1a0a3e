// Whole sessions on the two keypads, headless: on the modern keypad the largest list there is
// (7777777, 4^7 results), paged to its last page, saved and printed, and help showing that
// keypad; on the classic keypad, the least memory that still runs a conversion.

#include <gtest/gtest.h>

#include "tests/output/harness.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

const std::string kConvert = "key Enter\ntype 7777777\nkey Enter\n";

SessionOptions modern() {
  SessionOptions o;
  o.keypad = &ModernKeypad;
  return o;
}

TEST(ModernSession, SevenSevensPageToTheLastOfTheirPagesAndAreSavedAndPrinted) {
  WorkFolder folder;
  const ks::testing::Run run = run_script(kConvert +
                                              "shot first\n"
                                              "key PageDown 195\nshot last\n"
                                              "key F5\ntype SEVENS.TXT\nkey Enter\n"
                                              "key F4\nshot printed\nkey Enter\n"
                                              "key F10\nkey Up\nkey Enter\n",
                                          modern());
  ASSERT_EQ(run.status, 0);
  const pc::Shot& first = run.shots.at("first");
  EXPECT_NE(results_title_line(first).find(" Telephone Number: 7777777  16384 WORDS  page 1 "),
            std::string::npos)
      << results_title_line(first);
  EXPECT_EQ(cells(first, k8x8, 6, 13, 16), "PPPPPPP  PPPPPPQ");

  const pc::Shot& last = run.shots.at("last");
  EXPECT_NE(results_title_line(last).find("16384 WORDS  page 196 "), std::string::npos)
      << results_title_line(last);
  EXPECT_EQ(cells(last, k8x8, 6, 13, 44), "SSSSSSP  SSSSSSQ  SSSSSSR  SSSSSSS          ");
  EXPECT_EQ(cells(last, k8x8, 6, 15, 7), "       ");

  // 2048 full lines of eight: an empty line before the closing rule.
  const std::string saved = read_file("SEVENS.TXT");
  const std::string rule(75, '-');
  EXPECT_EQ(saved.substr(0, saved.find("\r\n")),
            "KeypadSpell   Telephone Number: 7777777    16384 WORDS");
  EXPECT_EQ(saved.size(), 54u + 2 + 77 + 2048 * 74 + 2 + 77);
  EXPECT_TRUE(saved.ends_with("SSSSSSR  SSSSSSS  \r\n\r\n" + rule + "\r\n"));

  // 1820 full lines of nine and one of four, on 32 pages of 57 lines at most.
  EXPECT_NE(run.printed.find("16384 WORDS    page 32 \n\r"), std::string::npos);
  EXPECT_EQ(run.printed.find("page 33 "), std::string::npos);
  EXPECT_TRUE(run.printed.ends_with("SSSSSSP  SSSSSSQ  SSSSSSR  SSSSSSS  \r" +
                                    std::string(80, '-') + "\f"));
  EXPECT_TRUE(shows(run.shots.at("printed"),
                    "Printing word #16384 of 16384 words.  Finished! Press a key"));
}

TEST(ModernSession, HelpShowsTheModernKeypad) {
  const ks::testing::Run run = run_script(
      "key Enter\nkey F1\nshot one\nkey PageDown\nshot two\nkey Esc\n"
      "key F10\nkey Up\nkey Enter\n",
      modern());
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(shows(run.shots.at("one"), "test will generate 1 to 16384 words."));
  const pc::Shot& two = run.shots.at("two");
  EXPECT_TRUE(shows(two, "The letters Q and Z are on the keys 7 and 9."));
  EXPECT_FALSE(shows(two, "do not correspond to a number"));
  EXPECT_TRUE(shows(two, "  7        P  Q  R  S"));
  EXPECT_TRUE(shows(two, "  9        W  X  Y  Z"));
  EXPECT_TRUE(matches_golden(two, "help/page2_modern"));
}

TEST(ClassicSession, EightyKilobytesRunAConversionAndSixtyDoNot) {
  SessionOptions o;
  o.memory_kilobytes = 80;
  const ks::testing::Run run =
      run_script(std::string("key Enter\ntype 4247288\nkey Enter\nshot page\n") +
                     "key F10\nkey Up\nkey Enter\n",
                 o);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.ends_with("Normal Termination - - have a nice day!\n"));
  EXPECT_EQ(result_at(run.shots.at("page"), 1, 0), "GAGPATT");
  o.memory_kilobytes = 60;
  const ks::testing::Run small = run_script("key Enter\n", o);
  EXPECT_EQ(small.status, 2);
  EXPECT_EQ(small.out, "not enough memory\n");
}

}  // namespace
}  // namespace ks::testing
