#include "app/entry.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/desktop.hpp"
#include "app/options.hpp"
#include "app/program.hpp"
#include "engine/engine.hpp"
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
bool utf8_to_cp437(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    const auto byte = pc::cp437_from_unicode(c);
    if (!byte) return false;
    out += static_cast<char>(*byte);
    i += static_cast<std::size_t>(length);
  }
  return true;
}

int convert(const Options& o, std::ostream& out, std::ostream& err) {
  Engine engine(*o.keypad);
  if (o.to_words) {
    engine.set_entry(*o.to_words);
    engine.number_to_words();
  } else {
    std::string word;
    if (!utf8_to_cp437(*o.to_number, word)) {
      err << "keypadspell: --to-number: the word holds a character that code page 437 does not "
             "have; use letters, digits and the characters of the PC's screen\n";
      return kUsageError;
    }
    if (word.size() > EntryLength) {
      err << "keypadspell: --to-number: the word has " << word.size()
          << " characters; use 1 to 7\n";
      return kUsageError;
    }
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    engine.set_entry(word);
    engine.word_to_number();
    if (std::any_of(word.begin(), word.end(),
                    [&](char c) { return c >= 'A' && c <= 'Z' && !o.keypad->carries(c); }))
      err << "keypadspell: note: Q and Z have no key on the " << o.keypad->name
          << " keypad and stay as they are; --keypad=modern puts them on 7 and 9\n";
  }
  std::string text;
  for (int i = 1; i <= engine.results.count; ++i) {
    text += cp437_to_utf8(without_trailing_blanks(engine.results.text(i)));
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
    sdl.fullscreen = o.fullscreen;
    sdl.icon_size = 64;
    sdl.icon_rgba = icon_rgba(sdl.icon_size);
    return std::make_unique<pc::SdlBackend>(sdl);
  }
  std::vector<pc::ScriptEvent> script;
  if (!o.script_path.empty()) {
    std::ifstream file(o.script_path, std::ios::binary);
    if (!file) {
      err << "keypadspell: --script: cannot read '" << o.script_path << "'\n";
      return nullptr;
    }
    std::stringstream text;
    text << file.rdbuf();
    try {
      script = pc::parse_script(text.str());
    } catch (const std::exception& e) {
      err << "keypadspell: " << o.script_path << ": " << e.what() << '\n';
      return nullptr;
    }
  }
  if (!o.shots_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.shots_dir, ec);
    if (ec) {
      err << "keypadspell: --shots: cannot make the folder '" << o.shots_dir
          << "': " << ec.message() << '\n';
      return nullptr;
    }
  }
  return std::make_unique<pc::HeadlessBackend>(
      std::move(script), o.adapter.value_or(pc::AdapterType::VGA), o.shots_dir);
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
  machine_options.printer_format = pc::printout_format_for(o.printer_target, o.printer_format);
  machine_options.mute = o.mute;
  pc::Machine machine(*backend, machine_options);
  Program program(machine, out, *o.keypad);
  try {
    const int status = program.run(o.keyword);
    // The window's own back end says why it found no display; the message of status 1 is the
    // original's, so the reason goes beside it, on standard error.
    if (const auto* sdl = dynamic_cast<const pc::SdlBackend*>(backend);
        sdl && status == 1 && !sdl->no_window_reason().empty())
      err << "keypadspell: no window could be opened: " << sdl->no_window_reason() << '\n';
    return status;
  } catch (const std::exception& e) {
    err << "keypadspell: " << e.what() << '\n';
    return kInternalError;
  }
}

}  // namespace ks
