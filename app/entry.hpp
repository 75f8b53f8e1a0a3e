#pragma once
// Program entry, shared by main() and the tests, which run the whole program in-process.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/exit_status.hpp"

namespace pc {
class Backend;
}

namespace ks {

// Runs the program with the arguments after its name. `backend` replaces the back end that the
// options would choose (tests pass a headless one); nullptr lets the options decide.
// `in` is where inputs given as "-" are read from.
int program_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, pc::Backend* backend = nullptr);
// The same, reading standard input.
int program_entry(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  pc::Backend* backend = nullptr);

}  // namespace ks
