#pragma once
// An 80-column line printer as the report expects one: the bytes of one job in, the sheets it
// would have printed out, each a list of text lines.
//
// A printable byte goes in the head's column and moves the head one column on; a byte that
// arrives when all 80 columns of the line are used first wraps the head to column 1 of the next
// line. CR brings the head back to column 1 of the same line, so what follows prints over what is
// there: a blank leaves the character beneath it, any other character takes its place. LF
// advances the paper one line without moving the head sideways; FF ejects the sheet. A sheet
// holds 66 lines (11 inches at 6 lines an inch), and the paper moves on to the next sheet by
// itself when a line feed or a wrap passes its last line. Other control bytes are ignored.
//
// Bytes are code page 437 characters; the lines keep them as they are.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct PrintedPage {
  std::vector<std::string> lines;  // without blanks at their ends; empty lines at the end dropped
  friend bool operator==(const PrintedPage&, const PrintedPage&) = default;
};

class LinePrinter {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kLinesPerPage = 66;

  void feed(std::span<const std::uint8_t> bytes);
  void feed(std::string_view bytes);

  // Nothing was fed since the last end_job.
  bool idle() const { return pages_.empty() && !touched_; }

  // The sheets of the job: every ejected sheet, and the one in the printer when anything was
  // printed on it (a cancelled job keeps the lines printed so far). The printer starts the next
  // job on a fresh sheet, head at column 1.
  std::vector<PrintedPage> end_job();

 private:
  void new_line();
  void eject();

  std::vector<PrintedPage> pages_;
  std::vector<std::string> sheet_;  // the lines of the sheet in the printer, full width
  int line_ = 0;                    // 0-based line on the sheet
  int column_ = 0;                  // 0-based; kColumns when the line is used up
  bool touched_ = false;            // a byte reached the sheet in the printer
};

}  // namespace pc
