#include "host/printer_target.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

#include "pc/bounded_write.hpp"
#include "pc/message.hpp"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kSelected = LP_PSELECD;  // status bit 4: the printer is on line
constexpr std::uint8_t kNoError = PrinterPort::kNoError;
constexpr std::uint8_t kReady = kNoError | kSelected;

bool set_nonblocking(int fd) {
  const int fl = ::fcntl(fd, F_GETFL);
  return fl >= 0 && ::fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0;
}

// Runs "/bin/sh -c command" with its standard input on a new pipe; returns the pipe's write
// end (close-on-exec, not blocking) or -1.
int spawn_command(const std::string& command, pid_t& pid) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  // The command starts with the signal handling of a fresh process: nothing this program
  // ignores or catches carries over.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string shell = "sh", dash_c = "-c", text = command;
  char* argv[] = {shell.data(), dash_c.data(), text.data(), nullptr};
  const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (spawned != 0 || !set_nonblocking(ends[1])) {
    ::close(ends[1]);
    if (spawned == 0) ::waitpid(pid, nullptr, 0);  // cannot happen in practice; it ends at EOF
    return -1;
  }
  return ends[1];
}

// What became of a command, as its wait status says: "ended with status 3", "was ended by signal
// 15 (Terminated)".
std::string outcome(int status) {
  if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = ::strsignal(signal);
    return "was ended by signal " + std::to_string(signal) +
           (name != nullptr ? std::string(" (") + name + ")" : std::string());
  }
  return "ended in an unknown way";
}

}  // namespace

NamedTarget::NamedTarget(std::string name, std::ostream* messages)
    : name_(std::move(name)), messages_(messages) {}

void NamedTarget::say(const std::string& what) {
  if (messages_ == nullptr || what == last_said_) return;
  message(*messages_, what);
  last_said_ = what;
}

std::string NamedTarget::command_named() const {
  return quoted(std::string_view(name_).substr(1), 200);
}

NamedTarget::~NamedTarget() {
  close();
  reap_until(Clock::now() + kExitWait, false);
  if (messages_ == nullptr) return;
  for (const Command& c : finishing_)
    message(*messages_, "the print command " + command_named() + " is still running (process " +
                            std::to_string(c.pid) + "); it is left to finish");
}

bool NamedTarget::is_command() const {
  return !name_.empty() && name_.front() == '|';
}

bool NamedTarget::open() {
  if (fd_ >= 0) return true;

  if (is_command()) {
    const std::string command = name_.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) return false;
    // The command is the user's own, run by the shell as they wrote it; nothing is added to it.
    pid_t pid = -1;
    const int fd = spawn_command(command, pid);
    if (fd < 0) return false;
    fd_ = fd;
    command_ = pid;
    return true;
  }

  struct stat st {};
  device_ = ::stat(name_.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  // A file is created when missing, but nothing is ever created under /dev: a device that is not
  // there is a printer that is not ready. O_NONBLOCK keeps a FIFO without a reader from hanging
  // the open, and stays, so that a reader that stops reading cannot hold a write for good.
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (!device_) flags |= O_APPEND;
  if (!device_ && name_.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  fd_ = ::open(name_.c_str(), flags, 0666);
  if (fd_ < 0) {
    const int error = errno;
    device_ = false;
    // Opened without waiting, a FIFO that nothing reads gives ENXIO, "No such device or
    // address", which would send the user looking for a device.
    if (error == ENXIO && ::stat(name_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      say("cannot open the printer " + name_ + ": no program is reading the FIFO");
    else
      say("cannot open the printer " + name_ + ": " + std::strerror(error));
    return false;
  }
  last_said_.clear();
  return true;
}

void NamedTarget::reap() {
  for (auto it = finishing_.begin(); it != finishing_.end();) {
    int status = 0;
    const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
    if (done == 0) {
      ++it;
      continue;
    }
    // Ended (or not ours to wait for any more): a clean exit is the only success.
    const bool ended = done == it->pid;
    const bool failed = !(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (it->last) last_job_failed_ = failed;
    // Told whenever it is found, whether or not the screen shows it too: the line names the
    // command and its status, which the screen's "Failed!" cannot.
    if (failed && ended && messages_ != nullptr)
      message(*messages_, "the print command " + command_named() + " " + outcome(status));
    it = finishing_.erase(it);
  }
}

void NamedTarget::reap_until(Clock::time_point deadline, bool last_only) {
  // A command that ends is seen within a few milliseconds; nothing here waits past the deadline.
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    reap();
    const bool waiting =
        last_only ? !last_job_failed_.has_value() && !finishing_.empty() : !finishing_.empty();
    if (!waiting || Clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

bool NamedTarget::close_checked() {
  bool ok = true;
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0;
    fd_ = -1;
  }
  if (command_ > 0) {
    // Its input is closed: it finishes on its own, and is reaped when it has.
    for (Command& c : finishing_) c.last = false;
    finishing_.push_back({command_, true});
    job_had_command_ = true;
    last_job_failed_.reset();
    command_ = -1;
    reap();
    if (last_job_failed_ == true) ok = false;
  }
  device_ = false;
  return ok;
}

void NamedTarget::close() {
  close_checked();
}

bool NamedTarget::end_job(std::chrono::milliseconds) {
  bool ok = close_checked();
  // The job's command, closed now or by a write that failed: most commands end as soon as their
  // input does (lp, lpr, a shell writing a file), and their outcome is the job's. One that takes
  // longer is not waited for past the moment.
  if (job_had_command_ && !last_job_failed_) reap_until(Clock::now() + kJobEndWait, true);
  if (job_had_command_ && last_job_failed_ == true) ok = false;
  job_had_command_ = false;
  return ok;
}

std::optional<bool> NamedTarget::last_job_failed() {
  reap();
  return last_job_failed_;
}

std::uint8_t NamedTarget::status() {
  reap();
  if (!open()) return 0x00;
  if (device_) {
    int lp_status = 0;
    if (::ioctl(fd_, LPGETSTATUS, &lp_status) == 0) {
      // A parallel port: its own status register, with the error line where DOS reads it.
      auto s = static_cast<std::uint8_t>(lp_status & 0xFF & ~kNoError);
      if ((lp_status & LP_PERRORP) != 0) s |= kNoError;
      return s;
    }
  }
  return kReady;
}

std::size_t NamedTarget::write(std::span<const std::uint8_t> bytes,
                               std::chrono::milliseconds timeout) {
  if (!open()) return 0;
  std::size_t taken = 0;
  {
    IgnoreSigpipe guard;
    errno = 0;
    taken = write_within(fd_, bytes, Clock::now() + timeout, ::write);
  }
  if (taken < bytes.size()) {
    int error = errno;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      // The wait ended without room: either the time ran out, or the reader went away while it
      // was waited for (the pipe then reports an error rather than the broken pipe).
      pollfd p{fd_, POLLOUT, 0};
      error = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0 ? EPIPE : 0;
    }
    say("cannot write to the printer " + name_ + ": " +
        (error != 0 ? std::strerror(error) : "it took nothing more within the write timeout"));
    close();
  }
  return taken;
}

}  // namespace pc
