#pragma once
// The conversions without the screen: --to-words, --to-number and --spell, one input from the
// command line or many from standard input, as text or as JSON lines.

#include <istream>
#include <ostream>

#include "app/options.hpp"

namespace ks {

inline constexpr int kNothingFound = 1;  // --spell found no spelling, as grep finds no line
inline constexpr int kBadInputLine = 65;
inline constexpr int kNoDictionary = 66;
inline constexpr int kOutputError = 74;

// Runs the conversion the options ask for and returns the exit status.
int run_command(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace ks
