#include "host/printer_target.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

}  // namespace

NamedTarget::NamedTarget(std::string name, std::ostream* messages)
    : name_(std::move(name)), messages_(messages) {}

void NamedTarget::say(const std::string& what) {
  if (messages_ == nullptr || what == last_said_) return;
  message(*messages_, what);
  last_said_ = what;
}

NamedTarget::~NamedTarget() {
  close();
  reap();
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
    device_ = false;
    say("cannot open the printer " + name_ + ": " + std::strerror(errno));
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
    if (it->last)
      last_job_failed_ = !(done == it->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    it = finishing_.erase(it);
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
    say("cannot write to the printer " + name_ + ": " +
        (errno != 0 ? std::strerror(errno) : "it took nothing more within the write timeout"));
    close();
  }
  return taken;
}

}  // namespace pc
