#include "app/entry.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "app/command_line.hpp"
#include "app/desktop.hpp"
#include "app/options.hpp"
#include "app/program.hpp"
#include "app/word_lists.hpp"
#include "engine/engine.hpp"
#include "host/headless.hpp"
#include "host/printout.hpp"
#include "host/report_notice.hpp"
#include "host/sdl_backend.hpp"
#include "host/window_loader.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"
#include "pc/user_file.hpp"

namespace ks {
namespace {

// user-dirs.dirs holds a line a folder: a few hundred bytes.
constexpr std::size_t kMaxUserDirsBytes = std::size_t{64} << 10;

// The documents folder, as xdg-user-dir DOCUMENTS gives it (from user-dirs.dirs), where it
// exists; else the home folder; else the current one. A user-dirs.dirs that is there but cannot
// be read (a folder, a device, a FIFO, too large) is said on `err`.
std::filesystem::path documents_folder(std::ostream& err) {
  namespace fs = std::filesystem;
  const char* home_env = std::getenv("HOME");
  const fs::path home = home_env != nullptr && *home_env == '/' ? fs::path(home_env) : fs::path();
  const fs::path fallback = home.empty() ? fs::path(".") : home;
  const char* config_env = std::getenv("XDG_CONFIG_HOME");
  const fs::path config =
      config_env != nullptr && *config_env == '/' ? fs::path(config_env) : home / ".config";
  const fs::path file = config / "user-dirs.dirs";
  const pc::UserFileKind kind{kMaxUserDirsBytes};
  pc::UserFileFailure failure;
  const std::optional<std::string> text = pc::read_user_file(file.string(), kind, failure);
  if (!text) {
    // Without the file, or a folder to hold it, the desktop names no documents folder.
    const bool missing = failure.why == pc::UserFileFailure::Why::Open &&
                         (failure.error == ENOENT || failure.error == ENOTDIR);
    if (!missing)
      pc::message(err, "warning: " + pc::escaped_for_message(file.string(), 200) + ": " +
                           pc::failure_in_words(failure, kind) +
                           "; the documents folder is not known, reports go to " +
                           pc::escaped_for_message(fallback.string(), 200));
    return fallback;
  }
  for (std::string_view rest = *text; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    // XDG_DOCUMENTS_DIR="$HOME/Documents"
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    std::string value(line.substr(kKey.size(), line.size() - kKey.size() - 1));
    if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
    std::error_code ec;
    if (value.starts_with('/') && fs::is_directory(value, ec)) return value;
  }
  return fallback;
}

// The shots folder, made when missing; false, after the message, when it cannot be made or
// written: the run's output could not go where it was asked to.
bool shots_folder_ready(const std::string& dir, std::ostream& err) {
  namespace fs = std::filesystem;
  const std::string quoted = pc::quoted(dir);
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(dir, ec);
  if (fs::is_symlink(link) && !fs::exists(fs::status(dir, ec))) {
    // The kernel would only say "File exists".
    pc::message(err, "--shots: " + quoted + " is a symbolic link to something that does not exist");
    return false;
  }
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    pc::message(err, "--shots: cannot make the folder " + quoted + ": " + ec.message());
    return false;
  }
  // Found at the first shot, it would end the run half way.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    pc::message(err, "--shots: cannot write into the folder " + quoted + ": " +
                         std::generic_category().message(errno));
    return false;
  }
  return true;
}

// The back end, or nothing after the message, with the status to end with in `status`.
std::unique_ptr<pc::Backend> make_backend(const Options& o, std::ostream& err, int& status) {
  status = o.headless ? kUsageError : kInternalError;
  if (!o.headless) {
    pc::SdlOptions sdl;
    sdl.scale = o.scale;
    sdl.square_pixels = o.square_pixels;
    sdl.mute = o.mute;
    sdl.fullscreen = o.fullscreen;
    sdl.renderer = o.renderer;
    sdl.icon_size = 64;
    sdl.icon_rgba = icon_rgba(sdl.icon_size);
    std::string error;
    auto window = pc::load_window_backend(sdl, error);
    if (!window) pc::message(err, error);
    return window;
  }
  std::vector<pc::ScriptEvent> script;
  if (!o.script_path.empty()) {
    std::string error;
    const std::optional<std::string> text = pc::read_script_file(o.script_path, error);
    if (!text) {
      pc::message(err, "--script: " + error);
      return nullptr;
    }
    std::optional<std::vector<pc::ScriptEvent>> events = pc::parse_script(*text, error);
    if (!events) {
      pc::message(err, pc::escaped_for_message(o.script_path) + ": " + error);
      return nullptr;
    }
    script = std::move(*events);
  }
  if (!o.shots_dir.empty() && !shots_folder_ready(o.shots_dir, err)) {
    status = kCannotCreate;
    return nullptr;
  }
  auto headless = std::make_unique<pc::HeadlessBackend>(
      std::move(script), o.adapter.value_or(pc::AdapterType::VGA), o.shots_dir);
  headless->catch_stop_signals();  // an interrupted run ends as a closed window does
  return headless;
}

