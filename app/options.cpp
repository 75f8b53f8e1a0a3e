#include "app/options.hpp"

#include "pc/cp437.hpp"

#include <charconv>
#include <string_view>

#include "engine/words.hpp"

namespace ks {
namespace {

constexpr std::string_view kPrefix = "--";

bool parse_int(std::string_view text, long min, long max, long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

std::optional<pc::AdapterType> adapter_named(std::string_view name) {
  using pc::AdapterType;
  if (name == "none") return AdapterType::None;
  if (name == "mda") return AdapterType::MDA;
  if (name == "cga") return AdapterType::CGA;
  if (name == "ega") return AdapterType::EGA;
  if (name == "mcga") return AdapterType::MCGA;
  if (name == "vga") return AdapterType::VGA;
  if (name == "hercules") return AdapterType::Hercules;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> clean_number(const std::string& text, std::string& error) {
  std::string digits;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '-' && c != '.' && c != ' ' && c != '(' && c != ')') {
      // The whole character is named, not its first byte.
      const std::size_t start = i;
      if (!pc::next_utf8(text, i)) i = start + 1;
      error = "--to-words: '" +
              pc::escaped_for_message(std::string_view(text).substr(start, i - start)) +
              "' is not allowed in a number; use 1 to 7 digits, with - . ( ) or blanks between";
      return std::nullopt;
    }
    ++i;
  }
  if (digits.empty() || digits.size() > 7) {
    error = "--to-words: the number has " + std::to_string(digits.size()) +
            " digits; use 1 to 7 digits, with - . ( ) or blanks between";
    return std::nullopt;
  }
  return digits;
}

ParseResult parse_options(const std::vector<std::string>& args) {
  Options o;
  bool renderer_given = false;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };

