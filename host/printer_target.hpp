#pragma once
// The printer target the user names: a file (bytes are appended), a character device such as
// /dev/lp0 or /dev/usb/lp0 (raw bytes; a real parallel port reports its status register through
// the kernel), or "|COMMAND", a command that the bytes are piped to. Bytes reach it unchanged;
// a printout (printout.hpp) stands in front of it for the text and PDF formats.
//
// Nothing here waits for good. A write waits at most its timeout for the target to take the
// bytes (a FIFO whose reader stopped reading, a device that is off line), then fails. A command
// is handed the job and left to finish on its own: ending the job closes its input and never
// waits for it; it is reaped later without blocking, and its failure is told once known.

#include <sys/types.h>
#include <ostream>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "pc/printer.hpp"

namespace pc {

class NamedTarget final : public PrinterTarget {
 public:
  // Why the target cannot be opened or written is told on `messages` (one line, once a spell of
  // failures), when there are any.
  explicit NamedTarget(std::string name = "keypadspell.prn", std::ostream* messages = nullptr);
  ~NamedTarget() override;  // closes the target; a command still running is left to finish
  NamedTarget(const NamedTarget&) = delete;
  NamedTarget& operator=(const NamedTarget&) = delete;

  const std::string& name() const { return name_; }
  bool is_command() const override;

  // For a file or a command, bit 3 is set when the target can be opened and written; for a
  // parallel port, it is the port's own status.
  std::uint8_t status() override;
  std::size_t write(std::span<const std::uint8_t> bytes,
                    std::chrono::milliseconds timeout) override;
  void break_off() override { close(); }
  // Closes the target. False when closing reported an error, or when the command has already
  // ended with a failure.
  bool end_job(std::chrono::milliseconds) override { return close_checked(); }
  std::optional<bool> last_job_failed() override;

 private:
  bool open();
  void close();
  bool close_checked();  // close(), telling whether the target reported success
  void reap();           // collects the commands that have ended, without waiting

  struct Command {
    pid_t pid;
    bool last;  // the job ended last: its outcome is kept for last_job_failed
  };

  // One line on `messages_` for a failure, unless the last one said the same.
  void say(const std::string& what);

  std::string name_;
  std::ostream* messages_;
  std::string last_said_;  // cleared when the target works again
  int fd_ = -1;
  pid_t command_ = -1;                   // the command of the job under way, reading from fd_
  bool device_ = false;                  // fd_ is a character device
  std::vector<Command> finishing_;       // commands handed their job, still running
  std::optional<bool> last_job_failed_;  // once the last job's command has ended
};

}  // namespace pc