// What the machine is built with: the printer target the options name (or, from the menu entry,
// the documents folder) and the sound.
pc::MachineOptions machine_options(const Options& o, std::ostream& err) {
  pc::MachineOptions machine_options;
  machine_options.memory_kilobytes = o.memory_kilobytes;
  // From the menu entry, with no printer set, a report goes where a user looks for it: a PDF in
  // the documents folder, each one a new file.
  const std::string printer = o.desktop && !o.printer_given
                                  ? (documents_folder(err) / "keypadspell-report.pdf").string()
                                  : o.printer_target;
  const pc::PrintoutFormat format =
      o.desktop && !o.printer_given ? pc::PrintoutFormat::Pdf
                                    : pc::printout_format_for(o.printer_target, o.printer_format);
  machine_options.printer_target = pc::printer_target(printer, format, &err);
  // The menu entry's user did not choose where a report goes, and has no shell to see it in:
  // each report's file is told on standard error and in a desktop notification too.
  if (o.desktop)
    machine_options.printer_target =
        std::make_unique<pc::ToldReportTarget>(std::move(machine_options.printer_target), &err);
  machine_options.mute = o.mute;
  return machine_options;
}

// The program on its screen, in a window or headless, until it ends; its status.
int run_program(const Options& o, std::ostream& out, std::ostream& err, pc::Backend* backend) {
  // Read before the window opens, so that a missing word list is told at once. Spelling mode
  // spells on the keypad of --spell, which may not be the one the other modes use.
  std::optional<Dictionary> dictionary, spelled;
  if (o.words) {
    dictionary = load_dictionary(o, err);
    if (!dictionary) return kNoDictionary;
    if (o.spelled_keypad != o.keypad) {
      Options spelling = o;
      spelling.keypad = o.spelled_keypad;
      spelled = load_dictionary(spelling, err);
      if (!spelled) return kNoDictionary;
    }
  }
  std::unique_ptr<pc::Backend> own;
  if (backend == nullptr) {
    int status = kNormalEnd;
    own = make_backend(o, err, status);
    if (!own) return status;
    backend = own.get();
  }
  pc::Machine machine(*backend, machine_options(o, err));
  Program program(machine, out, *o.keypad, dictionary ? &*dictionary : nullptr,
                  spelled      ? &*spelled
                  : dictionary ? &*dictionary
                               : nullptr);
  program.session.kept_digits = o.keep;
  program.session.start_spelling = o.spelling;
  program.session.name_report_file = o.desktop;
  try {
    const int status = program.run(o.keyword);
    // The window's own back end says why it found no display; the message of status 1 is the
    // original's, so the reason goes beside it, on standard error.
    if (status == 1) {
      if (const std::string why = backend->no_window_reason(); !why.empty())
        pc::message(err, "no window could be opened: " + why);
    }
    // The program's last words went to standard output: lost, they end the run as an error.
    out.flush();
    if (!out) {
      pc::message(err, "cannot write the output");
      return kOutputError;
    }
    return status;
  } catch (const pc::ShotError& e) {
    pc::message(err, e.what());
    return kOutputError;
  } catch (const std::exception& e) {
    pc::message(err, e.what());
    return kInternalError;
  }
}

}  // namespace

int program_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, pc::Backend* backend) {
  const CommandLine line = read_command_line(args, out, err);
  if (line.status) return *line.status;
  if (asks_for_conversion(line.options)) return run_conversion(line, in, out, err);
  for (const std::string& warning : line.warnings) pc::message(err, "warning: " + warning);
  return run_program(line.options, out, err, backend);
}

int program_entry(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  pc::Backend* backend) {
  return program_entry(args, std::cin, out, err, backend);
}

}  // namespace ks
