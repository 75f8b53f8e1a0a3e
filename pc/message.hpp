#pragma once
// The program's voice on standard error (DOS's handle 2): every message it writes there starts
// with its name, so a line read in a log or a terminal says who wrote it.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace pc {

inline constexpr std::string_view kMessagePrefix = "keypadspell: ";

// Writes "keypadspell: <text>" and a new line to `out`, as one write, and flushes it, so lines
// of threads and of a print command in the background never interleave mid-line.
void message(std::ostream& out, std::string_view text);

// Input named in a message: in single quotes, escaped as escaped_for_message does (control
// characters and malformed bytes as \\xNN, at most `limit` characters).
std::string quoted(std::string_view input, std::size_t limit = 40);

}  // namespace pc
