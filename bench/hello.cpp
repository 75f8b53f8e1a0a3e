// The least a C++ program does: built with the same compiler, flags and hardening as the program,
// and linked to the C++ library as the whole program (keypadspell-window) is; bench/startup.sh
// shows what that costs beside the C hello world (hello.c).

#include <iostream>

int main() {
  std::cout << "Hello, world!\n";
  return 0;
}
