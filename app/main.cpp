// The command-line program, keypadspell: the conversions, --help and --version answered here,
// in a program linked statically that starts as quickly as a C program; the window and headless
// runs handed to the whole program (program_main.cpp) with the same arguments.

#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
  // As the whole program: the standard streams need not keep in step with C's stdio.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ks::CommandLine line = ks::read_command_line(args, std::cout, std::cerr);
  if (line.status) return *line.status;
  if (!ks::answered_without_the_program(line.options))
    return ks::hand_over_to_program(argv, std::cerr);
  return ks::run_conversion(line, std::cin, std::cout, std::cerr);
}
