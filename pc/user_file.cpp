#include "pc/user_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {
namespace {

// Closes the descriptor however the reading ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool fail(UserFileFailure& failure, UserFileFailure::Why why, int error = 0) {
  failure.why = why;
  failure.error = error;
  return false;
}

}  // namespace

bool append_user_file(const std::string& path, const UserFileKind& kind, std::string& text,
                      UserFileFailure& failure) {
  using Why = UserFileFailure::Why;
  struct stat st {};
  // What only a regular file may be is looked at before it is opened too: opening a device can
  // itself do something (a tape rewinds, a modem's line rises).
  if (!kind.streams) {
    if (::stat(path.c_str(), &st) != 0) return fail(failure, Why::Open, errno);
    if (S_ISDIR(st.st_mode)) return fail(failure, Why::Folder);
    if (!S_ISREG(st.st_mode)) return fail(failure, Why::NotRegular);
  }
  // O_NONBLOCK: a FIFO without a writer does not hold the open; O_NOCTTY: a terminal named here
  // never becomes the program's own.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return fail(failure, Why::Open, errno);
  // The file opened is the one that counts: the name may have been given to another since.
  if (::fstat(fd.get(), &st) != 0) return fail(failure, Why::Open, errno);
  if (S_ISDIR(st.st_mode)) return fail(failure, Why::Folder);
  const bool regular = S_ISREG(st.st_mode);
  if (!regular && !kind.streams) return fail(failure, Why::NotRegular);
  if (regular && static_cast<std::uintmax_t>(st.st_size) > kind.max_bytes)
    return fail(failure, Why::TooLarge);
  if (!regular) {
    // A stream is waited for, as a script read from a pipe must be.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  }
  const std::size_t start = text.size();
  if (regular) text.reserve(start + static_cast<std::size_t>(st.st_size));
  // Whatever the file claims, no more than the bound is read: a file that grows while it is read,
  // or a stream without an end, is refused once it passes it.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      text.resize(start);
      return fail(failure, Why::Read, error);
    }
    if (n == 0) return true;
    if (text.size() - start + static_cast<std::size_t>(n) > kind.max_bytes) {
      text.resize(start);
      return fail(failure, regular ? Why::TooLarge : Why::NoEnd);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> read_user_file(const std::string& path, const UserFileKind& kind,
                                          UserFileFailure& failure) {
  std::optional<std::string> text(std::in_place);
  if (!append_user_file(path, kind, *text, failure)) text.reset();
  return text;
}

std::string size_in_words(std::size_t bytes) {
  constexpr std::size_t kKilobyte = 1024, kMegabyte = kKilobyte * kKilobyte;
  if (bytes >= kMegabyte && bytes % kMegabyte == 0)
    return std::to_string(bytes / kMegabyte) + " MB";
  if (bytes >= kKilobyte && bytes % kKilobyte == 0)
    return std::to_string(bytes / kKilobyte) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string failure_in_words(const UserFileFailure& failure, const UserFileKind& kind) {
  using Why = UserFileFailure::Why;
  switch (failure.why) {
    case Why::Open:
    case Why::Read:
      return std::strerror(failure.error);
    case Why::Folder:
      return std::strerror(EISDIR);
    case Why::NotRegular:
      return "not a regular file";
    case Why::TooLarge:
      return "larger than " + size_in_words(kind.max_bytes);
    case Why::NoEnd:
      return "larger than " + size_in_words(kind.max_bytes) + ", or has no end";
  }
  return {};
}

}  // namespace pc
