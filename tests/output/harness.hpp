#pragma once
// What the output tests share beside the session fixture: an engine to compose files from and
// the words of a run of digits 2.

#include <string>

#include "engine/engine.hpp"

namespace ks::testing {

// An engine on the classic keypad, as start-up leaves it.
struct TestEngine {
  Engine engine;
};

// The 3^n words of n digits 2 in order: AAAAAAA, AAAAAAB, ... (blank-padded to seven).
inline std::string words_of_twos(int index, int digits) {
  std::string word(7, ' ');
  for (int i = digits - 1; i >= 0; --i) {
    word[static_cast<std::size_t>(i)] = static_cast<char>('A' + index % 3);
    index /= 3;
  }
  return word;
}

}  // namespace ks::testing
