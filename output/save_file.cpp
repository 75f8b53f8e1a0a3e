// The save file's bytes, and writing them so that a failure never loses the file that was there.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "output/save_file.hpp"
#include "pc/bounded_write.hpp"
#include "pc/cp437.hpp"

namespace ks {
namespace {

// A failed outcome, with why it failed kept for the message (the system's reason of the call that
// failed, unless one is given).
SaveOutcome failed(SaveIo& io, SaveOutcome outcome, const char* why = nullptr) {
  if (io.failure.empty())
    io.failure = why != nullptr ? why : errno != 0 ? std::strerror(errno) : "the write failed";
  return outcome;
}

}  // namespace

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSaveRule =
    "---------------------------------------------------------------------------";
static_assert(kSaveRule.size() == 75);
constexpr std::string_view kHeader = "KeypadSpell   Telephone Number: ";
static_assert(kHeader.size() == 32);
constexpr int kNameStart = 13;    // the 14 name positions follow the 13 of the prompt
constexpr int kMaxLinkHops = 40;  // as the kernel: more is a loop
// The largest previous content kept in memory while a file is rewritten in place (a save file
// is some 20 KB; a name typed by mistake may be anything).
constexpr std::uint64_t kMaxKeptBytes = std::uint64_t{64} << 20;

// EntryText up to its terminator (seven characters as the work screen stores it).
std::string_view entry_text(const Engine& engine) {
  return {engine.EntryText.data(), ::strnlen(engine.EntryText.data(), engine.EntryText.size())};
}

bool write_all(SaveIo& io, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = io.write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;  // nothing taken and no error: it would never end
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a name stands for once its symbolic links are followed; empty when the links loop
// or one of them cannot be read. `st` then describes that file and `exists` tells whether it is
// there at all (a link may name a file not yet made).
std::string resolve_links(const std::string& name, struct stat& st, bool& exists, int& error) {
  namespace fs = std::filesystem;
  std::string target = name;
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    if (::lstat(target.c_str(), &st) != 0) {
      error = errno;
      exists = false;
      return error == ENOENT ? target : std::string();
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return target;
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return {};
    }
    link.resize(static_cast<std::size_t>(n));
    const fs::path next(link);
    target = next.is_absolute() ? link : (fs::path(target).parent_path() / next).string();
  }
  error = ELOOP;
  return {};
}

// A name for the new content beside the file it will replace; the caller creates it exclusively.
std::string temporary_name(const std::filesystem::path& target, unsigned attempt) {
  const std::filesystem::path folder = target.parent_path();
  std::string base(".");
  base.append(target.filename().string());
  base.append(".ks");
  base.append(std::to_string(::getpid()));
  base.push_back('-');
  base.append(std::to_string(attempt));
  return (folder.empty() ? std::filesystem::path(base) : folder / base).string();
}

// A device or a FIFO (a printer, /dev/null): there is nothing to replace, the bytes go straight
// to it. O_NONBLOCK keeps a FIFO without a reader from hanging the open, and stays, so that a
// reader that stops reading cannot hold a write for good.
SaveOutcome write_directly(const std::string& target, std::string_view content, SaveIo& io) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed(io, SaveOutcome::CantOpen);
  bool written = false;
  {
    pc::IgnoreSigpipe guard;
    // Through the io's write, which a test may replace.
    const auto write = [&io](int to, const void* data, std::size_t size) {
      return io.write(to, data, size);
    };
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    written = pc::write_within(fd, bytes, std::chrono::steady_clock::now() + io.write_timeout,
                               write) == content.size();
  }
  const bool closed = io.close(fd) == 0;
  return written && closed ? SaveOutcome::Saved : failed(io, SaveOutcome::CantWrite);
}

