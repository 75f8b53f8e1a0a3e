// The least a C++ program does: what the start-up of keypadspell is measured against
// (bench/startup.sh). Built with the same compiler, flags and hardening as the program, and
// linked to the C++ library the same way.

#include <iostream>

int main() {
  std::cout << "Hello, world!\n";
  return 0;
}
