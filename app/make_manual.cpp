// Build step: the manual page as installed, its EXIT STATUS section made from the program's own
// table of statuses, so that the page and the program never disagree.
// Usage: make_manual SOURCE OUTPUT

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/exit_status.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_manual SOURCE OUTPUT\n";
    return ks::kUsageError;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_manual: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::ostringstream page;
  bool in_section = false, written = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH ")) in_section = line == ".SH EXIT STATUS";
    if (in_section) {
      if (!written) {
        page << line << '\n';
        for (const ks::ExitStatusText& s : ks::kExitStatusTexts)
          page << ".TP\n.B " << s.status << '\n' << s.manual << '\n';
        written = true;
      }
      continue;
    }
    page << line << '\n';
  }
  if (!written) {
    std::cerr << "make_manual: " << argv[1] << " has no EXIT STATUS section\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << page.str();
  if (!out) {
    std::cerr << "make_manual: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
