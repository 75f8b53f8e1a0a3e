#pragma once
// Every status the program ends with, in one place: the code returns these names, and --help
// and the manual page's EXIT STATUS section are made from the table below.

#include <string_view>

namespace ks {

enum ExitStatus : int {
  kNormalEnd = 0,
  kNoAdapter = 1,     // the original's own: no EGA or VGA adapter
  kNothingFound = 1,  // --spell found no spelling, as grep finds no line
  kNoMemory = 2,      // the original's own
  kUsageError = 64,
  kBadInputLine = 65,
  kNoDictionary = 66,
  kNoInput = 66,  // the numbers of --rank-numbers cannot be read
  kInternalError = 70,
  kCannotCreate = 73,  // an output folder (--shots) cannot be made or written
  kOutputError = 74,
  kConfigError = 78,  // the settings file of --config cannot be read or holds a wrong line
};

struct ExitStatusText {
  int status;
  std::string_view help;    // a phrase of --help's closing sentence
  std::string_view manual;  // the manual's paragraph, in roff
};

inline constexpr ExitStatusText kExitStatusTexts[] = {
    {kNormalEnd, "normal end", "Normal end."},
    {kNoAdapter, "no EGA or VGA adapter (--spell: nothing found)",
     "No EGA or VGA adapter: in a window, no display could be opened; a second line on standard\n"
     "error says why.\nWith\n.BR \\-\\-spell :\nno spelling was found."},
    {kNoMemory, "not enough memory", "Not enough memory."},
    {kUsageError, "a bad command line", "A bad command line."},
    {kBadInputLine, "a bad line on standard input",
     "A bad line on standard input (with the value\n.BR \\- )."},
    {kNoDictionary, "the word list or the numbers to rank cannot be read",
     "The word list cannot be read, or the lists shipped with the program are not installed,\nor "
     "the file of\n.B \\-\\-rank\\-numbers\ncannot be read."},
    {kInternalError, "an internal error (the window or a file failed)",
     "An internal error, such as a window that fails after it was opened."},
    {kCannotCreate, "an output folder cannot be made",
     "The folder of\n.B \\-\\-shots\ncannot be made or written."},
    {kOutputError, "the output cannot be written",
     "The output cannot be written (a full disk, a closed pipe, a screenshot of\n"
     ".BR \\-\\-shots )."},
    {kConfigError, "the settings file is wrong",
     "The settings file named with\n.B \\-\\-config\ncannot be read, or a line of it is wrong "
     "(see\n"
     ".BR SETTINGS )."},
};

}  // namespace ks
