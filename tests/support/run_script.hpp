#pragma once
// Runs the whole program in-process on the headless back end with a script, and keeps what it
// showed, sounded, printed and said.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/keypad.hpp"
#include "pc/headless.hpp"

namespace ks {
class Program;
}

namespace ks::testing {

struct RunOptions {
  std::optional<std::string> keyword;
  std::string printer_target;  // empty: a file in a fresh temporary folder
  std::size_t memory_kilobytes = 640;
  pc::AdapterType adapter = pc::AdapterType::VGA;
  const Keypad* keypad = &ClassicKeypad;
  const Dictionary* dictionary = nullptr;  // --words
  // Called on the program before it runs: a test may put its own recorders in place of commands
  // (the work screen's print_list and save_list, for example).
  std::function<void(Program&)> prepare;
};

struct Run {
  int status = -1;
  std::string out;  // standard output
  std::map<std::string, pc::Shot> shots;
  std::vector<pc::Tone> tones;
  std::string printed;         // what reached the default printer file
  std::size_t clicks() const;  // click sounds: a 785 Hz tone followed by a 698 Hz tone
};

Run run_script(const std::string& script, const RunOptions& options = {});

// The lines of one grid of a shot's text: 25 lines of the 8 x 14 grid or 43 of the 8 x 8 grid.
std::vector<std::string> grid(const pc::Shot& shot, int cell_height);
// One line (1-based row) of the 8 x 14 grid, or of the 8 x 8 grid.
std::string row14(const pc::Shot& shot, int row);
std::string row8(const pc::Shot& shot, int row);

}  // namespace ks::testing
