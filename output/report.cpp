// The printed report: the result list in pages of 57 lines of nine, raw bytes to the printer,
// with a progress window that counts the results sent and Esc to stop between two lines.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "output/output.hpp"
#include "pc/keyboard.hpp"
#include "screens/colours.hpp"
#include "screens/resources.hpp"

namespace ks {
namespace {

constexpr int kCounterColumn = 17;  // where the '#' of the progress text stands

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

// A list without results still prints its page (the header and the rules): the progress window
// says so rather than count to a first word that is not there.
std::string empty_progress_text(std::string_view what) {
  std::string text = "Printing a page without ";
  text += what;
  text += kAbortHint;
  return text;
}

// "Printing word #0001 of 2187 words; press ESCAPE to abort." A list of more than 9999 results
// leaves one more blank after the counter, for its fifth digit.
std::string progress_text(int count) {
  if (count == 0) return empty_progress_text("words");
  std::string text = count > 9999 ? "Printing word #0001  of " : "Printing word #0001 of ";
  text += std::to_string(count);
  text += " words";
  text += kAbortHint;
  return text;
}

// Spelling mode counts spellings: "Printing spelling  9 of 28; press ESCAPE to abort.", the
// counter right-aligned in the width of the count, so that the line keeps its length (and the
// final message its place) as the counter grows.
constexpr std::string_view kSpellingProgress = "Printing spelling ";
constexpr int kSpellingCounterColumn = kProgressColumn + static_cast<int>(kSpellingProgress.size());

std::string spelling_counter_text(int index, int count) {
  std::string text = std::to_string(std::min(std::max(index, 1), count));
  return std::string(std::to_string(count).size() - text.size(), ' ') + text;
}

std::string spelling_progress_text(int count) {
  if (count == 0) return empty_progress_text("spellings");
  std::string text(kSpellingProgress);
  text += spelling_counter_text(1, count);
  text += " of ";
  text += std::to_string(count);
  text += kAbortHint;
  return text;
}

// What the progress window says as the report starts, in either mode.
std::string progress_line(bool spelling, int count) {
  return spelling ? spelling_progress_text(count) : progress_text(count);
}

// The column after " words" (or the spelling count) in the progress text, where the final
// message goes: it replaces the hint exactly.
int final_message_column(std::string_view progress) {
  return kProgressColumn + static_cast<int>(progress.size() - kAbortHint.size());
}

// The menu entry's window: the whole line says where the report went, "Finished! Printed to
// keypadspell-report-2.pdf. Press a key", as long as the old text at least (so none of it is
// left), within the window's margins; a name too long for them keeps its end, the number and
// the extension.
constexpr int kWindowColumns = 66;  // the progress window's interior

std::string named_final_line(std::string_view file, std::size_t old_length) {
  std::string name(file.substr(file.rfind('/') + 1));
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
  constexpr std::string_view kBefore = "Finished! Printed to ", kAfter = ". Press a key";
  const std::size_t room = static_cast<std::size_t>(kWindowColumns - 2 * kProgressColumn) -
                           kBefore.size() - kAfter.size();
  if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
  std::string line(kBefore);
  line += name;
  line += kAfter;
  if (line.size() < old_length) line.resize(old_length, ' ');
  return line;
}

}  // namespace

void Output::send(std::string_view bytes) {
  if (write_failed_) return;
  // A piece sent again after Try Again: what the printer took the first time does not go twice.
  const std::size_t skipped = std::min(skip_, bytes.size());
  skip_ -= skipped;
  piece_taken_ += skipped;
  bytes.remove_prefix(skipped);
  if (bytes.empty()) return;
  pc::PrinterPort& printer = s_.machine.printer;
  const bool ok = printer.write(bytes);
  piece_taken_ += printer.last_taken();
  if (!ok) write_failed_ = true;
}

bool Output::spelling() const {
  return s_.ConversionMode == Mode::Spelling;
}

int Output::listed_count() const {
  return spelling() ? s_.spelling.count() : s_.engine.results.count;
}

void Output::print_page_header() {
  if (spelling())
    send(spelling_page_header(s_.spelling.number(), s_.spelling.count_text(), page_number));
  else
    send(report_page_header(entry_text(s_.engine), s_.engine.results.count, page_number));
  send(kReportRule);
  page_line_count = static_cast<std::int16_t>(page_line_count + 2);
}

void Output::write_counter() {
  if (listed_count() == 0) return;  // the progress text has no counter then
  if (spelling()) {
    tk::must(s_.toolkit.write_text(ProgressWindow, {kSpellingCounterColumn, 0},
                                   spelling_counter_text(report_index, listed_count()),
                                   colour::Progress));
    return;
  }
  tk::must(s_.toolkit.write_text(ProgressWindow, {kCounterColumn, 0},
                                 counter_text(report_index < 1 ? 1 : report_index),
                                 colour::Progress));
}

bool Output::print_result_line() {
  if (spelling()) return print_spelling_line();
  const int count = s_.engine.results.count;
  bool finished = false;
  bool short_list_ended = false;
  for (int column = 1; column <= kResultsPerReportLine; ++column) {
    ++report_index;
    if (report_index > count) {
      finished = true;
      // A short list ends its only line itself; a full line was advanced by the printer's wrap.
      short_list_ended = report_index < kResultsPerReportLine;
      break;
    }
    write_counter();
    send(report_result(s_.engine.results.text(report_index)));
  }
  send(report_line_end(short_list_ended));
  ++page_line_count;
  return finished;
}

bool Output::print_spelling_line() {
  const SpellingList& list = s_.spelling;
  const int per_line = spellings_per_report_line(list.width());
  int on_line = 0;
  bool finished = false;
  while (on_line < per_line) {
    if (++report_index > list.count()) {
      finished = true;
      break;
    }
    write_counter();
    send(spelling_report_item(list.spellings()[static_cast<std::size_t>(report_index - 1)],
                              list.width()));
    ++on_line;
  }
  // A line with spellings on it is advanced here; the finishing call of a list that ended with a
  // full line only brings the head back.
  send(on_line > 0 ? kSpellingLineEnd : "\r");
  ++page_line_count;
  return finished;
}

void Output::show_progress_window() {
  tk::Toolkit& tk = s_.toolkit;
  tk::must(tk.open_window(ProgressWindow, {3, 21, 70, 23}, frame::DoubleExploding, colour::Progress,
                          ""));
  tk::must(tk.write_text(ProgressWindow, {kProgressColumn, 0},
                         progress_line(spelling(), listed_count()), colour::Progress));
  if (report_index > 0) write_counter();
}

void Output::print_list() {
  if (s_.engine.EntryText[0] == '\0') return;

  tk::Toolkit& tk = s_.toolkit;
  write_failed_ = false;
  resume_ = 0;
  page_number = 1;
  page_line_count = 1;
  report_index = 0;
  tk::must(tk.select_charset(PlainSet));
  if (wait_for_printer() == PrinterWait::Cancelled) {
    s_.machine.printer.end_job();
    tk::must(tk.select_charset(BoldSet));
    return;
  }
  show_progress_window();
  if (const std::optional<std::string_view> final_message = send_report())
    finish_report(*final_message);
}

// The end of a page: the rule and the form feed.
void Output::end_page() {
  send(kReportRule);
  send(kFormFeed);
}

bool Output::sent_whole(const std::function<void()>& piece, bool page_end) {
  const std::int16_t page = page_number, line = page_line_count, index = report_index;
  skip_ = resume_;
  piece_taken_ = 0;
  piece();
  skip_ = 0;
  resume_ = 0;
  if (!write_failed_) return true;
  page_number = page;
  page_line_count = line;
  report_index = index;
  if (s_.machine.printer.is_command()) {
    // The old job is over: its page is not ended, the new one starts on a page of its own and
    // gets the piece whole.
    if (page_end) ++page_number;
    page_line_count = 1;
  } else {
    // The same printer: the piece goes on from the first byte it did not take.
    resume_ = piece_taken_;
  }
  return false;
}

std::optional<std::string_view> Output::send_report() {
  pc::Machine& m = s_.machine;
  // What the report goes out in: the page end (rule and FF), the page header with its rule, one
  // result line, the closing rule and FF. A piece whose bytes did not all reach the printer is
  // sent again after Try Again from the first byte the printer did not take, so nothing is lost
  // and nothing goes twice; a command started again for Try Again gets a new job, which begins
  // with the page header, then the piece whole.
  bool closing = false;  // the list is finished: the closing rule and FF are still to go
  for (;;) {
    if (wait_for_printer() == PrinterWait::Cancelled) {
      // Cancelled in the middle of a page: it stays unfinished and is not ejected.
      s_.toolkit.close_window(ProgressWindow);
      m.printer.end_job();
      tk::must(s_.toolkit.select_charset(BoldSet));
      return std::nullopt;
    }
    // "Try Again" drew the work screen over the progress window: show it again.
    if (dialog_shown_) show_progress_window();
    if (page_line_count == 1 && !sent_whole([&] { print_page_header(); })) continue;
    if (!closing) {
      if (m.key_test() && m.bios_read_key() == pc::bios::Esc) {
        resume_ = 0;  // the piece that failed is given up
        send(kFormFeed);
        return kAbortingMessage;
      }
      if (page_line_count > kLastLineOfPage) {
        const auto next_page = [&] {
          end_page();
          page_line_count = 1;
          ++page_number;
        };
        if (!sent_whole(next_page, true) || !sent_whole([&] { print_page_header(); })) continue;
      }
      bool finished = false;
      if (!sent_whole([&] { finished = print_result_line(); })) continue;
      // The closing rule and form feed follow at once; when they do not get through, they are
      // asked for again (after the page header when a command was started again).
      closing = finished;
      if (!closing) continue;
    }
    if (!sent_whole([&] { end_page(); })) continue;
    return kFinishedMessage;
  }
}

void Output::finish_report(std::string_view final_message) {
  tk::Toolkit& tk = s_.toolkit;
  pc::Machine& m = s_.machine;
  // The end of the job closes the target, so a command sees the end of its input; a target that
  // reports an error then, or a write of this report that failed, means the report is not whole.
  // A command still at work is not waited for: its failure is shown if it comes while the final
  // message is up.
  const bool delivered = m.printer.end_job() && !write_failed_;
  if (!delivered && final_message == kFinishedMessage) final_message = kFailedMessage;
  write_failed_ = false;

  const std::string progress = progress_line(spelling(), listed_count());
  const int column = final_message_column(progress);
  const std::string file = m.printer.last_file();
  if (s_.name_report_file && final_message == kFinishedMessage && !file.empty()) {
    const std::size_t shown = progress.size() - kAbortHint.size() + final_message.size();
    tk::must(tk.write_text(ProgressWindow, {kProgressColumn, 0}, named_final_line(file, shown),
                           colour::Progress));
  } else {
    tk::must(tk.write_text(ProgressWindow, {column, 0}, final_message, colour::Progress));
  }
  flush_keyboard();
  while (!m.key_test()) {
    if (final_message == kFinishedMessage && m.printer.last_job_failed() == true) {
      final_message = kFailedMessage;
      tk::must(tk.write_text(ProgressWindow, {column, 0}, final_message, colour::Progress));
    }
    // The key read below lets mouse actions go; so does this wait for it.
    while (m.mouse.has_event()) m.mouse.take_event();
    m.wait_for_input();
  }
  // One key, taken whole: an extended key also hands over its second byte.
  if (m.read_no_echo() == 0) m.read_no_echo();
  tk.close_window(ProgressWindow);
  tk::must(tk.select_charset(BoldSet));
}

}  // namespace ks
