#pragma once
// The command line's options as the rows of one table, in the order --help lists them: each
// row's names, its value, its help text and what it does to the Options. Reading the command
// line (options.cpp) and --help are made from it; adding an option is one row.

#include <span>
#include <string>
#include <string_view>

#include "app/options.hpp"

namespace ks::option_table {

// What the rows' handlers share beyond the options themselves.
struct ParseState {
  bool renderer_given = false;
  bool keypad_given = false;
};

struct OptionRow;
// Applies an option's value to the options; an error message, or empty when all is well.
using Handler = std::string (*)(Options& o, ParseState& state, const std::string& value,
                                const OptionRow& self);

struct OptionRow {
  const char* name;   // the long name, without "--"
  char letter;        // the short option, 0 for none
  const char* value;  // what the value is called in messages and help; nullptr: no value
  const char* help;   // lines of the help text, "\n" between them
  Handler handle;
  // A flag that the settings file may set: the option sets it, and --no-NAME, made from this
  // row, unsets it again, so that the command line wins over the settings either way.
  bool Options::*flag = nullptr;
};

// The rows.
std::span<const OptionRow> rows();

// "--NAME needs a value: --NAME=VALUE".
std::string needs_value(const OptionRow& self);

// The message for an argument that the program would not use. Right after the value of a
// conversion it is most likely the rest of a number that the shell cut at its blanks
// (--spell 1 800 356 9377), so the message shows the whole of it as it should have been typed.
std::string unused_argument(std::string_view arg, const char* conversion, std::string_view number);

}  // namespace ks::option_table
