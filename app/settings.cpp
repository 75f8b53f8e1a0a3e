#include "app/settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/options.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"
#include "pc/user_file.hpp"

namespace ks {
namespace {

namespace fs = std::filesystem;

// What a settings file may set: how the program looks, prints and spells, not what one run does.
constexpr std::string_view kSettable[] = {
    "keypad",  "words",  "printer",    "printer-format", "dictionary", "names",
    "exclude", "keep",   "limit",      "jobs",           "format",     "renderer",
    "scale",   "aspect", "fullscreen", "mute",           "memory",     "no-exclude"};
// Those that take no value: "yes" sets them, "no" leaves them unset.
constexpr std::string_view kFlags[] = {"words", "names", "fullscreen", "mute", "no-exclude"};

// A settings file holds a few dozen lines: one larger than this is not one.
constexpr std::size_t kMaxSettingsBytes = std::size_t{256} << 10;

template <class List>
bool listed(const List& list, std::string_view name) {
  for (const std::string_view n : list)
    if (n == name) return true;
  return false;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The file the command line chooses: --config=FILE, none with --no-config, else the default one.
struct Chosen {
  std::optional<fs::path> path;
  bool must_exist = false;
};
Chosen chosen_file(const Options& command_line) {
  if (command_line.no_config) return {};
  if (command_line.config_path) return {fs::path(*command_line.config_path), true};
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
    return {fs::path(config) / "keypadspell/keypadspell.conf", false};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return {fs::path(home) / ".config/keypadspell/keypadspell.conf", false};
  return {};
}

// What one line says, as a command-line argument: nothing for a blank line, a comment or a flag
// set to no; nullopt with `why` when the line is wrong.
std::optional<std::string> argument_of(std::string_view line, std::string& why) {
  std::string argument;
  if (line.empty() || line.starts_with('#')) return argument;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    why = pc::quoted(line).append(" is not \"option = value\"");
    return std::nullopt;
  }
  const std::string name(trimmed(line.substr(0, equals)));
  std::string value(trimmed(line.substr(equals + 1)));
  if (!listed(kSettable, name)) {
    why = pc::quoted(name).append(" cannot be set here");
    return std::nullopt;
  }
  if (listed(kFlags, name)) {
    if (value == "yes" || value == "true" || value == "on") {
      argument.append("--").append(name);
    } else if (value != "no" && value != "false" && value != "off") {
      why = std::string(name).append(" takes yes or no, not ").append(pc::quoted(value));
      return std::nullopt;
    }
    return argument;
  }
  if (value.empty()) {
    why = std::string(name).append(" needs a value");
    return std::nullopt;
  }
  // A file name may begin with ~ for the home folder, as it would in a shell.
  if ((name == "printer" || name == "dictionary" || name == "exclude") && value.starts_with("~/"))
    if (const char* home = std::getenv("HOME"); home != nullptr)
      value = std::string(home).append(value, 1);
  argument.append("--").append(name).append("=").append(value);
  // Each line on its own, so that a wrong value is told with its line.
  const ParseResult alone = parse_options({argument});
  if (!alone.options) {
    why = alone.error;
    return std::nullopt;
  }
  return argument;
}

}  // namespace

std::optional<Settings> settings_arguments(const Options& command_line, std::string& error) {
  const Chosen chosen = chosen_file(command_line);
  Settings settings;
  if (!chosen.path) return settings;
  const std::string shown = pc::escaped_for_message(chosen.path->string(), 200);
  // Why the file cannot be read: an error for a file asked for, else a warning and no settings.
  const auto unreadable = [&](std::string_view why) -> std::optional<Settings> {
    std::string line = shown;
    line.append(": ").append(why);
    if (chosen.must_exist) {
      error = std::move(line);
      return std::nullopt;
    }
    settings.warnings.push_back(line.append("; its settings are not used"));
    return settings;
  };
  std::error_code ec;
  (void)fs::status(*chosen.path, ec);
  // The default file is only known to be there when it can be looked at: a home that cannot be
  // read, or is no folder at all, holds no settings of ours and is worth no warning.
  if (ec && !chosen.must_exist) return settings;
  const pc::UserFileKind kind{kMaxSettingsBytes};
  pc::UserFileFailure failure;
  const std::optional<std::string> text = pc::read_user_file(chosen.path->string(), kind, failure);
  if (!text) return unreadable(pc::failure_in_words(failure, kind));
  std::string_view rest = *text;
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    const std::string_view text_line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::string why;
    std::optional<std::string> argument = argument_of(trimmed(text_line), why);
    if (!argument) {
      std::string line = shown;
      line.append(", line ").append(std::to_string(number)).append(": ").append(why);
      // The default file's other lines still count: one wrong line costs only its own setting.
      if (!chosen.must_exist) {
        settings.warnings.push_back(line.append("; the line is skipped"));
        continue;
      }
      error = std::move(line);
      return std::nullopt;
    }
    if (!argument->empty()) settings.arguments.push_back(std::move(*argument));
  }
  return settings;
}

}  // namespace ks
