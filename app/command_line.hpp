#pragma once
// What the command line answers without a screen: options refused, --help, --version, a settings
// file that fails, and the conversions (--to-words, --to-number, --spell, one or a batch). Both
// programs answer them with this code: the whole program (program_entry) and the small
// command-line program `keypadspell`, which is linked statically so that a conversion starts as
// quickly as a C program, and hands everything else (the window, headless runs) to the whole
// program, `keypadspell-window`, with the same arguments.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.hpp"

namespace ks {

struct CommandLine {
  // Set when the command line is answered already: refused, --help, --version, settings that
  // cannot be read; the exit status.
  std::optional<int> status;
  // Otherwise the options, the settings file's first so that the command line's win, and what
  // of the default settings file was skipped, for standard error.
  Options options;
  std::vector<std::string> warnings;
};

// Reads the options and the settings file they choose; says on `err` why they are refused, or
// answers --help and --version on `out`.
CommandLine read_command_line(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err);

// Whether the options ask for a conversion, which needs no screen.
bool asks_for_conversion(const Options& options);

// Whether the small command-line program answers these options itself; the rest goes to the whole
// program. Anything that needs one of the program's own libraries belongs there too: a static
// program cannot load them (its telephone number reader is no_phone_library.cpp's, which has
// none).
bool answered_without_the_program(const Options& options);

// The settings' warnings on `err`, then the conversion; returns the exit status.
int run_conversion(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err);

// Replaces this process by the whole program with `argv` (argv[0] and the arguments as given);
// returns only when it cannot, after saying why on `err`, with the exit status.
int hand_over_to_program(char** argv, std::ostream& err);

}  // namespace ks
