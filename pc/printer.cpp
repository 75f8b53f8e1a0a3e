#include "pc/printer.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pc {
namespace {

constexpr std::uint8_t kSelected = LP_PSELECD;  // status bit 4: the printer is on line
constexpr std::uint8_t kReady = Printer::kNoError | kSelected;

bool is_command(const std::string& target) {
  return !target.empty() && target.front() == '|';
}

// A broken pipe (a command that stopped reading, a FIFO without a reader) must show up as a
// failed write, never as a signal that kills the program.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = sigaction(SIGPIPE, &ignore, &old_) == 0;
  }
  ~IgnoreSigpipe() {
    if (restore_) sigaction(SIGPIPE, &old_, nullptr);
  }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction old_ {};
  bool restore_ = false;
};

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Printer::Printer(std::string target) : target_(std::move(target)) {}

Printer::~Printer() {
  // A job that the program did not end (the window closed while printing) still gives what was
  // printed so far.
  if (printout_ && !printout_->empty()) deliver_printout();
  close();
}

bool Printer::open() {
  if (fd_ >= 0 || pipe_ != nullptr) return true;

  if (is_command(target_)) {
    const std::string command = target_.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) return false;
    // The command is the user's own, run by the shell as they wrote it; nothing is added to it.
    std::FILE* pipe = ::popen(command.c_str(), "we");
    if (pipe == nullptr) return false;
    pipe_ = pipe;
    return true;
  }

  struct stat st {};
  device_ = ::stat(target_.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  if (device_) {
    // A printer device takes the bytes as fast as the printer does: writes block, as DOS did.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
  }

  // A file is created when missing, but nothing is ever created under /dev: a device that is not
  // there is a printer that is not ready. O_NONBLOCK keeps a FIFO without a reader from hanging
  // the open; it is cleared again so that writes wait for the reader.
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  if (target_.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  const int fd = ::open(target_.c_str(), flags, 0666);
  if (fd < 0) return false;
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool Printer::close_checked() {
  bool ok = true;
  if (pipe_ != nullptr) {
    const int status = ::pclose(static_cast<std::FILE*>(pipe_));
    pipe_ = nullptr;
    ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
  }
  device_ = false;
  return ok;
}

void Printer::close() {
  close_checked();
}

std::uint8_t Printer::status() {
  if (printout_ && printout_->format() == PrintoutFormat::Pdf && takes_new_files(target_)) {
    return new_file_status();
  }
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

bool Printer::write(std::span<const std::uint8_t> bytes) {
  if (fail_beyond_ && written_ + bytes.size() > *fail_beyond_) {
    job_failed_ = true;
    close();
    return false;
  }
  if (printout_) {
    printout_->take(bytes);
    written_ += bytes.size();
    return true;
  }
  if (!open()) {
    job_failed_ = true;
    return false;
  }
  const int fd = pipe_ != nullptr ? ::fileno(static_cast<std::FILE*>(pipe_)) : fd_;
  bool ok = false;
  {
    IgnoreSigpipe guard;
    ok = write_all(fd, bytes.data(), bytes.size());
  }
  if (!ok) {
    job_failed_ = true;
    close();
  } else {
    written_ += bytes.size();
  }
  return ok;
}

bool Printer::write(std::string_view text) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Printer::end_job() {
  if (printout_ && !deliver_printout()) job_failed_ = true;
  const bool ok = close_checked() && !job_failed_;
  job_failed_ = false;
  return ok;
}

}  // namespace pc
