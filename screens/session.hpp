#pragma once
// What the screens share for the whole run: the machine, the toolkit, the engine, and the mode
// and page state of the work screen.

#include <cstdint>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/engine.hpp"
#include "pc/machine.hpp"
#include "toolkit/toolkit.hpp"

namespace ks {

inline constexpr int ResultsPerPage = 84;

struct Session {
  Session(pc::Machine& m, tk::Toolkit& t, Engine& e) : machine(m), toolkit(t), engine(e) {}

  pc::Machine& machine;
  tk::Toolkit& toolkit;
  Engine& engine;

  std::uint8_t write_protected = 0;  // set by the keyword; saving is refused while it is 1

  std::int16_t ConversionMode = 1;  // 1 number to words, 2 word to number; also the menu entry
  std::int16_t CurrentPage = 1;
  std::int16_t PageCount = 1;
  std::int16_t PageDirection = 0;  // 0 after PageDown, 1 after PageUp

  // With --words: the word list, and for each result of the last conversion whether it reads as
  // dictionary words (worked out once per conversion).
  const Dictionary* dictionary = nullptr;
  std::vector<std::uint8_t> WordMarks;
};

}  // namespace ks
