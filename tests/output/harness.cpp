#include "tests/output/harness.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/program.hpp"
#include "pc/cp437.hpp"
#include "tests/support/run_script.hpp"

namespace ks::testing {
namespace fs = std::filesystem;

WorkFolder::WorkFolder() : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "keypadspell-output-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
  fs::current_path(path_);
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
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

std::string words_of_twos(int index, int digits) {
  std::string word(7, ' ');
  for (int i = digits - 1; i >= 0; --i) {
    word[static_cast<std::size_t>(i)] = static_cast<char>('A' + index % 3);
    index /= 3;
  }
  return word;
}

namespace {

class HookedBackend : public pc::HeadlessBackend {
 public:
  HookedBackend(std::vector<pc::ScriptEvent> script, std::function<void(pc::Machine&)> hook)
      : HeadlessBackend(std::move(script)), hook_(std::move(hook)) {}
  void wait_for_input(pc::Machine& machine) override {
    if (hook_) hook_(machine);
    HeadlessBackend::wait_for_input(machine);
  }

 private:
  std::function<void(pc::Machine&)> hook_;
};

}  // namespace

HookedRun run_hooked(const std::string& script, const HookedOptions& options) {
  const bool default_printer = options.printer_target.empty();
  const fs::path printer_file = fs::current_path() / "printer.prn";
  HookedBackend backend(pc::parse_script(script), options.on_wait);
  if (options.catch_stop_signals) backend.catch_stop_signals();
  pc::MachineOptions mo;
  mo.printer_target = default_printer ? printer_file.string() : options.printer_target;
  pc::Machine machine(backend, mo);
  std::ostringstream out;
  HookedRun run;
  {
    Program program(machine, out);
    if (options.save_io != nullptr) program.output.save_io = options.save_io;
    run.status = program.run(options.keyword);
  }
  run.out = out.str();
  run.shots = backend.shots();
  if (default_printer) run.printed = read_file(printer_file);
  return run;
}

std::string cells(const pc::Shot& shot, int row, int column, int width) {
  const std::u32string line = pc::decode_utf8(row14(shot, row));
  std::string out;
  for (int i = column - 1; i < column - 1 + width && i < static_cast<int>(line.size()); ++i)
    pc::append_utf8(out, line[static_cast<std::size_t>(i)]);
  return out;
}

bool shows(const pc::Shot& shot, const std::string& text) {
  const std::size_t start = shot.text.find("[8x14]");
  const std::size_t end = shot.text.find("[8x8]");
  return shot.text.substr(start, end - start).find(text) != std::string::npos;
}

bool screen_shows(const pc::Machine& machine, const std::string& text) {
  for (const std::string& line : machine.screen_reader.lines(machine.display, 14))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace ks::testing
