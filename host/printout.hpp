#pragma once
// What stands at the other end of the printer port. `Raw`: the bytes go to the target as they
// come. `Text` and `Pdf`: the bytes of a job go to an emulated 80-column printer (line_printer),
// and when the job ends the sheets it printed go to the target as one document: plain UTF-8 text,
// or a PDF with one page a sheet. A job runs from its first byte to PrinterPort::end_job.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/line_printer.hpp"
#include "host/printer_target.hpp"
#include "pc/printer.hpp"

namespace pc {

enum class PrintoutFormat : std::uint8_t { Raw, Text, Pdf };

// "raw", "text" or "pdf". Here, so that the command line's options, which the command-line program
// links without the printouts, can read it.
inline std::optional<PrintoutFormat> printout_format_named(std::string_view name) {
  if (name == "raw") return PrintoutFormat::Raw;
  if (name == "text") return PrintoutFormat::Text;
  if (name == "pdf") return PrintoutFormat::Pdf;
  return std::nullopt;
}

// The format of a target: the one asked for, else text for a file whose name ends in ".txt", PDF
// for ".pdf" (in any case), raw for any other file, a device or a command.
PrintoutFormat printout_format_for(std::string_view target, std::optional<PrintoutFormat> asked);

// The sheets as text: each line in UTF-8 ended by LF, a form feed after every sheet.
std::string text_document(const std::vector<PrintedPage>& pages);

// The sheets as a PDF document: A4 pages, one a sheet, the 80 columns in a monospace font fitted
// between the margins, 66 lines a sheet at 6 lines an inch, text that can be selected and searched.
// Made by the PDF writer's own library (pdf_writer.hpp), loaded the first time. Empty when that
// library cannot be loaded, no monospace font can be found or the document cannot be made;
// `error` says why.
std::string pdf_document(const std::vector<PrintedPage>& pages, std::string& error);

// A file target that gets a new file for every job: a PDF file (missing, or a regular file),
// never a command, a device or a FIFO.
bool takes_new_files(std::string_view target);

// The first name of the series `name`, `stem-2.ext`, `stem-3.ext`, ... that is not taken.
std::string next_free_name(const std::string& name);

// Writes `content` as a new file: the first free name of the series of `name`, never an existing
// file; nothing is left behind when it fails. Returns the name used, or nothing, with `error`
// naming the file that failed and why ("report-2.pdf: No space left on device").
std::optional<std::string> write_new_file(const std::string& name, std::string_view content,
                                          std::string& error);

// The job's bytes on their way to the emulated printer, and the document made of them.
class Printout {
 public:
  explicit Printout(PrintoutFormat format) : format_(format) {}

  PrintoutFormat format() const { return format_; }
  void take(std::span<const std::uint8_t> bytes) { printer_.feed(bytes); }
  // Nothing was taken since the last document.
  bool empty() const { return printer_.idle(); }
  // The job's document, and a fresh sheet for the next job. Empty (with `error`) when the
  // document could not be made.
  std::string document(std::string& error);

 private:
  PrintoutFormat format_;
  LinePrinter printer_;
};

// A printout in front of the target the user named: the bytes of a job go to the emulated
// printer, and the job's document goes to the target when the job ends. A PDF for a file that
// takes new files (takes_new_files) is written as a new file of its own; a device, a command or a
// text file takes the document as the raw bytes would have gone.
class PrintoutTarget final : public PrinterTarget {
 public:
  // A document that cannot be made or written, and a new file's folder that cannot take it, are
  // told on `messages` (one line), when there are any.
  PrintoutTarget(std::string name, PrintoutFormat format, std::ostream* messages = nullptr);
  ~PrintoutTarget() override;  // a job not ended still gives what was printed so far
  PrintoutTarget(const PrintoutTarget&) = delete;
  PrintoutTarget& operator=(const PrintoutTarget&) = delete;

  PrintoutFormat format() const { return printout_.format(); }

  std::uint8_t status() override;
  std::size_t write(std::span<const std::uint8_t> bytes,
                    std::chrono::milliseconds timeout) override;
  void break_off() override { target_.break_off(); }
  bool end_job(std::chrono::milliseconds timeout) override;
  std::optional<bool> last_job_failed() override { return target_.last_job_failed(); }
  bool is_command() const override { return target_.is_command(); }
  std::string last_file() const override { return last_file_; }

 private:
  bool deliver(std::chrono::milliseconds timeout);  // true when the document got there whole
  bool new_files() const;                           // each job's PDF a new file
  std::uint8_t new_file_status();  // the readiness of a target that takes new files
  // One line on `messages_`, unless the last one said the same.
  void say(const std::string& what);

  NamedTarget target_;
  Printout printout_;
  std::string last_file_;  // the new file of the last job, when it made one
  std::ostream* messages_;
  std::string last_said_;  // cleared when the target is ready again
  // The port's write timeout, as last given: a job left for the destructor is handed over with it.
  std::chrono::milliseconds timeout_ = PrinterPort::kWriteTimeout;
};

// The target the user named, with the printout its format asks for in front of it (none for raw).
// Why a printout's document could not be made goes to `messages`.
std::unique_ptr<PrinterTarget> printer_target(std::string name,
                                              PrintoutFormat format = PrintoutFormat::Raw,
                                              std::ostream* messages = nullptr);

}  // namespace pc
