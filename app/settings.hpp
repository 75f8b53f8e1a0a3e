#pragma once
// Settings that last: the file $XDG_CONFIG_HOME/keypadspell/keypadspell.conf (~/.config/… when the
// variable is unset), one "option = value" a line with the command line's long option names,
// '#' comments and blank lines. Its settings come before the command line's, so the command line
// wins; --config=FILE reads another file, --no-config none.

#include <optional>
#include <string>
#include <vector>

namespace ks {

// The settings of the file the arguments name (or the default one, which may be missing) as
// command-line arguments ("--keypad=modern", "--mute"), to go before the arguments; nullopt with
// `error` ("FILE, line N: reason") when the file cannot be read or a line is wrong.
std::optional<std::vector<std::string>> settings_arguments(const std::vector<std::string>& args,
                                                           std::string& error);

}  // namespace ks
