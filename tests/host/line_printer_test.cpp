#include "host/line_printer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

using Lines = std::vector<std::string>;

std::vector<Lines> print(const std::string& bytes) {
  LinePrinter printer;
  printer.feed(bytes);
  std::vector<Lines> pages;
  for (const PrintedPage& page : printer.end_job()) pages.push_back(page.lines);
  return pages;
}

const std::string k80(80, 'x');

TEST(LinePrinter, HandWorkedSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Lines> pages;
  };
  const Case cases[] = {
      {"nothing", "", {}},
      {"a CR alone prints nothing", "\r", {}},
      {"a line left in the printer", "AB", {{"AB"}}},
      {"LF advances without moving the head", "AB\nC", {{"AB", "  C"}}},
      {"CR then LF", "AB\r\nC", {{"AB", "C"}}},
      {"CR overprints; a blank leaves what is beneath", "ABCD\rx y", {{"xByD"}}},
      {"the 81st character starts the next line", k80 + "yz", {{k80, "yz"}}},
      {"80 characters then CR stay on their line",
       k80 + "\rA",
       {{std::string(1, 'A').append(k80, 1)}}},
      // The head stays past the last column, so the next character wraps once more.
      {"80 characters then LF", k80 + "\nA", {{k80, "", "A"}}},
      {"a wrapped blank is printed over",
       std::string(1, 'A').append(80, ' ').append("\rB"),
       {{"A", "B"}}},
      {"FF ejects, blank lines at the end dropped", "A\n\n\f\rB", {{"A"}, {"B"}}},
      {"FF on a fresh sheet ejects it blank", "\f", {{}}},
      {"the sheet ends after 66 lines", std::string(66, '\n') + "A", {{}, {"A"}}},
      {"control bytes are ignored",
       "A\x01\x1B"
       "B\x7F",
       {{"AB"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.bytes), c.pages) << c.what;
}

TEST(LinePrinter, TheReportsLinesLandAsOnPaper) {
  // A full line of nine results is 81 characters: the last blank wraps, the CR returns to it and
  // the next line prints over it; the closing rule prints over the last one.
  std::string results;
  for (int i = 0; i < 9; ++i) results += "ABCDEFG  ";
  const std::string rule(80, '-');
  const std::string header = "\rKEYPADSPELL\n\r";
  const std::string bytes = header + rule + results + "\r" + results + "\r" + "\r" + rule + "\f";
  const std::string line = results.substr(0, 79);  // without its two blanks at the end
  EXPECT_EQ(print(bytes), (std::vector<Lines>{{"KEYPADSPELL", rule, line, line, rule}}));
}

TEST(LinePrinter, ACancelledJobKeepsWhatWasPrintedAndTheNextStartsAfresh) {
  LinePrinter printer;
  printer.feed(std::string("A\r\nB\r\n\fC\r\nD"));
  EXPECT_FALSE(printer.idle());
  EXPECT_EQ(printer.end_job(), (std::vector<PrintedPage>{{{"A", "B"}}, {{"C", "D"}}}));
  EXPECT_TRUE(printer.idle());
  printer.feed(std::string("E"));
  EXPECT_EQ(printer.end_job(), (std::vector<PrintedPage>{{{"E"}}}));
}

}  // namespace
}  // namespace pc
