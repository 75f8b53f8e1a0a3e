#include "tests/support/run_script.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/program.hpp"

namespace ks::testing {

std::size_t Run::clicks() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < tones.size(); ++i)
    if (tones[i].hertz == 785 && tones[i + 1].hertz == 698) ++n;
  return n;
}

Run run_script(const std::string& script, const RunOptions& options) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() /
      ("keypadspell-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&script)));
  fs::create_directories(folder);
  const std::string printer_file = (folder / "printer.prn").string();

  pc::HeadlessBackend backend(pc::parse_script(script), options.adapter);
  pc::MachineOptions mo;
  mo.memory_kilobytes = options.memory_kilobytes;
  mo.printer_target = options.printer_target.empty() ? printer_file : options.printer_target;
  mo.mute = false;
  pc::Machine machine(backend, mo);
  machine.speaker.keep_log(true);
  std::ostringstream out;
  Run run;
  {
    Program program(machine, out, *options.keypad, options.dictionary);
    if (options.prepare) options.prepare(program);
    run.status = program.run(options.keyword);
  }
  run.out = out.str();
  run.shots = backend.shots();
  run.tones = machine.speaker.log();
  std::ifstream printed(printer_file, std::ios::binary);
  std::stringstream bytes;
  bytes << printed.rdbuf();
  run.printed = bytes.str();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return run;
}

std::vector<std::string> grid(const pc::Shot& shot, int cell_height) {
  const std::string marker = cell_height == 8 ? "[8x8]" : "[8x14]";
  const int rows = cell_height == 8 ? 43 : 25;
  std::vector<std::string> lines;
  std::istringstream in(shot.text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == marker) {
      inside = true;
      continue;
    }
    if (inside) {
      lines.push_back(line);
      if (static_cast<int>(lines.size()) == rows) break;
    }
  }
  return lines;
}

std::string row14(const pc::Shot& shot, int row) {
  return grid(shot, 14).at(row - 1);
}
std::string row8(const pc::Shot& shot, int row) {
  return grid(shot, 8).at(row - 1);
}

}  // namespace ks::testing
