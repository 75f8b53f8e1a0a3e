#include "host/printout.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "host/library_loader.hpp"
#include "host/pdf_writer.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"

namespace pc {
namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

constexpr std::uint8_t kReady = PrinterPort::kNoError | 0x10;  // no error, on line

bool is_command(std::string_view target) {
  return !target.empty() && target.front() == '|';
}

}  // namespace

PrintoutFormat printout_format_for(std::string_view target, std::optional<PrintoutFormat> asked) {
  if (asked) return *asked;
  if (is_command(target)) return PrintoutFormat::Raw;
  if (ends_with_ignoring_case(target, ".txt")) return PrintoutFormat::Text;
  if (ends_with_ignoring_case(target, ".pdf")) return PrintoutFormat::Pdf;
  return PrintoutFormat::Raw;
}

std::string text_document(const std::vector<PrintedPage>& pages) {
  std::string text;
  for (const PrintedPage& page : pages) {
    for (const std::string& line : page.lines) {
      text += cp437_to_utf8(line);
      text += '\n';
    }
    text += '\f';
  }
  return text;
}

std::string pdf_document(const std::vector<PrintedPage>& pages, std::string& error) {
  const auto write = reinterpret_cast<PdfDocumentFn>(program_library_function(
      kPdfLibrary, "PDF writer", kPdfInterfaceSymbol, kPdfInterface, kPdfDocumentSymbol, error));
  if (!write) return {};
  PdfSheets sheets;
  sheets.reserve(pages.size());
  for (const PrintedPage& page : pages) {
    std::vector<std::string>& lines = sheets.emplace_back();
    lines.reserve(page.lines.size());
    for (const std::string& line : page.lines) lines.push_back(cp437_to_utf8(line));
  }
  std::string pdf;
  write(&sheets, &pdf, &error);
  if (pdf.empty() && error.empty()) error = "cannot make the PDF";
  return pdf;
}

bool takes_new_files(std::string_view target) {
  if (is_command(target)) return false;
  struct stat st {};
  const std::string name(target);
  if (::stat(name.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return errno == ENOENT;
}

std::string next_free_name(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= base) dot = name.size();  // ".pdf" alone is a stem
  const std::string stem = name.substr(0, dot), extension = name.substr(dot);
  std::string candidate = name;
  struct stat st {};
  // A name is free when nothing, not even a dangling link, stands there.
  for (unsigned n = 2; ::lstat(candidate.c_str(), &st) == 0; ++n) {
    candidate = stem + "-" + std::to_string(n) + extension;
  }
  return candidate;
}

std::optional<std::string> write_new_file(const std::string& name, std::string_view content,
                                          std::string& error) {
  const auto failed = [&error](const std::string& file, int code) {
    error = file + ": " + std::strerror(code);
    return std::nullopt;
  };
  // O_EXCL makes the name ours only when nobody took it meanwhile; a name taken between the look
  // and the open sends us on to the next one.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = next_free_name(name);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return failed(candidate, errno);
    }
    int code = 0;
    const char* data = content.data();
    std::size_t left = content.size();
    while (code == 0 && left > 0) {
      const ssize_t n = ::write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        code = errno;
      else if (n == 0)
        code = EIO;
      else
        data += n, left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && code == 0) code = errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) {
      ::unlink(candidate.c_str());
      return failed(candidate, code);
    }
    return candidate;
  }
  error = name + ": every name of its series was taken while it was written";
  return std::nullopt;
}

std::string Printout::document(std::string& error) {
  const std::vector<PrintedPage> pages = printer_.end_job();
  if (format_ == PrintoutFormat::Pdf) return pdf_document(pages, error);
  return text_document(pages);
}

// ---- In front of the target: what end_job hands over -----------------------------------------

PrintoutTarget::PrintoutTarget(std::string name, PrintoutFormat format, std::ostream* messages)
    : target_(std::move(name), messages), printout_(format), messages_(messages) {}

PrintoutTarget::~PrintoutTarget() {
  // A job that the program did not end (the window closed while printing) still gives what was
  // printed so far.
  if (!printout_.empty()) deliver(timeout_);
}

bool PrintoutTarget::new_files() const {
  return printout_.format() == PrintoutFormat::Pdf && takes_new_files(target_.name());
}

void PrintoutTarget::say(const std::string& what) {
  if (messages_ == nullptr || what == last_said_) return;
  message(*messages_, what);
  last_said_ = what;
}

std::uint8_t PrintoutTarget::status() {
  if (new_files()) {
    target_.reap();  // collects the commands that have ended, as every status test does
    return new_file_status();
  }
  if (target_.is_command()) {
    // The command is started when the job's document is there to hand it, never for a
    // document that could not be made: ready when there is a command to start.
    target_.reap();
    const std::string& name = target_.name();
    return name.find_first_not_of(" \t", 1) == std::string::npos ? 0x00 : kReady;
  }
  return target_.status();
}

std::size_t PrintoutTarget::write(std::span<const std::uint8_t> bytes,
                                  std::chrono::milliseconds timeout) {
  timeout_ = timeout;
  printout_.take(bytes);
  return bytes.size();
}

bool PrintoutTarget::end_job(std::chrono::milliseconds timeout) {
  timeout_ = timeout;
  const bool delivered = deliver(timeout);
  const bool closed = target_.end_job(timeout);
  return delivered && closed;
}

bool PrintoutTarget::deliver(std::chrono::milliseconds timeout) {
  last_file_.clear();
  if (printout_.empty()) return true;
  std::string error;
  const std::string document = printout_.document(error);
  if (!error.empty()) {
    if (messages_ != nullptr) message(*messages_, "the printout cannot be made: " + error);
    return false;
  }
  if (document.empty()) return true;
  if (new_files()) {
    std::string failed;
    if (std::optional<std::string> written = write_new_file(target_.name(), document, failed)) {
      last_file_ = std::move(*written);
      return true;
    }
    if (messages_ != nullptr) message(*messages_, "cannot write the report " + failed);
    return false;
  }
  // A device, a command or a text file takes the document as the raw bytes would go.
  return target_.write(
             std::span(reinterpret_cast<const std::uint8_t*>(document.data()), document.size()),
             timeout) == document.size();
}

std::uint8_t PrintoutTarget::new_file_status() {
  // Ready when the new file can be made: its folder is there and writable. Nothing is made under
  // /dev, and nothing is made by the test itself. Why not is told once until it is ready again;
  // the screen shows only "Printer Not Ready".
  constexpr std::uint8_t kOnLine = 0x10;
  const std::string& name = target_.name();
  if (name.rfind("/dev/", 0) == 0) {
    say("cannot write the report " + name + ": no new file is made under /dev");
    return 0x00;
  }
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const int error = errno;
    const std::string shown = slash == std::string::npos ? "the current folder"
                              : slash == 0               ? "the folder /"
                                                         : "the folder " + name.substr(0, slash);
    say("cannot write the report " + next_free_name(name) + ": " + shown +
        (error == ENOENT ? " does not exist"
                         : std::string(" cannot be written: ") + std::strerror(error)));
    return 0x00;
  }
  last_said_.clear();
  return PrinterPort::kNoError | kOnLine;
}

std::unique_ptr<PrinterTarget> printer_target(std::string name, PrintoutFormat format,
                                              std::ostream* messages) {
  if (format == PrintoutFormat::Raw)
    return std::make_unique<NamedTarget>(std::move(name), messages);
  return std::make_unique<PrintoutTarget>(std::move(name), format, messages);
}

}  // namespace pc
