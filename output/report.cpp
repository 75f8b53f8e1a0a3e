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

std::string_view entry_text(const Keypad& keypad) {
  return {keypad.EntryText.data(), ::strnlen(keypad.EntryText.data(), keypad.EntryText.size())};
}

// The index of a result as the progress window shows it: four digits, zeros in front.
std::string counter_text(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "#%04d", index);
  return text;
}

// The column after " words" in the progress text, where the final message goes.
int final_message_column(int count) {
  if (count <= 9) return 33;
  if (count <= 99) return 34;
  if (count <= 999) return 35;
  return 36;
}

}  // namespace

void Output::send(std::string_view bytes) {
  if (write_failed_) return;
  if (!s_.machine.printer.write(bytes)) write_failed_ = true;
}

void Output::print_page_header() {
  std::string header = "\rKEYPADSPELL CONVERTER    Telephone Number: ";
  header += entry_text(s_.keypad);
  header += "  ";
  header += std::to_string(s_.keypad.results.count);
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
  const int count = s_.keypad.results.count;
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
    std::string result(s_.keypad.results.text(report_index));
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
  std::string text = "Printing word #0001 of ";
  text += std::to_string(s_.keypad.results.count);
  text += " words; press ESCAPE to abort.";
  tk.write_text(ProgressWindow, 3, 0, text, colour::Progress);
  if (report_index > 0) write_counter();
}

void Output::print_list() {
  if (s_.keypad.EntryText[0] == '\0') return;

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

  tk.write_text(ProgressWindow, final_message_column(s_.keypad.results.count), 0, final_message,
                colour::Progress);
  flush_keyboard();
  // One key, taken whole: an extended key also hands over its second byte.
  if (m.read_no_echo() == 0) m.read_no_echo();
  tk.close_window(ProgressWindow);
  tk.select_charset(BoldSet);
}

}  // namespace ks
