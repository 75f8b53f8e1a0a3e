#include "app/settings.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/options.hpp"
#include "pc/cp437.hpp"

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

template <class List>
bool listed(const List& list, std::string_view name) {
  for (const std::string_view n : list)
    if (n == name) return true;
  return false;
}

std::string in_quotes(std::string_view text) {
  std::string out = "'";
  out.append(pc::escaped_for_message(text)).append("'");
  return out;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The file the arguments name: --config=FILE (or --config FILE), none with --no-config, else the
// default one. Only what stands before "--" counts.
struct Chosen {
  std::optional<fs::path> path;
  bool must_exist = false;
};
Chosen chosen_file(const std::vector<std::string>& args) {
  Chosen chosen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (a == "--no-config") return {};
    if (a.starts_with("--config=")) {
      chosen = {fs::path(a.substr(9)), true};
    } else if (a == "--config" && i + 1 < args.size()) {
      chosen = {fs::path(args[++i]), true};
    }
  }
  if (chosen.path) return chosen;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
    return {fs::path(config) / "keypadspell/keypadspell.conf", false};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return {fs::path(home) / ".config/keypadspell/keypadspell.conf", false};
  return {};
}

}  // namespace

std::optional<std::vector<std::string>> settings_arguments(const std::vector<std::string>& args,
                                                           std::string& error) {
  const Chosen chosen = chosen_file(args);
  std::vector<std::string> settings;
  if (!chosen.path) return settings;
  const std::string shown = pc::escaped_for_message(chosen.path->string(), 200);
  std::error_code ec;
  const fs::file_status status = fs::status(*chosen.path, ec);
  if (status.type() == fs::file_type::not_found && !chosen.must_exist) return settings;
  if (!fs::is_regular_file(status)) {
    error =
        shown + ": " +
        (status.type() == fs::file_type::not_found ? std::strerror(ENOENT) : "not a regular file");
    return std::nullopt;
  }
  std::ifstream file(*chosen.path);
  if (!file) {
    error = shown;
    error.append(": ").append(std::strerror(errno));
    return std::nullopt;
  }
  int number = 0;
  for (std::string text; std::getline(file, text);) {
    ++number;
    const std::string_view line = trimmed(text);
    if (line.empty() || line.starts_with('#')) continue;
    const auto fail = [&](const std::string& why) {
      error = shown;
      error.append(", line ").append(std::to_string(number)).append(": ").append(why);
      return std::nullopt;
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return fail(in_quotes(line).append(" is not \"option = value\""));
    const std::string name(trimmed(line.substr(0, equals)));
    std::string value(trimmed(line.substr(equals + 1)));
    if (!listed(kSettable, name)) return fail(in_quotes(name).append(" cannot be set here"));
    std::string argument;
    if (listed(kFlags, name)) {
      if (value == "yes" || value == "true" || value == "on") {
        argument.append("--").append(name);
      } else if (value == "no" || value == "false" || value == "off") {
        continue;
      } else {
        return fail(std::string(name).append(" takes yes or no, not ").append(in_quotes(value)));
      }
    } else {
      if (value.empty()) return fail(std::string(name).append(" needs a value"));
      // A file name may begin with ~ for the home folder, as it would in a shell.
      if ((name == "printer" || name == "dictionary" || name == "exclude") &&
          value.starts_with("~/"))
        if (const char* home = std::getenv("HOME"); home != nullptr)
          value = std::string(home).append(value, 1);
      argument.append("--").append(name).append("=").append(value);
    }
    // Each line on its own, so that a wrong value is told with its line.
    const ParseResult alone = parse_options({argument});
    if (!alone.options) return fail(alone.error);
    settings.push_back(std::move(argument));
  }
  if (file.bad()) {
    error = shown;
    error.append(": the read failed");
    return std::nullopt;
  }
  return settings;
}

}  // namespace ks
