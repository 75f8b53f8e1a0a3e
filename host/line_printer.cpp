/*
 * Turns a stream of printer bytes into pages of text lines. Characters land on the current sheet
 * at line_ and column_, full or ejected sheets collect in pages_, and end_job() hands them over
 * and resets the state. That state lasts between feed() calls, so a job may arrive in pieces.
 */
#include "host/line_printer.hpp"

namespace pc {
namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kDelete = 0x7F;

// Trailing spaces go first, so that a line of spaces counts as empty when the bottom lines are
// dropped; blank lines above text stay.
PrintedPage finished_page(std::vector<std::string> sheet) {
  PrintedPage page;
  for (std::string& line : sheet) {
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
  }
  while (!sheet.empty() && sheet.back().empty()) sheet.pop_back();
  page.lines = std::move(sheet);
  return page;
}

}  // namespace

void LinePrinter::feed(std::string_view bytes) {
  feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void LinePrinter::feed(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    switch (byte) {
      case kCarriageReturn:
        column_ = 0;
        break;
      // The column is kept: "AB", a line feed and "C" put C in the third column.
      case kLineFeed:
        new_line();
        break;
      case kFormFeed:
        eject();
        break;
      default: {
        if (byte < 0x20 || byte == kDelete) break;
        // Wrapping waits for the next printable byte, so a line of exactly kColumns characters
        // followed by CR LF gives no extra blank line.
        if (column_ >= kColumns) {
          new_line();
          column_ = 0;
        }
        if (sheet_.size() <= static_cast<std::size_t>(line_)) {
          sheet_.resize(static_cast<std::size_t>(line_) + 1);
        }
        std::string& line = sheet_[static_cast<std::size_t>(line_)];
        if (line.size() < kColumns) line.resize(kColumns, ' ');
        // A space moves the head without erasing: "AB", a carriage return and " C" leave "AC".
        if (byte != ' ') line[static_cast<std::size_t>(column_)] = static_cast<char>(byte);
        ++column_;
        touched_ = true;
        break;
      }
    }
  }
}

void LinePrinter::new_line() {
  if (++line_ >= kLinesPerPage) {
    // Past the sheet's last line: the paper moves on to the next sheet, head where it was.
    const int column = column_;
    eject();
    column_ = column;
  } else {
    touched_ = true;
  }
}

void LinePrinter::eject() {
  pages_.push_back(finished_page(std::move(sheet_)));
  sheet_.clear();
  line_ = 0;
  column_ = 0;
  touched_ = false;
}

std::vector<PrintedPage> LinePrinter::end_job() {
  // After a form feed touched_ is false, so a job ending in one gets no extra blank page.
  if (touched_) eject();
  std::vector<PrintedPage> pages = std::move(pages_);
  pages_.clear();
  sheet_.clear();
  line_ = 0;
  column_ = 0;
  touched_ = false;
  return pages;
}

}  // namespace pc
