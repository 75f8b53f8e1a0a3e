#pragma once
// Reading a file that the user's environment names (the settings file, user-dirs.dirs, a word
// list or an exclusion list, a headless script) whole, whatever is found at its name. A name can
// lead anywhere: a symbolic link to /dev/zero would fill the memory, a FIFO without a writer or a
// terminal would hold the program before its window opens, a file of gigabytes would take its
// time for nothing. So the file is opened without blocking, what the name leads to (after its
// symbolic links) is looked at on the open descriptor, and at most a bound of bytes, one for each
// kind of file, is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// What a kind of file may be.
struct UserFileKind {
  std::size_t max_bytes;  // more is refused (TooLarge, NoEnd)
  // A script may come down a pipe (--script=<(...)): a FIFO, a pipe or a device is then read as
  // it comes, its writer waited for, up to max_bytes. Otherwise only a regular file is read, and
  // anything else is refused without a byte read.
  bool streams = false;
};

// Why a file was not read.
struct UserFileFailure {
  enum class Why : std::uint8_t {
    Open,        // it could not be opened or looked at (`error`: no such file, no permission)
    Folder,      // it is a folder
    NotRegular,  // a device, a FIFO, a socket, where only a regular file is read
    TooLarge,    // a regular file larger than max_bytes
    NoEnd,       // a stream that gave more than max_bytes (such as /dev/zero)
    Read,        // a read failed (`error`)
  };
  Why why = Why::Open;
  int error = 0;  // errno, for Open and Read
};

// Appends the whole of the file at `path` to `text`; false with `failure` (and `text` as it was)
// when it is not read.
bool append_user_file(const std::string& path, const UserFileKind& kind, std::string& text,
                      UserFileFailure& failure);
// The same into a string of its own.
std::optional<std::string> read_user_file(const std::string& path, const UserFileKind& kind,
                                          UserFileFailure& failure);

// A bound as messages give it: "64 MB", "256 KB", "100 bytes".
std::string size_in_words(std::size_t bytes);
// The failure as a few words of a message: the system's reason ("No such file or directory",
// "Is a directory"), "not a regular file", "larger than 256 KB", "larger than 16 MB, or has no
// end".
std::string failure_in_words(const UserFileFailure& failure, const UserFileKind& kind);

}  // namespace pc
