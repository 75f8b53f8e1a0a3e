#pragma once
// The conversions without the screen: --to-words, --to-number and --spell, one input from the
// command line or many from standard input, as text or as JSON lines.

#include <istream>
#include <optional>
#include <ostream>

#include "app/exit_status.hpp"
#include "app/options.hpp"
#include "engine/dictionary.hpp"

namespace ks {

// The files of the word lists that the options name: the shipped list or --dictionary, the names
// with --names, the pairs, and the exclusions shipped (unless --no-exclude) and --exclude's;
// nullopt with `error` saying why when the shipped lists they need are not installed.
std::optional<Dictionary::Files> word_list_files(const Options& options, std::string& error);

// The word list of the options, read for the keypad they name; nullopt after one line on `err`
// when it cannot be read (the program then ends with kNoDictionary).
std::optional<Dictionary> load_dictionary(const Options& options, std::ostream& err);

// Runs the conversion the options ask for and returns the exit status.
// Inputs from standard input ("-") are answered on options.jobs threads (0: one a core), in the
// order of the input; the output goes out in large blocks, or line by line when `flush_lines`
// (standard output is a terminal).
int run_command(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
                bool flush_lines = false);

}  // namespace ks
