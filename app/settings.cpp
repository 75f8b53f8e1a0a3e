#include "app/settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/options.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"
#include "pc/user_file.hpp"

namespace ks {
namespace {

namespace fs = std::filesystem;

// What a settings file may set: how the program looks, prints and spells, not what one run does.
constexpr std::string_view kSettable[] = {
    "keypad",     "words", "printer", "printer-format", "dictionary", "names", "exclude",
    "keep",       "limit", "jobs",    "format",         "renderer",   "scale", "aspect",
    "fullscreen", "mute",  "memory",  "no-exclude",     "country"};
// Those that take no value: "yes" sets them, "no" takes back an earlier line's "yes" (and the
// command line's --no-NAME takes back the file's).
constexpr std::string_view kFlags[] = {"words", "names", "fullscreen", "mute", "no-exclude"};
// Those that name a file: a relative name is taken from the settings file's folder, wherever the
// program runs, as the one who wrote it there meant.
constexpr std::string_view kFiles[] = {"printer", "dictionary", "exclude"};

// A settings file holds a few dozen lines: one larger than this is not one.
constexpr std::size_t kMaxSettingsBytes = std::size_t{256} << 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // as Notepad begins UTF-8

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

// What one line sets: the option's name (empty for a blank line or a comment) and its
// command-line argument ("--keypad=modern"; empty for a flag set to no).
struct Setting {
  std::string name, argument, file;  // `file`: the file it names, for a list
};

// What one line says; nullopt with `why` when the line is wrong. `folder` is the settings file's.
std::optional<Setting> setting_of(std::string_view line, const std::filesystem::path& folder,
                                  std::string& why) {
  if (line.empty() || line.starts_with('#')) return Setting();
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    why = pc::quoted(line).append(" is not \"option = value\"");
    return std::nullopt;
  }
  Setting setting;
  setting.name = trimmed(line.substr(0, equals));
  std::string value(trimmed(line.substr(equals + 1)));
  const std::string& name = setting.name;
  if (!listed(kSettable, name)) {
    why = pc::quoted(name).append(" cannot be set here");
    return std::nullopt;
  }
  if (listed(kFlags, name)) {
    if (value == "yes" || value == "true" || value == "on") {
      setting.argument.append("--").append(name);
    } else if (value != "no" && value != "false" && value != "off") {
      why = std::string(name).append(" takes yes or no, not ").append(pc::quoted(value));
      return std::nullopt;
    }
    return setting;
  }
  if (value.empty()) {
    why = std::string(name).append(" needs a value");
    return std::nullopt;
  }
  if (listed(kFiles, name) && !(name == "printer" && value.starts_with('|'))) {
    // A file name may begin with ~ for the home folder, as it would in a shell.
    if (value.starts_with("~/")) {
      if (const char* home = std::getenv("HOME"); home != nullptr)
        value = std::string(home).append(value, 1);
    } else if (!value.starts_with('/')) {
      value = (folder / value).string();
    }
    if (name != "printer") setting.file = value;
  }
  setting.argument.append("--").append(name).append("=").append(value);
  return setting;
}

// The settings of a file's lines, each option once: a later line of an option replaces an earlier
// one (a flag set to no takes it away), and each list to exclude counts once. Linear in the lines.
class Collected {
 public:
  void add(Setting setting, std::string where) {
    if (setting.name == "exclude") {
      if (!excluded_.insert(setting.argument).second) return;
    } else if (const auto at = last_.find(setting.name); at != last_.end()) {
      kept_[at->second].setting.argument.clear();  // replaced
      last_.erase(at);
    }
    if (setting.argument.empty()) return;
    if (setting.name != "exclude") last_.emplace(setting.name, kept_.size());
    kept_.push_back({std::move(setting), std::move(where)});
  }
  void into(Settings& settings) && {
    for (Kept& k : kept_) {
      if (k.setting.argument.empty()) continue;
      if (!k.setting.file.empty()) settings.lists.emplace_back(k.setting.file, std::move(k.where));
      settings.arguments.push_back(std::move(k.setting.argument));
    }
  }

 private:
  struct Kept {
    Setting setting;
    std::string where;
  };
  std::vector<Kept> kept_;
  std::unordered_map<std::string, std::size_t> last_;  // by name, but for exclude
  std::unordered_set<std::string> excluded_;
};

// Whether the argument is right, as the command line would take it: empty, or its message.
// Lines that are alike are checked once.
class Checked {
 public:
  std::string error_of(const std::string& argument) {
    if (good_.contains(argument)) return {};
    const ParseResult alone = parse_options({argument});
    if (!alone.options) return alone.error;
    good_.insert(argument);
    return {};
  }

 private:
  std::unordered_set<std::string> good_;
};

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
  const fs::path folder = fs::absolute(*chosen.path, ec).parent_path();
  std::string_view rest = *text;
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  Collected collected;
  Checked checked;
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    const std::string_view text_line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::string where = shown;
    where.append(", line ").append(std::to_string(number));
    std::string why;
    std::optional<Setting> setting = setting_of(trimmed(text_line), folder, why);
    // Each line on its own, so that a wrong value is told with its line.
    if (setting && !setting->argument.empty()) why = checked.error_of(setting->argument);
    if (!setting || !why.empty()) {
      std::string line = where;
      line.append(": ").append(why);
      // The default file's other lines still count: one wrong line costs only its own setting.
      if (!chosen.must_exist) {
        settings.warnings.push_back(line.append("; the line is skipped"));
        continue;
      }
      error = std::move(line);
      return std::nullopt;
    }
    if (!setting->name.empty()) collected.add(std::move(*setting), std::move(where));
  }
  std::move(collected).into(settings);
  return settings;
}

}  // namespace ks
