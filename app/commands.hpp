#pragma once
// The conversions without the screen: --to-words, --to-number and --spell, one input from the
// command line or many from standard input, as text or as JSON lines. The answers themselves are
// in answers.hpp, many inputs in batch.hpp, the word lists that --spell reads in word_lists.hpp.

#include <istream>
#include <ostream>

#include "app/exit_status.hpp"
#include "app/options.hpp"

namespace ks {

// Runs the conversion the options ask for and returns the exit status.
// Inputs from standard input ("-") are answered on options.jobs threads (0: one a core), in the
// order of the input; the output goes out in large blocks, or line by line when `flush_lines`
// (standard output is a terminal).
int run_command(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
                bool flush_lines = false);

}  // namespace ks