// Gives the new copy the extended attributes of the file it replaces (a POSIX ACL is one), so
// the rename does not drop them. A file system that has none is no reason to fail; false when
// one of them could not be kept, and then the file is better written where it is.
bool copy_attributes(const std::string& from, int to) {
  const auto unsupported = [](int error) { return error == ENOTSUP || error == ENOSYS; };
  std::string names;
  for (;;) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) return unsupported(errno);
    if (size == 0) return true;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return unsupported(errno);  // ERANGE: one was added meanwhile
  }
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    ssize_t size = 0;
    for (;;) {
      size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
      if (size >= 0 || errno != ERANGE) break;
    }
    if (size < 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) {
      if (unsupported(errno)) return true;  // the new copy's file system has none
      return false;
    }
  }
  return true;
}

// The disk (or the user's quota) is full: a second copy cannot be made, the file itself may
// still be rewritten in its own blocks.
bool out_of_room(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Writes all of `bytes` at the start of the file with the plain system call: the restore of a
// file's previous content, into blocks that content held a moment ago.
bool put_back(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The save where a new copy cannot be made beside the file (a folder this user may not write
// to, a disk with room for one copy only, other hard links, an owner the copy could not keep):
// the file is rewritten where it is, so it keeps its owner, permissions and links. Its previous
// content is kept in memory first and written back when the new content cannot be stored
// whole; a file too large to keep, or that cannot be read, is not touched.
SaveOutcome write_in_place(const std::string& target, std::string_view content, SaveIo& io) {
  const int fd = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed(io, SaveOutcome::CantOpen);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) > kMaxKeptBytes) {
    ::close(fd);
    return failed(io, SaveOutcome::CantOpen);
  }
  std::string previous(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < previous.size()) {
    const ssize_t n =
        ::pread(fd, previous.data() + got, previous.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return failed(io, SaveOutcome::CantOpen);
    }
    if (n == 0) break;  // it shrank meanwhile: what is there is what it holds
    got += static_cast<std::size_t>(n);
  }
  previous.resize(got);

  // Room for the longer content is asked for before anything is overwritten, so a full disk
  // usually leaves the file untouched; a file system without the call is simply written.
  if (content.size() > previous.size()) {
    const int r = ::posix_fallocate(fd, 0, static_cast<off_t>(content.size()));
    if (out_of_room(r)) {
      [[maybe_unused]] const int shrunk = ::ftruncate(fd, static_cast<off_t>(previous.size()));
      ::close(fd);
      return failed(io, SaveOutcome::CantWrite);
    }
  }
  const bool stored = ::lseek(fd, 0, SEEK_SET) == 0 && write_all(io, fd, content) &&
                      ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && io.fsync(fd) == 0;
  if (!stored) {
    if (put_back(fd, previous)) {
      [[maybe_unused]] const int shrunk = ::ftruncate(fd, static_cast<off_t>(previous.size()));
      [[maybe_unused]] const int synced = ::fsync(fd);
    }
    ::close(fd);
    return failed(io, SaveOutcome::CantWrite);
  }
  return io.close(fd) == 0 ? SaveOutcome::Saved : failed(io, SaveOutcome::CantWrite);
}

}  // namespace

ssize_t SaveIo::write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int SaveIo::fsync(int fd) {
  // A file system that cannot sync (EINVAL, ENOTSUP) has nothing to flush: not a failure.
  const int result = ::fsync(fd);
  if (result != 0 && (errno == EINVAL || errno == ENOTSUP)) return 0;
  return result;
}
int SaveIo::close(int fd) {
  return ::close(fd);
}

std::string compose_save_file(const Engine& engine) {
  const int count = engine.results.count;
  std::string out;
  out.reserve(static_cast<std::size_t>(count) * 9 + 256);
  out += kHeader;
  out += entry_text(engine);
  out += "    ";
  out += std::to_string(count);
  out += " WORDS";
  out += kLineEnd;
  out += kSaveRule;
  out += kLineEnd;

  int index = 0;
  for (bool more = true; more;) {
    for (int column = 1; column <= 8; ++column) {
      if (++index > count) {
        more = false;
        break;
      }
      out += engine.results.text(index);
      out += "  ";
    }
    if (more) out += kLineEnd;
  }
  // A short list, or one that filled its last line, gets an empty line before the rule.
  if (index <= 8) out += kLineEnd;
  out += kLineEnd;
  out += kSaveRule;
  out += kLineEnd;
  return out;
}

