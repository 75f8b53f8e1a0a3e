#pragma once
// The printer on the first parallel port. The target is chosen by the user: a file (bytes are
// appended), a character device such as /dev/lp0 or /dev/usb/lp0 (raw bytes; a real parallel port
// reports its status register through the kernel), or "|COMMAND", a command that the bytes are
// piped to. Bytes reach the target unchanged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/printout.hpp"

namespace pc {

class Printer {
 public:
  static constexpr std::uint8_t kNoError = 0x08;  // status bit 3: the error line, active low

  explicit Printer(std::string target = "keypadspell.prn");
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  const std::string& target() const { return target_; }

  // What the target receives (pc/printout.hpp): the raw bytes (the default), or the sheets of an
  // emulated 80-column printer as text or PDF, one document a job, handed over by end_job.
  void set_format(PrintoutFormat format);
  PrintoutFormat format() const;
  // Why the last document could not be made (no monospace font for a PDF), empty otherwise.
  const std::string& printout_error() const { return printout_error_; }

  // The status register. For a file or a command, bit 3 is set when the target can be opened and
  // written; for a parallel port, it is the port's own status.
  std::uint8_t status();

  // Sends bytes; false when they could not all be written (the target is then closed, so the next
  // status test tries to open it again).
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text);

  // Ends a job: closes the target so that a command sees the end of its input.
  // Returns false when closing reported an error, when a command ended with a non-zero status,
  // or when a write of this job failed.
  bool end_job();
  // The user has seen a failed write and chosen to go on: end_job no longer reports it.
  void forget_failures() { job_failed_ = false; }

  // Test hook, a printer that runs out of paper: a write that would take the bytes written so
  // far past `limit` fails and writes nothing. std::nullopt takes the fault away.
  void fail_beyond(std::optional<std::size_t> limit) { fail_beyond_ = limit; }

 private:
  bool open();
  void close();
  bool close_checked();     // close(), telling whether the target reported success
  bool deliver_printout();  // the job's document to the target; true when it got there whole
  std::uint8_t new_file_status() const;  // the readiness of a target that takes new files

  std::string target_;
  int fd_ = -1;
  void* pipe_ = nullptr;     // FILE* of popen for a "|COMMAND" target
  bool device_ = false;      // fd_ is a character device
  bool job_failed_ = false;  // a write since the last end_job failed
  std::size_t written_ = 0;  // bytes written, for fail_beyond
  std::optional<std::size_t> fail_beyond_;
  std::unique_ptr<Printout> printout_;  // null: raw bytes straight to the target
  std::string printout_error_;
};

}  // namespace pc
