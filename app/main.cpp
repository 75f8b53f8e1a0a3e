#include <iostream>
#include <string>
#include <vector>

#include "app/entry.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return ks::program_entry(args, std::cout, std::cerr);
}