std::string compose_spelling_file(std::string_view number, std::string_view count,
                                  const std::vector<std::string>& spellings) {
  std::string out;
  out.append(kHeader).append(number).append("    ").append(count).append(" SPELLINGS");
  out.append(kLineEnd).append(kSaveRule).append(kLineEnd);
  for (const std::string& spelling : spellings) out.append(spelling).append(kLineEnd);
  out.append(kSaveRule).append(kLineEnd);
  return out;
}

std::string typed_file_name(const std::array<char, 28>& field) {
  std::string_view typed(field.data() + kNameStart, kFieldLength - kNameStart);
  typed = typed.substr(0, ::strnlen(typed.data(), typed.size()));
  const std::size_t last = typed.find_last_not_of(' ');
  typed = last == std::string_view::npos ? std::string_view() : typed.substr(0, last + 1);
  return pc::cp437_to_utf8(typed);
}

SaveOutcome write_save_file(const std::string& name, std::string_view content, SaveIo& io) {
  namespace fs = std::filesystem;
  io.failure.clear();
  errno = 0;  // so that a reason is only ever the failing call's
  if (name.empty()) return failed(io, SaveOutcome::CantOpen, "no file name");

  struct stat st {};
  bool exists = false;
  int error = 0;
  const std::string target = resolve_links(name, st, exists, error);
  if (target.empty()) {
    errno = error;
    return failed(io, SaveOutcome::CantOpen);
  }
  const fs::path target_path(target);
  const std::string leaf = target_path.filename().string();
  if (leaf.empty() || leaf == "." || leaf == "..")
    return failed(io, SaveOutcome::CantOpen, "no file name");

  if (exists) {
    if (S_ISDIR(st.st_mode)) return failed(io, SaveOutcome::CantOpen, "it is a folder");
    if (!S_ISREG(st.st_mode)) return write_directly(target, content, io);
    // The file must be one this user may write: a read-only file is not replaced behind its
    // back, even though its folder would allow the rename.
    const int probe = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) return failed(io, SaveOutcome::CantOpen);
    ::close(probe);
    // A rename would split the file from its other names; written where it is, all of them
    // see the new list.
    if (st.st_nlink > 1) return write_in_place(target, content, io);
  }

  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporary_name(target_path, attempt);
    // 0666 as a new file is made: the user's umask decides, as for any other program.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // A folder this user may not write to (or that is full) has no room for a second copy, but
  // the file itself is writable.
  if (fd < 0)
    return exists ? write_in_place(target, content, io) : failed(io, SaveOutcome::CantOpen);

  // The temporary file is given up: removed, and the file written in place when that can
  // still work, else the save has failed.
  auto give_up = [&](bool still_open, bool in_place) {
    if (still_open) ::close(fd);
    ::unlink(temporary.c_str());
    return exists && in_place ? write_in_place(target, content, io)
                              : failed(io, SaveOutcome::CantWrite);
  };
  if (exists) {
    // Owner, group and permissions as they were; where this user cannot give the new copy the
    // old owner or group, the file is written where it is, so it keeps them.
    if (::fchmod(fd, st.st_mode & 07777) != 0) return give_up(true, true);
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) return give_up(true, true);
    if (!copy_attributes(target, fd)) return give_up(true, true);
  }
  if (!write_all(io, fd, content)) return give_up(true, out_of_room(errno));
  if (io.fsync(fd) != 0) return give_up(true, out_of_room(errno));
  if (io.close(fd) != 0) return give_up(false, out_of_room(errno));
  // A folder may refuse the rename over a file that another user owns (the sticky bit).
  if (::rename(temporary.c_str(), target.c_str()) != 0) return give_up(false, true);

  // The rename itself reaches the disk with the folder; a folder that cannot be synced does not
  // make the save fail, the file's bytes are safe already.
  const std::string folder =
      target_path.parent_path().empty() ? "." : target_path.parent_path().string();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    [[maybe_unused]] const int synced = ::fsync(dir);
    ::close(dir);
  }
  return SaveOutcome::Saved;
}

}  // namespace ks
