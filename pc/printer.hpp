#pragma once
// The printer on the first parallel port. The target is chosen by the user: a file (bytes are
// appended), a character device such as /dev/lp0 or /dev/usb/lp0 (raw bytes; a real parallel port
// reports its status register through the kernel), or "|COMMAND", a command that the bytes are
// piped to. In the raw format (the default) bytes reach the target unchanged; set_format puts
// an emulated line printer in between that hands each job over as text or PDF.
//
// Nothing here waits for good. A write waits at most the write timeout for the target to take
// the bytes (a FIFO whose reader stopped reading, a device that is off line), then fails. A
// command is handed the job and left to finish on its own: ending the job closes its input and
// never waits for it; it is reaped later without blocking, and its failure is told once known.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/printout.hpp"

namespace pc {

class Printer {
 public:
  static constexpr std::uint8_t kNoError = 0x08;  // status bit 3: the error line, active low
  // How long a write waits for the target to take its bytes.
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};

  explicit Printer(std::string target = "keypadspell.prn");
  ~Printer();  // closes the target; a command still running is left to finish
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  const std::string& target() const { return target_; }
  // The target is a command: each job is a new run of it.
  bool is_command() const;

  // What the target receives (host/printout.hpp): the raw bytes (the default), or the sheets of an
  // emulated 80-column printer as text or PDF, one document a job, handed over by end_job.
  void set_format(PrintoutFormat format);
  PrintoutFormat format() const;
  // Why the last document could not be made (no monospace font for a PDF), empty otherwise.
  const std::string& printout_error() const { return printout_error_; }

  // The status register. For a file or a command, bit 3 is set when the target can be opened and
  // written; for a parallel port, it is the port's own status.
  std::uint8_t status();

  // Sends bytes; false when they could not all be written within the write timeout (the target
  // is then closed, so the next status test tries to open it again, and a command's job ends).
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text);

  // Ends a job: closes the target so that a command sees the end of its input. Returns false
  // when closing reported an error, when a write of this job failed, or when the command has
  // already ended with a failure; a command still running counts as a success for now (see
  // last_job_failed).
  bool end_job();
  // The user has seen a failed write and chosen to go on: end_job no longer reports it.
  void forget_failures() { job_failed_ = false; }
  // Whether the command of the job ended last has failed (a non-zero status or a signal):
  // nothing while it is still running or when the target is not a command. Never waits.
  std::optional<bool> last_job_failed();

  // Test hooks. A printer that runs out of paper: a write that would take the bytes written so
  // far past `limit` fails and writes nothing (std::nullopt takes the fault away). A shorter
  // write timeout.
  void fail_beyond(std::optional<std::size_t> limit) { fail_beyond_ = limit; }
  void set_write_timeout(std::chrono::milliseconds timeout) { write_timeout_ = timeout; }

 private:
  bool open();
  void close();
  bool close_checked();     // close(), telling whether the target reported success
  void reap();              // collects the commands that have ended, without waiting
  bool deliver_printout();  // the job's document to the target; true when it got there whole
  std::uint8_t new_file_status() const;  // the readiness of a target that takes new files

  struct Command {
    pid_t pid;
    bool last;  // the job ended last: its outcome is kept for last_job_failed
  };

  std::string target_;
  int fd_ = -1;
  pid_t command_ = -1;                   // the command of the job under way, reading from fd_
  bool device_ = false;                  // fd_ is a character device
  bool job_failed_ = false;              // a write since the last end_job failed
  std::vector<Command> finishing_;       // commands handed their job, still running
  std::optional<bool> last_job_failed_;  // once the last job's command has ended
  std::size_t written_ = 0;              // bytes written, for fail_beyond
  std::optional<std::size_t> fail_beyond_;
  std::chrono::milliseconds write_timeout_ = kWriteTimeout;
  std::unique_ptr<Printout> printout_;  // null: raw bytes straight to the target
  std::string printout_error_;
};

}  // namespace pc
