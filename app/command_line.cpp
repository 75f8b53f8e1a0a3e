#include "app/command_line.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>

#include "app/commands.hpp"
#include "app/exit_status.hpp"
#include "app/inputs.hpp"
#include "app/program.hpp"
#include "app/settings.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"

// Where the whole program is: beside the command-line program in the build tree; in the folder of
// the program's own libraries once installed, relative to the command-line program's folder and
// where it was configured to go. The build sets them.
#ifndef KEYPADSPELL_PROGRAM
#define KEYPADSPELL_PROGRAM "keypadspell-window"
#endif
#ifndef KEYPADSPELL_PROGRAM_DIR_FROM_BINDIR
#define KEYPADSPELL_PROGRAM_DIR_FROM_BINDIR "../lib/keypadspell"
#endif
#ifndef KEYPADSPELL_PROGRAM_DIR
#define KEYPADSPELL_PROGRAM_DIR "/usr/local/lib/keypadspell"
#endif

namespace ks {

CommandLine read_command_line(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err) {
  CommandLine line;
  // The command line alone first: it says which settings file to read, if any.
  ParseResult parsed = parse_options(args);
  if (!parsed.options) {
    pc::message(err, parsed.error);
    line.status = kUsageError;
    return line;
  }
  // What cannot be written (a full disk, a closed pipe) is an error, not a normal end.
  auto said = [&](std::string_view text) {
    out << text;
    out.flush();
    if (out) return static_cast<int>(kNormalEnd);
    pc::message(err, "cannot write the output");
    return static_cast<int>(kOutputError);
  };
  // Neither needs a setting, and both are what a user whose settings fail reaches for.
  if (parsed.options->help) {
    line.status = said(usage_text());
    return line;
  }
  if (parsed.options->version) {
    line.status = said(std::string(ExitMessages[0].substr(0, ExitMessages[0].find('\n'))) + '\n');
    return line;
  }
  // The settings file's options before the command line's, so that the command line's win.
  std::string error;
  std::optional<Settings> settings = settings_arguments(*parsed.options, error);
  if (!settings) {
    pc::message(err, error);
    line.status = kConfigError;
    return line;
  }
  line.warnings = std::move(settings->warnings);
  if (!settings->arguments.empty()) {
    std::vector<std::string> all = std::move(settings->arguments);
    all.insert(all.end(), args.begin(), args.end());
    parsed = parse_options(all);
    if (!parsed.options) {
      for (const std::string& warning : line.warnings) pc::message(err, "warning: " + warning);
      pc::message(err, parsed.error);
      line.status = kUsageError;
      return line;
    }
    parsed.options->named_in_settings = settings->lists;
  }
  line.options = std::move(*parsed.options);
  return line;
}

bool asks_for_conversion(const Options& o) {
  return o.to_words || o.to_number || o.spell;
}

bool answered_without_the_program(const Options& o) {
  if (!asks_for_conversion(o)) return false;
  // Numbers of another country are read by the telephone library, which only the whole program
  // can load: a --country, a number with the code of one, or a batch, whose lines are not known
  // before it starts (and whose start-up counts for little).
  const std::string& value = o.to_words ? *o.to_words : o.to_number ? *o.to_number : *o.spell;
  return o.country.empty() && value != "-" && !country_number(value, o.country);
}

int run_conversion(const CommandLine& line, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  for (const std::string& warning : line.warnings) pc::message(err, "warning: " + warning);
  // Reading standard input need not flush standard output first: the answers go out in blocks,
  // line by line only to a terminal.
  const bool terminal = &out == &std::cout && ::isatty(STDOUT_FILENO) == 1;
  if (&in == &std::cin) std::cin.tie(nullptr);
  return run_command(line.options, in, out, err, terminal);
}

int hand_over_to_program(char** argv, std::ostream& err) {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    dirs.push_back(exe.parent_path());
    dirs.push_back((exe.parent_path() / KEYPADSPELL_PROGRAM_DIR_FROM_BINDIR).lexically_normal());
  }
  if (std::find(dirs.begin(), dirs.end(), fs::path(KEYPADSPELL_PROGRAM_DIR)) == dirs.end())
    dirs.emplace_back(KEYPADSPELL_PROGRAM_DIR);
  for (const fs::path& dir : dirs) {
    const fs::path program = dir / KEYPADSPELL_PROGRAM;
    if (::access(program.c_str(), X_OK) != 0) continue;
    ::execv(program.c_str(), argv);
    pc::message(err, "cannot start " + program.string() + ": " + std::strerror(errno));
    return kInternalError;
  }
  std::string looked;
  for (const fs::path& dir : dirs) looked += ' ' + dir.string();
  pc::message(err, std::string("the window and headless runs need ") + KEYPADSPELL_PROGRAM +
                       ", which is not installed (looked in" + looked + ")");
  return kInternalError;
}

}  // namespace ks
