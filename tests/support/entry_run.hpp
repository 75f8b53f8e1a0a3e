#pragma once
// The whole program run in this process as the shell would run it, with its standard input,
// output and error kept: what the command-line tests look at.

#include <sstream>
#include <string>
#include <vector>

#include "app/entry.hpp"

namespace ks::test {

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = program_entry(args, in, out, err);
  return {status, out.str(), err.str()};
}

// The lines of a text, without their ends.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

}  // namespace ks::test
