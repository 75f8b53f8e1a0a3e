#pragma once
// Many inputs of one conversion, one a line of standard input ("-") or of the file of
// --rank-numbers: answered on several threads a chunk of lines at a time, written in the order
// of the input (ranked: best first, once all are answered), every line answered whatever it
// holds, and the worst that happened told at the end as the exit status.

#include <istream>
#include <ostream>
#include <string>

#include "app/options.hpp"
#include "engine/dictionary.hpp"

namespace ks {

// Answers every line of `in` on `jobs` threads (the calling one among them) and returns the
// exit status: kBadInputLine when some line was bad, else kNothingFound when some number had no
// spelling. The output goes out in large blocks, or line by line when `flush_lines` (someone
// reads the answers as they come); with --rank-numbers, all of it at the end, best first.
// Messages name a line as a line of `source` ("standard input"). `dictionary` is read for --spell
// only.
int run_batch(const Options& o, const Dictionary* dictionary, unsigned jobs, std::istream& in,
              const std::string& source, std::ostream& out, std::ostream& err, bool flush_lines);

}  // namespace ks
