#pragma once
// Many inputs of one conversion, one a line of standard input ("-"): answered on several threads
// a chunk of lines at a time, written in the order of the input, every line answered whatever it
// holds, and the worst that happened told at the end as the exit status.

#include <istream>
#include <ostream>

#include "app/options.hpp"
#include "engine/dictionary.hpp"

namespace ks {

// Answers every line of `in` on `jobs` threads (the calling one among them) and returns the
// exit status: kBadInputLine when some line was bad, else kNothingFound when some number had no
// spelling. The output goes out in large blocks, or line by line when `flush_lines` (someone
// reads the answers as they come). `dictionary` is read for --spell only.
int run_batch(const Options& o, const Dictionary* dictionary, unsigned jobs, std::istream& in,
              std::ostream& out, std::ostream& err, bool flush_lines);

}  // namespace ks
