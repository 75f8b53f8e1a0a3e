#pragma once
// The whole program in-process on the headless back end, driven by a script: the one fixture of
// the tests that run it. A test either lets it run and keeps what it showed, sounded, printed and
// said (run_script), or builds a Session and reaches into the program before, during (on_wait) or
// after the run, or drives parts of it itself (program().start_up() and on).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "engine/dictionary.hpp"
#include "engine/keypad.hpp"
#include "host/headless.hpp"
#include "output/save_file.hpp"
#include "pc/machine.hpp"

namespace ks::testing {

// Number-to-word mode chosen from the menu and the entry 2 converted: A, B and C.
inline const std::string kEntry2 = "key Enter\ntype 2\nkey Enter\n";

struct SessionOptions {
  std::optional<std::string> keyword;  // the first argument that is not an option
  std::string printer_target;          // empty: a file in the session's own temporary folder
  std::size_t memory_kilobytes = 640;
  pc::AdapterType adapter = pc::AdapterType::VGA;
  const Keypad* keypad = &ClassicKeypad;
  const Dictionary* dictionary = nullptr;  // --words
  // --words: spelling mode, with these words (on their own keypad)
  const Dictionary* spelling_dictionary = nullptr;
  SaveIo* save_io = nullptr;        // the save's system calls, when a test replaces them
  bool catch_stop_signals = false;  // SIGINT and SIGTERM end the run, as on the command line
  // Called each time the program waits for input, before the next script event arrives.
  std::function<void(pc::Machine&)> on_wait;
  // Called on the program before it runs: a test may put its own recorders in place of commands
  // (the work screen's print_list and save_list, for example).
  std::function<void(Program&)> prepare;
};

// What a run left.
struct Run {
  int status = -1;
  std::string out;  // standard output
  std::map<std::string, pc::Shot> shots;
  std::vector<pc::Tone> tones;
  std::string printed;         // what reached the default printer file
  std::size_t clicks() const;  // click sounds: a 785 Hz tone followed by a 698 Hz tone
};

// A fresh temporary folder, removed with everything in it (read-only folders included).
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A fresh folder, the current directory while the object lives.
class WorkFolder : public TemporaryFolder {
 public:
  WorkFolder();
  ~WorkFolder();

 private:
  std::filesystem::path previous_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The headless back end with the session's hook on every wait for input.
class SessionBackend : public pc::HeadlessBackend {
 public:
  SessionBackend(const std::string& script, const SessionOptions& options);
  void wait_for_input(pc::Machine& machine) override;

 private:
  std::function<void(pc::Machine&)> on_wait_;
};

class Session {
 public:
  explicit Session(const std::string& script = "", const SessionOptions& options = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The program (built, not yet started) until finish().
  Program& program() { return *program_; }
  // The whole run: keyword check, start-up, the main menu and shut-down. Returns the status.
  int run();
  // Ends the program (its destructor runs) and returns what the session left.
  Run finish();

  SessionOptions options;
  TemporaryFolder folder;  // holds the default printer file
  SessionBackend backend;
  pc::Machine machine;

 private:
  std::ostringstream out_;
  std::optional<Program> program_;
  int status_ = -1;
};

// Runs the whole program on `script` and returns what it left.
Run run_script(const std::string& script, const SessionOptions& options = {});

}  // namespace ks::testing
