// The printed report: the result list in pages of 57 lines of nine, raw bytes to the printer,
// with a progress window that counts the results sent and Esc to stop between two lines.

#include <cstdio>
#include <cstring>

#include "output/output.hpp"
#include "pc/keyboard.hpp"
#include "screens/colours.hpp"
#include "screens/resources.hpp"

namespace ks {
namespace {

constexpr std::string_view kReportRule =
    "--------------------------------------------------------------------------------";
static_assert(kReportRule.size() == 80);
constexpr std::string_view kFormFeed = "\f";
constexpr int kCounterColumn = 17;  // where the '#' of the progress text stands
constexpr int kLastLineOfPage = 59;

std::string_view entry_text(const Engine& engine) {
  return {engine.EntryText.data(), ::strnlen(engine.EntryText.data(), engine.EntryText.size())};
}

constexpr int kProgressColumn = 3;
constexpr std::string_view kAbortHint = "; press ESCAPE to abort.";

// The index of a result as the progress window shows it: four digits, zeros in front, five from
// 10000 on.
std::string counter_text(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "#%04d", index);
  return text;
}

// "Printing word #0001 of 2187 words; press ESCAPE to abort." A list of more than 9999 results
// leaves one more blank after the counter, for its fifth digit.
std::string progress_text(int count) {
  std::string text = count > 9999 ? "Printing word #0001  of " : "Printing word #0001 of ";
  text += std::to_string(count);
  text += " words";
  text += kAbortHint;
  return text;
}

// The column after " words" in the progress text, where the final message goes: it replaces
// the hint exactly.
int final_message_column(int count) {
  return kProgressColumn + static_cast<int>(progress_text(count).size() - kAbortHint.size());
}

}  // namespace

void Output::send(std::string_view bytes) {
  if (write_failed_) return;
  if (!s_.machine.printer.write(bytes)) write_failed_ = true;
}

void Output::print_page_header() {
  std::string header = "\rKEYPADSPELL CONVERTER    Telephone Number: ";
  header += entry_text(s_.engine);
  header += "  ";
  header += std::to_string(s_.engine.results.count);
  header += " WORDS    page ";
  header += std::to_string(page_number);
  header += " \n\r";
  send(header);
  send(kReportRule);
  page_line_count = static_cast<std::int16_t>(page_line_count + 2);
}

void Output::write_counter() {
  s_.toolkit.write_text(ProgressWindow, kCounterColumn, 0,
                        counter_text(report_index < 1 ? 1 : report_index), colour::Progress);
}

bool Output::print_result_line() {
  const int count = s_.engine.results.count;
  bool finished = false;
  for (int column = 1; column <= 9; ++column) {
    ++report_index;
    if (report_index > count) {
      finished = true;
      // A short list ends its only line itself; a full line was advanced by the printer's wrap.
      if (report_index < 9) send("\n");
      break;
    }
    write_counter();
    std::string result(s_.engine.results.text(report_index));
    result += "  ";
    send(result);
  }
  send("\r");
  ++page_line_count;
  return finished;
}

void Output::show_progress_window() {
  tk::Toolkit& tk = s_.toolkit;
  tk.open_window(ProgressWindow, {3, 21, 70, 23}, frame::DoubleExploding, colour::Progress, "");
  tk.write_text(ProgressWindow, kProgressColumn, 0, progress_text(s_.engine.results.count),
                colour::Progress);
  if (report_index > 0) write_counter();
}

void Output::print_list() {
  if (s_.engine.EntryText[0] == '\0') return;

  tk::Toolkit& tk = s_.toolkit;
  pc::Machine& m = s_.machine;
  write_failed_ = false;
  page_number = 1;
  page_line_count = 1;
  report_index = 0;
  tk.select_charset(PlainSet);
  if (wait_for_printer() == PrinterWait::Cancelled) {
    m.printer.end_job();
    tk.select_charset(BoldSet);
    return;
  }
  show_progress_window();

  auto cancel = [&] {
    // Cancelled in the middle of a page: it stays unfinished and is not ejected.
    tk.close_window(ProgressWindow);
    m.printer.end_job();
    tk.select_charset(BoldSet);
  };
  std::string_view final_message;
  for (;;) {
    if (wait_for_printer() == PrinterWait::Cancelled) return cancel();
    // "Try Again" drew the work screen over the progress window: show it again.
    if (dialog_shown_) show_progress_window();
    if (page_line_count == 1) print_page_header();
    if (m.key_test() && m.bios_read_key() == pc::bios::Esc) {
      final_message = kAbortingMessage;
      send(kFormFeed);
      break;
    }
    if (page_line_count > kLastLineOfPage) {
      send(kReportRule);
      send(kFormFeed);
      page_line_count = 1;
      ++page_number;
      print_page_header();
    }
    // A header that did not get through is a line like any other: the printer is asked for
    // again before the results go out, so no result is dropped with it.
    if (write_failed_) continue;
    if (print_result_line()) {
      // The closing rule and the form feed are the report's last line: a failure before or
      // while they are sent brings the dialog, and Try Again sends them again.
      for (;;) {
        if (write_failed_) {
          if (wait_for_printer() == PrinterWait::Cancelled) return cancel();
          show_progress_window();
        }
        send(kReportRule);
        send(kFormFeed);
        if (!write_failed_) break;
      }
      final_message = kFinishedMessage;
      break;
    }
  }
  // The end of the job closes the target, so a command sees the end of its input; a target that
  // reports an error then, or a write of this report that failed, means the report is not whole.
  const bool delivered = m.printer.end_job() && !write_failed_;
  if (!delivered && final_message == kFinishedMessage) final_message = kFailedMessage;
  write_failed_ = false;

  tk.write_text(ProgressWindow, final_message_column(s_.engine.results.count), 0, final_message,
                colour::Progress);
  flush_keyboard();
  // One key, taken whole: an extended key also hands over its second byte.
  if (m.read_no_echo() == 0) m.read_no_echo();
  tk.close_window(ProgressWindow);
  tk.select_charset(BoldSet);
}

}  // namespace ks
