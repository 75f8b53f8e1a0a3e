#include "host/headless.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/png.hpp"
#include "pc/cp437.hpp"
#include "pc/user_file.hpp"

namespace pc {
namespace {

constexpr std::uint32_t kMaxRepeat = 10000;  // a bigger count is surely a typing mistake

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (true) {
    i = text.find_first_not_of(" \t", i);
    if (i == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", i), text.size());
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// The key names a script may give, as a message lists them: the function keys as one range.
std::string key_names_listed() {
  std::string list;
  for (const NamedKey& key : kNamedKeys) {
    const bool function_key =
        key.name.size() > 1 && key.name[0] == 'F' && key.name[1] >= '0' && key.name[1] <= '9';
    if (function_key) continue;
    list += key.name;
    list += ", ";
  }
  return list + "F1 to F12";
}

// The BIOS code of a key name, or nothing with the reason in `error`.
std::optional<std::uint16_t> key_code(std::string_view name, std::string& error) {
  if (const std::optional<std::uint16_t> named = named_key(name)) return named;
  const std::optional<std::u32string> chars = decode_utf8_strict(name);
  if (chars && chars->size() != 1) {
    error = "unknown key name '" + escaped_for_message(name) + "' (" + key_names_listed() +
            ", or one character)";
    return std::nullopt;
  }
  // One character, or malformed UTF-8: the code page takes it or says why not, as it does for
  // the command line.
  const std::optional<std::string> byte = utf8_to_cp437(name, Unmapped::refuse, error);
  if (!byte) return std::nullopt;
  return keyboard_character(static_cast<std::uint8_t>(byte->front()));
}

// A whole number from `low` to `high`, or nothing with the reason in `error`.
std::optional<std::uint32_t> number(std::string_view word, std::string_view what, std::uint32_t low,
                                    std::uint32_t high, std::string& error) {
  std::uint32_t value = 0;
  const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (failed != std::errc{} || end != word.data() + word.size() || value < low || value > high) {
    error = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not '" + escaped_for_message(word) + "'";
    return std::nullopt;
  }
  return value;
}

// Shot names become file names in the shots folder: nothing that could leave it.
bool valid_shot_name(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() > 200) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// After the arguments of a command only a comment may follow: what else follows, or nothing.
std::string unexpected_after(const std::vector<std::string_view>& words, std::size_t used) {
  if (words.size() > used && words[used].front() != '#') {
    return "unexpected '" + escaped_for_message(words[used]) + "' after the " +
           std::string(words[0]) + " command";
  }
  return {};
}

bool write_text_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

using Words = std::vector<std::string_view>;

ScriptEvent event_of(ScriptEvent::Kind kind) {
  ScriptEvent event{};
  event.kind = kind;
  return event;
}

// An event whose arguments end the line (a comment may follow them) joins `events`; anything
// else after them is what is wrong with the line.
std::string add_event(ScriptEvent event, const Words& words, std::size_t used,
                      std::vector<ScriptEvent>& events) {
  std::string error = unexpected_after(words, used);
  if (error.empty()) events.push_back(std::move(event));
  return error;
}

std::string parse_type(std::string_view rest, std::vector<ScriptEvent>& events) {
  // The text is everything after one space, blanks and '#' included; a character the PC cannot
  // show is refused, as the command line refuses it.
  if (rest.size() <= 5 || rest[4] != ' ') return "type needs a text after one space";
  std::string error;
  std::optional<std::string> text = utf8_to_cp437(rest.substr(5), Unmapped::refuse, error);
  if (!text) return error;
  ScriptEvent event = event_of(ScriptEvent::Kind::Type);
  event.text = std::move(*text);
  events.push_back(std::move(event));
  return {};
}

std::string parse_key(const Words& words, std::vector<ScriptEvent>& events) {
  if (words.size() < 2) return "key needs a key name";
  std::string error;
  const auto key = key_code(words[1], error);
  if (!key) return error;
  ScriptEvent event = event_of(ScriptEvent::Kind::Key);
  event.key = *key;
  if (words.size() < 3 || words[2].front() == '#') return add_event(event, words, 2, events);
  const auto repeat = number(words[2], "the count", 1, kMaxRepeat, error);
  if (!repeat) return error;
  event.repeat = *repeat;
  return add_event(event, words, 3, events);
}

std::string parse_click(const Words& words, std::vector<ScriptEvent>& events) {
  if (words.size() < 3) return std::string(words[0]) + " needs X and Y";
  std::string error;
  const auto x = number(words[1], "X", 0, kScreenWidth - 1, error);
  if (!x) return error;
  const auto y = number(words[2], "Y", 0, kScreenHeight - 1, error);
  if (!y) return error;
  ScriptEvent event =
      event_of(words[0] == "click" ? ScriptEvent::Kind::Click : ScriptEvent::Kind::RightClick);
  event.x = static_cast<int>(*x);
  event.y = static_cast<int>(*y);
  return add_event(std::move(event), words, 3, events);
}

std::string parse_wait(const Words& words, std::vector<ScriptEvent>& events) {
  if (words.size() < 2) return "wait needs a number of ticks";
  std::string error;
  const auto ticks = number(words[1], "the number of ticks", 0, 0xFFFFFFFFu, error);
  if (!ticks) return error;
  ScriptEvent event = event_of(ScriptEvent::Kind::Wait);
  event.ticks = *ticks;
  return add_event(std::move(event), words, 2, events);
}

std::string parse_shot(const Words& words, std::vector<ScriptEvent>& events) {
  if (words.size() < 2) return "shot needs a name";
  if (!valid_shot_name(words[1])) {
    return "shot name '" + escaped_for_message(words[1]) +
           "' must be letters, digits, '-', '_' and '.', not starting with '.'";
  }
  ScriptEvent event = event_of(ScriptEvent::Kind::Shot);
  event.name = std::string(words[1]);
  return add_event(std::move(event), words, 2, events);
}

// Keys typed ahead join the input event before them. Every word is a key name here, '#'
// included.
std::string parse_ahead(const Words& words, std::vector<ScriptEvent>& events) {
  if (words.size() < 2) return "ahead needs one or more key names";
  const bool follows_input =
      !events.empty() && (events.back().kind == ScriptEvent::Kind::Key ||
                          events.back().kind == ScriptEvent::Kind::Type ||
                          events.back().kind == ScriptEvent::Kind::Click ||
                          events.back().kind == ScriptEvent::Kind::RightClick);
  if (!follows_input) return "ahead must follow a key, type, click or rclick line";
  std::vector<std::uint16_t> keys;
  std::string error;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto key = key_code(words[i], error);
    if (!key) return error;
    keys.push_back(*key);
  }
  events.back().ahead.insert(events.back().ahead.end(), keys.begin(), keys.end());
  return {};
}

// One line that is not blank or a comment, `rest` without its leading blanks: its event joins
// `events` (an "ahead" line adds to the event before it). Returns what is wrong with the line,
// or nothing.
std::string parse_line(std::string_view rest, std::vector<ScriptEvent>& events) {
  const Words words = split_words(rest);
  const std::string_view command = words[0];
  if (command == "type") return parse_type(rest, events);
  if (command == "key") return parse_key(words, events);
  if (command == "click" || command == "rclick") return parse_click(words, events);
  if (command == "wait") return parse_wait(words, events);
  if (command == "shot") return parse_shot(words, events);
  if (command == "close") return add_event(event_of(ScriptEvent::Kind::Close), words, 1, events);
  if (command == "ahead") return parse_ahead(words, events);
  return "unknown command '" + escaped_for_message(command) +
         "' (key, type, click, rclick, wait, shot, ahead or close)";
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parse_script(const std::string& text, std::string& error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string_view rest(raw);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos || rest[start] == '#') continue;
    rest.remove_prefix(start);
    if (std::string message = parse_line(rest, events); !message.empty()) {
      error = "line " + std::to_string(line) + ": " + message;
      return std::nullopt;
    }
  }
  return events;
}

std::optional<std::string> read_script_file(const std::string& path, std::string& error) {
  // (Appended piece by piece: GCC 12 warns wrongly about a sum of strings here.)
  const auto say = [&](std::string_view before, std::string_view after) {
    error.assign(before);
    error += '\'';
    error += escaped_for_message(path);
    error += '\'';
    error += after;
  };
  // A script may come down a pipe (--script=<(...)), so a stream is read too, up to the bound.
  const UserFileKind kind{kMaxScriptBytes, true};
  UserFileFailure failure;
  std::optional<std::string> text = read_user_file(path, kind, failure);
  if (text) return text;
  using Why = UserFileFailure::Why;
  switch (failure.why) {
    case Why::Folder:
      say("", " is a folder, not a script");
      break;
    case Why::TooLarge:
    case Why::NoEnd:
      say("", " is " + failure_in_words(failure, kind));
      break;
    default:
      say("cannot read ", ": " + failure_in_words(failure, kind));
  }
  return std::nullopt;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptEvent> script, AdapterType adapter,
                                 std::string shots_dir)
    : script_(std::move(script)), adapter_(adapter), shots_dir_(std::move(shots_dir)) {}

void HeadlessBackend::video_mode_changed(Machine&, int) {}

void HeadlessBackend::catch_stop_signals() {
  if (!stop_signals_) stop_signals_.emplace();
}

void HeadlessBackend::check_stop() {
  if (stop_signals_ && StopSignals::requested()) {
    closed_ = true;
    throw PowerOff{};
  }
}

void HeadlessBackend::wait_ticks(Machine&, std::uint32_t n) {
  check_stop();
  ticks_ += n;
}

bool HeadlessBackend::script_finished() const {
  return closed_ || (next_ >= script_.size() && !release_pending_);
}

void HeadlessBackend::take_shot(Machine& machine, const std::string& name) {
  Shot shot{machine.display.pixels(), machine.display.cursor(),
            machine.screen_reader.read(machine.display)};
  if (!shots_dir_.empty()) {
    std::error_code error;
    std::filesystem::create_directories(shots_dir_, error);
    const std::string base = (std::filesystem::path(shots_dir_) / name).string();
    std::string why = error ? error.message() : std::string();
    if (error || !write_png(machine.display, base + ".png", &why) ||
        !write_text_file(base + ".txt", shot.text)) {
      if (why.empty()) why = std::strerror(errno);
      throw ShotError("cannot write the shot '" + name + "' into " + shots_dir_ + ": " + why);
    }
  }
  shots_.insert_or_assign(name, std::move(shot));
}

void HeadlessBackend::wait_for_input(Machine& machine) {
  ++waits_;
  check_stop();
  if (closed_) throw PowerOff{};

  // The second half of a click: the program saw the button held during one wait.
  if (release_pending_) {
    release_pending_ = false;
    machine.mouse.push(pending_release_);
    return;
  }

  while (next_ < script_.size()) {
    const ScriptEvent& event = script_[next_];
    // A repeated key and a typed text give one key at each wait; the event is done, and the
    // keys typed ahead with it come, with its last key.
    if (event.kind == ScriptEvent::Kind::Key || event.kind == ScriptEvent::Kind::Type) {
      const bool typed = event.kind == ScriptEvent::Kind::Type;
      machine.keyboard.push(
          typed ? keyboard_character(static_cast<std::uint8_t>(event.text[delivered_]))
                : event.key);
      ++delivered_;
      if (delivered_ < (typed ? event.text.size() : event.repeat)) return;
      delivered_ = 0;
    }
    ++next_;
    switch (event.kind) {
      case ScriptEvent::Kind::Shot:
        take_shot(machine, event.name);
        continue;
      case ScriptEvent::Kind::Wait:
        ticks_ += event.ticks;
        return;
      case ScriptEvent::Kind::Close:
        closed_ = true;
        throw PowerOff{};
      case ScriptEvent::Kind::Key:
      case ScriptEvent::Kind::Type:
        break;
      case ScriptEvent::Kind::Click:
      case ScriptEvent::Kind::RightClick: {
        const MouseButton button =
            event.kind == ScriptEvent::Kind::Click ? MouseButton::Left : MouseButton::Right;
        machine.mouse.move_to(event.x, event.y);
        machine.mouse.push({MouseEvent::Kind::Press, button, event.x, event.y});
        pending_release_ = {MouseEvent::Kind::Release, button, event.x, event.y};
        release_pending_ = true;
        break;
      }
    }
    for (const std::uint16_t key : event.ahead) machine.keyboard.push(key);
    return;
  }
  closed_ = true;
  throw PowerOff{};
}

}  // namespace pc
