#include "fuzz/targets.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/entry.hpp"
#include "app/options.hpp"
#include "app/program.hpp"
#include "host/headless.hpp"
#include "host/printout.hpp"
#include "output/output.hpp"
#include "pc/cp437.hpp"
#include "pc/keyboard.hpp"

namespace ks::fuzz {
namespace {

namespace fs = std::filesystem;

// A promise broken: the fuzzer keeps the input that did it.
[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
  std::abort();
}

void expect(bool holds, const std::string& what) {
  if (!holds) broken(what);
}

bool valid_utf8(std::string_view text) {
  return pc::decode_utf8_strict(text).has_value();
}

// A message for the user: valid UTF-8 on one line, without control characters.
void expect_message(std::string_view message, std::string_view where) {
  const std::string w(where);
  const std::optional<std::u32string> chars = pc::decode_utf8_strict(message);
  expect(chars.has_value(), w + ": the message is not valid UTF-8");
  for (const char32_t c : *chars)
    expect(c >= 0x20 && c != 0x7F, w + ": the message holds a control character");
}

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of its own for the targets that write files, made once for the process; each input
// starts in it empty, and the current folder is given back afterwards (the fuzzer keeps its
// files relative to it).
class Scratch {
 public:
  Scratch() : previous_(fs::current_path()) {
    // Made once, removed when the process ends.
    struct Folder {
      fs::path path;
      ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
      }
    };
    static const Folder made = [] {
      // In memory where there is such a folder: a save syncs its file, which a disk makes slow.
      std::error_code ignored;
      const fs::path base = fs::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0
                                ? fs::path("/dev/shm")
                                : fs::temp_directory_path();
      std::string pattern = (base / "keypadspell-fuzz-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) broken("cannot make a scratch folder");
      return Folder{fs::path(pattern)};
    }();
    const fs::path& folder = made.path;
    empty(folder);
    fs::current_path(folder);
    folder_ = folder;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    empty(folder_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& folder() const { return folder_; }

 private:
  static void empty(const fs::path& folder) {
    std::error_code ignored;
    ::chmod(folder.c_str(), 0700);
    for (const auto& entry : fs::directory_iterator(folder, ignored))
      fs::remove_all(entry.path(), ignored);
  }
  fs::path previous_;
  fs::path folder_;
};

// The content of a regular file; nothing for anything else.
std::optional<std::string> read_back(const fs::path& path) {
  std::error_code ignored;
  if (!fs::is_regular_file(path, ignored)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The save's system calls with the disk full after `room` bytes, or unchanged.
class FullDiskIo : public SaveIo {
 public:
  explicit FullDiskIo(std::optional<std::size_t> room) : room_(room) {}
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (!room_) return SaveIo::write(fd, data, size);
    if (used_ >= *room_) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = SaveIo::write(fd, data, std::min(size, *room_ - used_));
    if (n > 0) used_ += static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::optional<std::size_t> room_;
  std::size_t used_ = 0;
};

}  // namespace

void script_parser(const std::uint8_t* data, std::size_t size) {
  std::string error;
  std::optional<std::vector<pc::ScriptEvent>> parsed =
      pc::parse_script(std::string(as_text(data, size)), error);
  if (!parsed) {
    expect(error.starts_with("line "), "a script error does not name its line");
    expect_message(error, "script");
    return;
  }
  std::vector<pc::ScriptEvent> events = std::move(*parsed);
  // The events take no more room than the script's text.
  expect(events.size() <= size, "more events than bytes in the script");
  std::uint64_t keys = 0;
  for (const pc::ScriptEvent& e : events) {
    keys += e.kind == pc::ScriptEvent::Kind::Key ? e.repeat : e.text.size() + e.ahead.size();
    if (e.kind == pc::ScriptEvent::Kind::Shot) {
      expect(!e.name.empty() && e.name.front() != '.' && e.name.find('/') == std::string::npos,
             "a shot name that could leave the shots folder");
    }
  }
  if (keys > 20000) return;  // delivering a long script tells nothing more
  // Delivered to a PC whose program takes every key and mouse event at once.
  pc::HeadlessBackend backend(std::move(events));
  pc::Machine machine(backend);
  std::uint64_t waits = 0;
  try {
    for (;; ++waits) {
      machine.wait_for_input();
      while (machine.keyboard.take()) {
      }
      while (machine.mouse.take_event()) {
      }
      expect(waits <= keys + size + 1, "the script does not come to an end");
    }
  } catch (const pc::PowerOff&) {
  }
  expect(backend.script_finished(), "the script ended before its last event");
}

void options(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string_view rest = as_text(data, size);
  while (!rest.empty() && args.size() < 8) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    args.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const ParseResult parsed = parse_options(args);
  if (!parsed.options) {
    expect(!parsed.error.empty(), "a refused command line without a message");
    expect_message(parsed.error, "options");
    return;
  }
  // Only what ends without a screen is run: a conversion, the help, the version.
  const Options& o = *parsed.options;
  if (!o.to_words && !o.to_number && !o.help && !o.version) return;
  // Inputs given as "-" come from an empty standard input: the fuzzer's own must not be read.
  std::istringstream in;
  std::ostringstream out, err;
  const int status = program_entry(args, in, out, err);
  expect(status == 0 || status == kUsageError || status == kConfigError,
         "a conversion ended with an unexpected status");
  expect(valid_utf8(out.str()), "the output is not valid UTF-8");
  if (status != 0) {
    const std::string message = err.str();
    expect(!message.empty() && message.back() == '\n' && message.find('\n') == message.size() - 1,
           "a refusal is not one line");
    expect_message(std::string_view(message).substr(0, message.size() - 1), "conversion");
  }
}

void codecs(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  const std::optional<std::u32string> strict = pc::decode_utf8_strict(text);
  const std::u32string lax = pc::decode_utf8(text);
  if (strict) {
    expect(lax == *strict, "the two decoders disagree on valid UTF-8");
    std::string again;
    for (const char32_t c : *strict) pc::append_utf8(again, c);
    expect(again == text, "valid UTF-8 does not come back the same");
  } else {
    expect(lax.find(char32_t{0xFFFD}) != std::u32string::npos,
           "malformed UTF-8 decoded without a replacement");
  }
  std::string encoded;
  for (const char32_t c : lax) pc::append_utf8(encoded, c);
  expect(valid_utf8(encoded), "decoded text does not encode as valid UTF-8");

  const std::size_t limit = size == 0 ? 40 : data[0] % 64;
  const std::string shown = pc::escaped_for_message(text, limit);
  expect_message(shown, "escaped");
  if (strict && strict->size() <= limit) {
    bool plain = true;
    for (const char32_t c : *strict)
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) plain = false;
    if (plain) expect(shown == text, "plain text is changed by escaping");
  }

  for (const std::uint8_t b : text) {
    const char32_t c = pc::cp437_to_unicode(b);
    if (b != 0) expect(pc::cp437_from_unicode(c) == b, "a code page 437 byte does not come back");
  }
  for (const char32_t c : lax) {
    if (const auto byte = pc::cp437_from_unicode(c))
      expect(pc::cp437_from_unicode(pc::cp437_to_unicode(*byte)) == byte,
             "a character's code page 437 byte does not come back");
  }
}

void save_path(const std::uint8_t* data, std::size_t size) {
  // The field: the prompt, then 14 positions from the input.
  std::array<char, 28> field{};
  const std::string_view prompt = " File Name : ";
  std::copy(prompt.begin(), prompt.end(), field.begin());
  std::fill(field.begin() + 13, field.begin() + 27, ' ');
  std::size_t used = std::min<std::size_t>(size, 14);
  std::copy(data, data + used, field.begin() + 13);
  const std::string name = typed_file_name(field);
  expect(valid_utf8(name), "a typed name is not valid UTF-8");
  // The scratch folder holds no links, so a name without ".." or a leading "/" stays in it.
  if (!name.empty() && (name.front() == '/' || name.find("..") != std::string::npos)) return;

  const std::uint8_t mode = used < size ? data[used++] : 0;
  const std::string content(as_text(data + used, size - used));
  Scratch scratch;
  // 1: the new content is saved over an old one; 2: with another hard link; 3: a disk that
  // fills up.
  std::string old = "an old list\r\n";
  const bool over_old = (mode & 3) != 0;
  if (over_old) {
    SaveIo io;
    if (write_save_file(name, old, io) != SaveOutcome::Saved) return;
    if ((mode & 3) == 2 && ::link(name.c_str(), "other-name") != 0) return;
  }
  const std::optional<std::size_t> room =
      (mode & 3) == 3 ? std::optional<std::size_t>(mode >> 2) : std::nullopt;
  FullDiskIo io(room);
  const SaveOutcome outcome = write_save_file(name, content, io);
  const std::optional<std::string> now = read_back(name);
  if (outcome == SaveOutcome::Saved) {
    expect(now == content, "a save reported done did not store the content");
    if ((mode & 3) == 2) expect(read_back("other-name") == content, "a hard link was split");
  } else if (over_old) {
    expect(now == old, "a failed save changed the old file");
  } else {
    expect(!now || outcome == SaveOutcome::CantOpen, "a failed save left a new file behind");
  }
  // Nothing but the saved file (and the other link) may be left: no temporary file.
  for (const auto& entry : fs::directory_iterator(scratch.folder())) {
    const std::string leaf = entry.path().filename().string();
    expect(
        leaf == fs::path(name).filename().string() || leaf == "other-name" || entry.is_directory(),
        "a save left '" + leaf + "' behind");
  }
}

namespace {

// The keys of the whole-program target: every key the screens know and characters of every
// kind, but no '/', so that a name typed in the save dialog stays in the scratch folder.
constexpr std::uint16_t kNamedKeys[] = {
    pc::bios::Enter,  pc::bios::Esc,
    pc::bios::Tab,    pc::bios::ShiftTab,
    pc::bios::Space,  pc::bios::Backspace,
    pc::bios::Insert, pc::bios::Delete,
    pc::bios::Home,   pc::bios::End,
    pc::bios::PageUp, pc::bios::PageDown,
    pc::bios::Up,     pc::bios::Down,
    pc::bios::Left,   pc::bios::Right,
    pc::bios::F1,     0x3C00,
    0x3D00,           pc::bios::F4,
    pc::bios::F5,     0x4000,
    pc::bios::F10,    pc::bios::F12,
    pc::bios::Enter,  pc::bios::Tab,
    pc::bios::Esc,    pc::bios::F10,
};
constexpr std::string_view kCharacters = "0123456789abcdefghijklmnopqrstuvwxyzAHIRCUT .-_#*\\\x82";

std::uint16_t key_of(std::uint8_t b) {
  constexpr std::size_t named = std::size(kNamedKeys);
  if (b % 2 == 0) return kNamedKeys[(b / 2) % named];
  return pc::keyboard_character(
      static_cast<std::uint8_t>(kCharacters[(b / 2) % kCharacters.size()]));
}

// Where a run begins: the menu, each mode with its results, help, the save dialog, printing,
// a printer that is not ready, saving switched off.
struct Start {
  const char* script;
  bool printer_away = false;
  bool tallpine = false;
};
const Start kStarts[] = {
    {""},
    {"key Enter\ntype 4247288\nkey Enter\n"},
    {"key Down\nkey Enter\ntype haircut\nkey Enter\n"},
    {"key Enter\ntype 2\nkey Enter\nkey F1\n"},
    {"key Down\nkey Enter\ntype A\nkey Enter\nkey F1\nkey PageDown\n"},
    {"key Enter\ntype 23\nkey Enter\nkey F5\n"},
    {"key Enter\ntype 2222222\nkey Enter\nkey F4\n"},
    {"key Enter\ntype 2\nkey Enter\nkey F4\n", true},
    {"key Enter\ntype 2\nkey Enter\nkey F5\n", false, true},
};

}  // namespace

void whole_program(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const Start& start = kStarts[data[0] % std::size(kStarts)];
  std::string error;
  std::optional<std::vector<pc::ScriptEvent>> parsed = pc::parse_script(start.script, error);
  expect(parsed.has_value(), "a starting script is refused: " + error);
  std::vector<pc::ScriptEvent> events = std::move(*parsed);
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t b = data[i];
    pc::ScriptEvent e{};
    if (b < 0xC0 || b >= 0xFD) {
      e.kind = pc::ScriptEvent::Kind::Key;
      e.key = key_of(b);
    } else if (b < 0xF0) {
      // A click at the pixel of the next two bytes; the right button now and then.
      e.kind = b < 0xE8 ? pc::ScriptEvent::Kind::Click : pc::ScriptEvent::Kind::RightClick;
      e.x = i + 1 < size ? data[i + 1] * pc::kScreenWidth / 256 : 0;
      e.y = i + 2 < size ? data[i + 2] * pc::kScreenHeight / 256 : 0;
      i += 2;
    } else if (b < 0xF8) {
      e.kind = pc::ScriptEvent::Kind::Wait;
      e.ticks = (b & 7u) * 9;
    } else if (b < 0xFC) {
      // Keys typed ahead with the event before.
      if (events.empty() || i + 1 >= size) continue;
      events.back().ahead.push_back(key_of(data[++i]));
      continue;
    } else {
      e.kind = pc::ScriptEvent::Kind::Close;
    }
    events.push_back(std::move(e));
  }

  Scratch scratch;
  pc::HeadlessBackend backend(std::move(events));
  pc::MachineOptions mo;
  mo.printer_target = pc::printer_target(start.printer_away ? "away/printer.prn" : "printer.prn");
  pc::Machine machine(backend, std::move(mo));
  std::ostringstream out;
  int status = -1;
  {
    Program program(machine, out);
    status = program.run(start.tallpine ? std::optional<std::string>("TALLPINE") : std::nullopt);
  }
  expect(status == 0, "the program did not end normally");
  expect(out.str().find("Normal Termination") != std::string::npos, "no goodbye");
  expect(machine.display.mode() == pc::kTextMode, "the display was not given back");
  // Every file left is one the user asked for: no temporary file of a save.
  const std::string temporary_mark = ".ks" + std::to_string(::getpid()) + "-";
  for (const auto& entry : fs::directory_iterator(scratch.folder())) {
    const std::string leaf = entry.path().filename().string();
    expect(leaf.find(temporary_mark) == std::string::npos,
           "a save left its temporary file '" + leaf + "'");
  }
}

}  // namespace ks::fuzz
