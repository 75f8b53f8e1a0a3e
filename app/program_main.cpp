// The whole program, keypadspell-window: the window, headless runs and everything the small
// command-line program (main.cpp) hands to it, and the conversions too when started by itself.

#include <iostream>
#include <string>
#include <vector>

#include "app/entry.hpp"

int main(int argc, char** argv) {
  // The program writes only through the standard streams, so they need not keep in step with C's
  // stdio: reading and writing many lines is then several times faster.
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return ks::program_entry(args, std::cout, std::cerr);
}
