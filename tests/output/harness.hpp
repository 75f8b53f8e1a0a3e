#pragma once
// What the output tests share: a folder to work in, a keypad to compose files from, and a
// headless run of the whole program that a test can reach into while it waits for input.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "output/output.hpp"
#include "pc/headless.hpp"
#include "pc/memory.hpp"

namespace ks::testing {

// A fresh folder, the current directory while the object lives.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// An engine on the classic keypad, as start-up leaves it.
struct TestEngine {
  Engine engine;
};

// The 3^n words of n digits 2 in order: AAAAAAA, AAAAAAB, ... (blank-padded to seven).
std::string words_of_twos(int index, int digits);

struct HookedOptions {
  std::optional<std::string> keyword;
  std::string printer_target;       // empty: printer.prn in the current directory
  SaveIo* save_io = nullptr;        // the save's system calls, when a test replaces them
  bool catch_stop_signals = false;  // SIGINT and SIGTERM end the run, as on the command line
  // Called each time the program waits for input, before the next script event arrives.
  std::function<void(pc::Machine&)> on_wait;
};

struct HookedRun {
  int status = -1;
  std::string out;  // standard output
  std::map<std::string, pc::Shot> shots;
  std::string printed;  // the printer file, when the default target was used
};

HookedRun run_hooked(const std::string& script, const HookedOptions& options);

// `width` cells of row `row` of a shot's 8 x 14 grid from `column` on (both counted from 1).
std::string cells(const pc::Shot& shot, int row, int column, int width);
// True when a shot's 8 x 14 text holds `text` anywhere.
bool shows(const pc::Shot& shot, const std::string& text);
// True when the screen, read now, holds `text` in its 8 x 14 grid.
bool screen_shows(const pc::Machine& machine, const std::string& text);

}  // namespace ks::testing
