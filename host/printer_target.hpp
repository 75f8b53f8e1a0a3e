#pragma once
// The printer target the user names: a file (bytes are appended), a character device such as
// /dev/lp0 or /dev/usb/lp0 (raw bytes; a real parallel port reports its status register through
// the kernel), or "|COMMAND", a command that the bytes are piped to. Bytes reach it unchanged;
// a printout (printout.hpp) stands in front of it for the text and PDF formats.
//
// Nothing here waits for good. A write waits at most its timeout for the target to take the
// bytes (a FIFO whose reader stopped reading, a device that is off line), then fails. A command
// is handed the job and left to finish on its own: ending the job closes its input and gives it
// a moment (kJobEndWait) to end, so that a command that fails as it takes the end of its input
// fails the job; one still running then is reaped later without blocking. Every command that
// fails is told on the messages with its status, whenever that is found; the target's end (the
// program's) waits a little longer (kExitWait) for those still running, then names them and
// leaves them to finish: a print job under way is the user's, not ours to end.

#include <sys/types.h>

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
  // How long the end of a job waits for its command to end, and the target's end for the
  // commands still running.
  static constexpr std::chrono::milliseconds kJobEndWait{1000};
  static constexpr std::chrono::milliseconds kExitWait{2000};

  // Why the target cannot be opened or written is told on `messages` (one line, once a spell of
  // failures), when there are any; so is each command that failed, and each one still running
  // when the target ends.
  explicit NamedTarget(std::string name = "keypadspell.prn", std::ostream* messages = nullptr);
  // Closes the target, waits at most kExitWait for the commands still running, and leaves those
  // that have not ended to finish on their own.
  ~NamedTarget() override;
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
  // Closes the target and gives a command at most kJobEndWait to end. False when closing
  // reported an error, or when the command has ended with a failure.
  bool end_job(std::chrono::milliseconds) override;
  std::optional<bool> last_job_failed() override;
  // Collects the commands that have ended, without waiting, and tells those that failed.
  void reap();

 private:
  bool open();
  void close();
  bool close_checked();  // close(), telling whether the target reported success
  // Reaps until no command is left running (with `last_only`, until the command of the job ended
  // last has ended) or `deadline` has passed.
  void reap_until(std::chrono::steady_clock::time_point deadline, bool last_only);

  struct Command {
    pid_t pid;
    bool last;  // the job ended last: its outcome is kept for last_job_failed
  };

  // One line on `messages_` for a failure, unless the last one said the same.
  void say(const std::string& what);
  // The command as the messages name it: in quotes, without the '|'.
  std::string command_named() const;

  std::string name_;
  std::ostream* messages_;
  std::string last_said_;  // cleared when the target works again
  int fd_ = -1;
  pid_t command_ = -1;                   // the command of the job under way, reading from fd_
  bool device_ = false;                  // fd_ is a character device
  std::vector<Command> finishing_;       // commands handed their job, still running
  bool job_had_command_ = false;         // a command of the job under way was closed
  std::optional<bool> last_job_failed_;  // once the last job's command has ended
};

}  // namespace pc
