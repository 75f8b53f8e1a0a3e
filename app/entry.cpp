#include "app/entry.hpp"

#include <filesystem>
#include <memory>
#include <optional>

#include "app/options.hpp"
#include "app/program.hpp"
#include "engine/keypad.hpp"
#include "pc/cp437.hpp"
#include "pc/headless.hpp"
#include "pc/sdl_backend.hpp"

namespace ks {
namespace {

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) pc::append_utf8(out, pc::cp437_to_unicode(c));
  return out;
}

// Decodes UTF-8 into code page 437 bytes, as the entry field would receive them when typed.
// Malformed UTF-8, or a character that code page 437 lacks, gives nothing.
std::optional<std::string> utf8_to_cp437(std::string_view text) {
  const std::optional<std::u32string> chars = pc::decode_utf8_strict(text);
  if (!chars) return std::nullopt;
  std::string out;
  for (const char32_t c : *chars) {
    const auto byte = pc::cp437_from_unicode(c);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

int convert(const Options& o, std::ostream& out, std::ostream& err) {
  pc::Memory memory;
  Keypad keypad;
  if (!keypad.obtain_buffers(memory) || !keypad.obtain_results(memory)) {
    err << "keypadspell: not enough memory\n";
    return 2;
  }
  if (o.to_words) {
    keypad.set_entry(*o.to_words);
    keypad.number_to_words();
  } else {
    if (!pc::decode_utf8_strict(*o.to_number)) {
      err << "keypadspell: --to-number: '" << pc::escaped_for_message(*o.to_number)
          << "' is not valid UTF-8\n";
      return kUsageError;
    }
    const std::optional<std::string> cp437 = utf8_to_cp437(*o.to_number);
    if (!cp437) {
      err << "keypadspell: --to-number: the word holds a character that code page 437 does not "
             "have; use letters, digits and the characters of the PC's screen\n";
      return kUsageError;
    }
    std::string word = *cp437;
    if (word.size() > EntryLength) {
      err << "keypadspell: --to-number: the word has " << word.size()
          << " characters; use 1 to 7\n";
      return kUsageError;
    }
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    keypad.set_entry(word);
    keypad.word_to_number();
  }
  std::string text;
  for (int i = 1; i <= keypad.results.count; ++i) {
    text += cp437_to_utf8(without_trailing_blanks(keypad.results.text(i)));
    text += '\n';
  }
  out << text;
  out.flush();
  return 0;
}

std::unique_ptr<pc::Backend> make_backend(const Options& o, std::ostream& err) {
  if (!o.headless) {
    pc::SdlOptions sdl;
    sdl.scale = o.scale;
    sdl.square_pixels = o.square_pixels;
    sdl.mute = o.mute;
    return std::make_unique<pc::SdlBackend>(sdl);
  }
  std::vector<pc::ScriptEvent> script;
  if (!o.script_path.empty()) {
    std::string error;
    const std::optional<std::string> text = pc::read_script_file(o.script_path, error);
    if (!text) {
      err << "keypadspell: --script: " << error << '\n';
      return nullptr;
    }
    try {
      script = pc::parse_script(*text);
    } catch (const std::exception& e) {
      err << "keypadspell: " << pc::escaped_for_message(o.script_path) << ": " << e.what() << '\n';
      return nullptr;
    }
  }
  if (!o.shots_dir.empty()) {
    namespace fs = std::filesystem;
    std::string quoted = "'";  // (built piece by piece: GCC 12 warns wrongly about a sum here)
    quoted += pc::escaped_for_message(o.shots_dir);
    quoted += '\'';
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(o.shots_dir, ec);
    if (fs::is_symlink(link) && !fs::exists(fs::status(o.shots_dir, ec))) {
      // The kernel would only say "File exists".
      err << "keypadspell: --shots: " << quoted
          << " is a symbolic link to something that does not exist\n";
      return nullptr;
    }
    fs::create_directories(o.shots_dir, ec);
    if (!ec && !fs::is_directory(o.shots_dir, ec))
      ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
      err << "keypadspell: --shots: cannot make the folder " << quoted << ": " << ec.message()
          << '\n';
      return nullptr;
    }
  }
  auto headless = std::make_unique<pc::HeadlessBackend>(
      std::move(script), o.adapter.value_or(pc::AdapterType::VGA), o.shots_dir);
  headless->catch_stop_signals();  // an interrupted run ends as a closed window does
  return headless;
}

}  // namespace

int program_entry(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  pc::Backend* backend) {
  const ParseResult parsed = parse_options(args);
  if (!parsed.options) {
    err << "keypadspell: " << parsed.error << '\n';
    return kUsageError;
  }
  const Options& o = *parsed.options;
  if (o.help) {
    out << usage_text();
    return 0;
  }
  if (o.version) {
    out << ExitMessages[0].substr(0, ExitMessages[0].find('\n')) << '\n';
    return 0;
  }
  if (o.to_words || o.to_number) return convert(o, out, err);

  std::unique_ptr<pc::Backend> own;
  if (backend == nullptr) {
    own = make_backend(o, err);
    if (!own) return kUsageError;
    backend = own.get();
  }
  pc::MachineOptions machine_options;
  machine_options.memory_kilobytes = o.memory_kilobytes;
  machine_options.printer_target = o.printer_target;
  machine_options.mute = o.mute;
  pc::Machine machine(*backend, machine_options);
  Program program(machine, out);
  try {
    return program.run(o.keyword);
  } catch (const std::exception& e) {
    err << "keypadspell: " << e.what() << '\n';
    return kInternalError;
  }
}

}  // namespace ks