  for (const std::string& arg : args) {
    std::string_view a = arg;
    if (!a.starts_with(kPrefix)) {
      if (!o.keyword) o.keyword = arg;  // further arguments are ignored
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string_view name = a.substr(0, eq);
    const bool has_value = eq != std::string_view::npos;
    const std::string value = has_value ? std::string(a.substr(eq + 1)) : std::string();
    auto needs_value = [&](std::string_view what) {
      return fail(pc::escaped_for_message(name) +
                  " needs a value: " + pc::escaped_for_message(name) + "=" + std::string(what));
    };
    auto takes_no_value = [&] { return fail(pc::escaped_for_message(name) + " takes no value"); };

    if (name == "--help") {
      if (has_value) return takes_no_value();
      o.help = true;
    } else if (name == "--version") {
      if (has_value) return takes_no_value();
      o.version = true;
    } else if (name == "--headless") {
      if (has_value) return takes_no_value();
      o.headless = true;
    } else if (name == "--mute") {
      if (has_value) return takes_no_value();
      o.mute = true;
    } else if (name == "--words") {
      if (has_value) return takes_no_value();
      o.words = true;
    } else if (name == "--to-words") {
      if (!has_value) return needs_value("NUMBER");
      std::string error;
      auto digits = value == "-" ? value : clean_number(value, error);
      if (!digits) return fail(error);
      o.to_words = *digits;
    } else if (name == "--spell") {
      if (!has_value) return needs_value("NUMBER");
      if (value != "-") {
        std::string error;
        if (!parse_typed_number(value, error)) return fail("--spell: " + error);
      }
      o.spell = value;
    } else if (name == "--dictionary") {
      if (!has_value || value.empty()) return needs_value("FILE");
      o.dictionary_path = value;
    } else if (name == "--limit") {
      long n = 0;
      if (!has_value) return needs_value("N");
      if (!parse_int(value, 0, 1000000000, n))
        return fail("--limit: '" + pc::escaped_for_message(value) +
                    "' is not a number of spellings (0 for all)");
      o.limit = static_cast<std::size_t>(n);
    } else if (name == "--format") {
      if (value == "json") {
        o.json = true;
      } else if (value == "text") {
        o.json = false;
      } else {
        return fail("--format: use --format=text or --format=json");
      }
    } else if (name == "--to-number") {
      if (!has_value) return needs_value("WORD");
      // The length is counted in characters once the word is in code page 437.
      if (value.empty()) return fail("--to-number: the word is empty; use 1 to 7 characters");
      for (unsigned char c : value)
        if (c < 0x20) return fail("--to-number: control characters are not allowed in a word");
      o.to_number = value;
    } else if (name == "--keypad") {
      if (!has_value) return needs_value("classic|modern");
      o.keypad = keypad_named(value);
      if (o.keypad == nullptr)
        return fail("--keypad: unknown keypad '" + pc::escaped_for_message(value) +
                    "'; use classic or modern");
    } else if (name == "--script") {
      if (!has_value || value.empty()) return needs_value("FILE");
      o.script_path = value;
    } else if (name == "--shots") {
      if (!has_value || value.empty()) return needs_value("DIR");
      o.shots_dir = value;
    } else if (name == "--adapter") {
      if (!has_value) return needs_value("none|mda|cga|ega|mcga|vga|hercules");
      o.adapter = adapter_named(value);
      if (!o.adapter)
        return fail("--adapter: unknown adapter '" + pc::escaped_for_message(value) +
                    "'; use none, mda, cga, ega, mcga, vga or hercules");
    } else if (name == "--printer") {
      if (!has_value || value.empty() || value == "|") return needs_value("FILE|DEVICE|'|COMMAND'");
      o.printer_target = value;
    } else if (name == "--memory") {
      long kb = 0;
      if (!has_value) return needs_value("KB");
      if (!parse_int(value, 1, 1024, kb))
        return fail("--memory: '" + pc::escaped_for_message(value) +
                    "' is not a number of kilobytes from 1 to 1024");
      o.memory_kilobytes = static_cast<std::size_t>(kb);
    } else if (name == "--scale") {
      long n = 0;
      if (!has_value) return needs_value("N");
      if (!parse_int(value, 1, 16, n))
        return fail("--scale: '" + pc::escaped_for_message(value) +
                    "' is not a whole factor from 1 to 16");
      o.scale = static_cast<int>(n);
    } else if (name == "--aspect") {
      if (value == "square") {
        o.square_pixels = true;
      } else if (value == "4:3") {
        o.square_pixels = false;
      } else {
        return fail("--aspect: use --aspect=square or --aspect=4:3");
      }
    } else if (name == "--renderer") {
      if (value == "auto") {
        o.renderer = pc::Renderer::Auto;
      } else if (value == "software") {
        o.renderer = pc::Renderer::Software;
      } else if (value == "accelerated") {
        o.renderer = pc::Renderer::Accelerated;
      } else {
        return fail(
            "--renderer: use --renderer=auto, --renderer=software or --renderer=accelerated");
      }
      renderer_given = true;
    } else {
      return fail("unknown option '" + pc::escaped_for_message(name) + "'; see keypadspell --help");
    }
  }

  if (!o.headless && (!o.script_path.empty() || !o.shots_dir.empty() || o.adapter))
    return fail("--script, --shots and --adapter need --headless");
  if (o.headless && renderer_given) return fail("--renderer is for the window, not --headless");
  if (int{o.to_words.has_value()} + int{o.to_number.has_value()} + int{o.spell.has_value()} > 1)
    return fail("give one of --to-words, --to-number and --spell");
  return ParseResult{o, {}};
}

std::string usage_text() {
  return "Usage: keypadspell [OPTION]... [TALLPINE]\n"
         "Turns telephone numbers into the words their keypad letters spell, and words into\n"
         "numbers, on a 640 x 350 EGA/VGA screen of its own.\n"
         "\n"
         "  TALLPINE            switch saving off for this run\n"
         "  --to-words=NUMBER   print every word of NUMBER (1 to 7 digits; - . ( ) and blanks\n"
         "                      are dropped), one a line, and exit\n"
         "  --to-number=WORD    print the telephone number of WORD (1 to 7 characters) and exit\n"
         "  --spell=NUMBER      print the best vanity spellings of NUMBER (1 to 15 digits; - . (\n"
         "                      ) + and blanks kept): dictionary words and digits mixed\n"
         "                      The three above take - to read many, one a line, from standard\n"
         "                      input; each output line is then the input, a tab and a result\n"
         "  --limit=N           --spell: at most N spellings (default 20; 0 for all)\n"
         "  --format=json       one JSON object a line per input instead of text\n"
         "  --dictionary=FILE   the word list, one word a line (default /usr/share/dict/words)\n"
         "  --words             window: mark the results that read as dictionary words; F6\n"
         "                      jumps to the next page that holds one\n"
         "  --keypad=NAME       classic (default: no Q or Z, three letters a key) or modern\n"
         "                      (Q on 7, Z on 9, as on today's telephones)\n"
         "  --scale=N           window: enlarge each pixel N times (default: fit the desktop)\n"
         "  --aspect=square     window: square pixels instead of the monitor's 4:3 shape\n"
         "  --renderer=NAME     window: how frames are drawn: software (by the processor),\n"
         "                      accelerated (GL) or auto (default: software where GL would\n"
         "                      run on the processor anyway)\n"
         "  --mute              no click sound\n"
         "  --printer=TARGET    where printed reports go: a file (appended; default\n"
         "                      keypadspell.prn), a device such as /dev/lp0, or '|COMMAND'\n"
         "  --memory=KB         conventional memory in kilobytes (default 640)\n"
         "  --headless          no window: run a script on a virtual clock\n"
         "  --script=FILE       headless: the input script\n"
         "  --shots=DIR         headless: where the script's screenshots go\n"
         "  --adapter=NAME      headless: none, mda, cga, ega, mcga, vga (default) or hercules\n"
         "  --help              this text\n"
         "  --version           the version\n"
         "\n"
         "Exit status: 0 normal end, 1 no EGA or VGA adapter (--spell: nothing found), 2 not\n"
         "enough memory, 64 a bad command line, 65 a bad line on standard input, 66 the\n"
         "dictionary cannot be read, 70 an internal error, 74 the output cannot be written.\n";
}

}  // namespace ks
