#include "tests/support/session.hpp"

#include "host/printout.hpp"

#include <stdlib.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ks::testing {
namespace fs = std::filesystem;

std::size_t Run::clicks() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < tones.size(); ++i)
    if (tones[i].hertz == 785 && tones[i + 1].hertz == 698) ++n;
  return n;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "keypadspell-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

WorkFolder::WorkFolder() : previous_(fs::current_path()) {
  fs::current_path(path());
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {

// The events of a script the test wrote; a line it got wrong stops the test.
std::vector<pc::ScriptEvent> script_events(const std::string& script) {
  std::string error;
  std::optional<std::vector<pc::ScriptEvent>> events = pc::parse_script(script, error);
  if (!events) throw std::invalid_argument("script " + error);
  return std::move(*events);
}

}  // namespace

SessionBackend::SessionBackend(const std::string& script, const SessionOptions& options)
    : HeadlessBackend(script_events(script), options.adapter), on_wait_(options.on_wait) {
  if (options.catch_stop_signals) catch_stop_signals();
}

void SessionBackend::wait_for_input(pc::Machine& machine) {
  if (on_wait_) on_wait_(machine);
  HeadlessBackend::wait_for_input(machine);
}

namespace {

pc::MachineOptions machine_options(const SessionOptions& options, const TemporaryFolder& folder) {
  pc::MachineOptions mo;
  mo.memory_kilobytes = options.memory_kilobytes;
  mo.printer_target = pc::printer_target(
      options.printer_target.empty() ? (folder / "printer.prn").string() : options.printer_target);
  mo.mute = false;
  return mo;
}

}  // namespace

Session::Session(const std::string& script, const SessionOptions& given)
    : options(given), backend(script, given), machine(backend, machine_options(given, folder)) {
  machine.speaker.keep_log(true);
  program_.emplace(machine, out_, *options.keypad, options.dictionary, options.spelling_dictionary);
  if (options.save_io != nullptr) program_->output.save_io = options.save_io;
  if (options.prepare) options.prepare(*program_);
}

int Session::run() {
  status_ = program_->run(options.keyword);
  return status_;
}

Run Session::finish() {
  program_.reset();
  Run run;
  run.status = status_;
  run.out = out_.str();
  run.shots = backend.shots();
  run.tones = machine.speaker.log();
  if (options.printer_target.empty()) run.printed = read_file(folder / "printer.prn");
  return run;
}

Run run_script(const std::string& script, const SessionOptions& options) {
  Session session(script, options);
  session.run();
  return session.finish();
}

}  // namespace ks::testing
