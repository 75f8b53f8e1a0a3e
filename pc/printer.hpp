#pragma once
// The printer on the first parallel port, as the program sees it: the status register, bytes
// written, the end of a job. What stands at the other end of the cable (a file, a device, a
// command, an emulated printer making text or PDF) is a PrinterTarget, which the host side builds
// and hands to the machine; the port itself knows no file or process.
//
// Nothing here waits for good: a write waits at most the write timeout for the target to take
// the bytes, then fails.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

// What stands at the other end of the printer port.
class PrinterTarget {
 public:
  // A job the program did not end (the window closed while printing) still gives what was
  // printed so far; a command still running is given a moment to end, then named and left to
  // finish.
  virtual ~PrinterTarget() = default;

  // The status register: bit 3 (PrinterPort::kNoError) set when the target can take bytes.
  virtual std::uint8_t status() = 0;
  // Takes the bytes, waiting at most `timeout` for room, and tells how many of them it took
  // (from the first on). Fewer than all means the write failed: the target is let go (the next
  // status test tries to open it again, and a command's job ends).
  virtual std::size_t write(std::span<const std::uint8_t> bytes,
                            std::chrono::milliseconds timeout) = 0;
  // The port refused a write itself (a test's printer out of paper): the target is let go as
  // after a failed write of its own.
  virtual void break_off() = 0;
  // Ends a job: whatever the job makes is handed over (within `timeout` for each write) and the
  // target closed, so that a command sees the end of its input. False when that failed, or when
  // the command, given a moment to end, ended with a failure.
  virtual bool end_job(std::chrono::milliseconds timeout) = 0;
  // Whether the command of the job ended last has failed: nothing while it is still running, or
  // when the target is not a command. Never waits.
  virtual std::optional<bool> last_job_failed() = 0;
  // Each job is a new run of a command: a write that failed ended the job, and the next write
  // starts another one.
  virtual bool is_command() const = 0;
  // The file that the job ended last became, for a target that makes a new file for each job;
  // empty for every other target, and when that job made no file.
  virtual std::string last_file() const { return {}; }
};

class PrinterPort {
 public:
  static constexpr std::uint8_t kNoError = 0x08;  // status bit 3: the error line, active low
  // How long a write waits for the target to take its bytes.
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};

  // Without a target, nothing is attached: the printer is never ready.
  explicit PrinterPort(std::unique_ptr<PrinterTarget> target = nullptr);
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // The target is a command: each job is a new run of it.
  bool is_command() const { return target_->is_command(); }

  // The status register.
  std::uint8_t status() { return target_->status(); }

  // Sends bytes; false when they could not all be written within the write timeout (the target
  // is then let go, so the next status test tries to open it again, and a command's job ends).
  // last_taken() tells how many of them, from the first, the target took all the same.
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text);
  std::size_t last_taken() const { return last_taken_; }

  // Ends a job. Returns false when the target reported an error then, when a write of this job
  // failed, or when the command ended with a failure within the moment it is given; a command
  // still running then counts as a success for now (see last_job_failed).
  bool end_job();
  // The user has seen a failed write and chosen to go on: end_job no longer reports it.
  void forget_failures() { job_failed_ = false; }
  // Whether the command of the job ended last has failed (a non-zero status or a signal):
  // nothing while it is still running or when the target is not a command. Never waits.
  std::optional<bool> last_job_failed() { return target_->last_job_failed(); }
  // The file that the job ended last became, where the target makes a new one for each job.
  std::string last_file() const { return target_->last_file(); }

  // Test hooks. A printer that runs out of paper: a write that would take the bytes written so
  // far past `limit` gives the target the bytes up to the limit, then fails (std::nullopt takes
  // the fault away). A shorter write timeout.
  void fail_beyond(std::optional<std::size_t> limit) { fail_beyond_ = limit; }
  void set_write_timeout(std::chrono::milliseconds timeout) { write_timeout_ = timeout; }

 private:
  std::unique_ptr<PrinterTarget> target_;
  bool job_failed_ = false;     // a write since the last end_job failed
  std::size_t written_ = 0;     // bytes written, for fail_beyond
  std::size_t last_taken_ = 0;  // bytes of the last write that the target took
  std::optional<std::size_t> fail_beyond_;
  std::chrono::milliseconds write_timeout_ = kWriteTimeout;
};

}  // namespace pc
