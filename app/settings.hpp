#pragma once
// Settings that last: the file $XDG_CONFIG_HOME/keypadspell/keypadspell.conf (~/.config/… when the
// variable is unset), one "option = value" a line with the command line's long option names,
// '#' comments and blank lines (a byte-order mark before the first is passed over); a later line
// of an option replaces an earlier one, and a relative file name is taken from the file's own
// folder. Its settings come before the command line's, so the command line wins (--no-mute
// against mute = yes); --config=FILE reads another file, --no-config none.
//
// The default file never keeps the program from starting: missing, unreadable or in a home that
// cannot be read, it gives no settings, and a wrong line of it is skipped with a warning. A file
// named with --config was asked for, so that it cannot be read or holds a wrong line is an error.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.hpp"

namespace ks {

struct Settings {
  // The settings as command-line arguments ("--keypad=modern", "--mute"), to go before the
  // command line's.
  std::vector<std::string> arguments;
  // Lines for standard error, each without the program's name: what of the default file was not
  // used, and why ("FILE, line N: reason; the line is skipped").
  std::vector<std::string> warnings;
  // The word lists it names (--dictionary, --exclude), each with where ("FILE, line N").
  std::vector<std::pair<std::string, std::string>> lists;
};

// The settings of the file that the command line's options choose (--config, --no-config, else
// the default one); nullopt with `error` ("FILE, line N: reason") when a file named with --config
// cannot be read or a line of it is wrong.
std::optional<Settings> settings_arguments(const Options& command_line, std::string& error);

}  // namespace ks
