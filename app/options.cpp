#include "app/options.hpp"

#include <getopt.h>

#include <charconv>
#include <string_view>

namespace ks {
namespace {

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

struct OptionSpec;
// Applies an option's value to the options; an error message, or empty when all is well.
using Handler = std::string (*)(Options& o, const std::string& value, const OptionSpec& self);

struct OptionSpec {
  const char* name;   // the long name, without "--"
  char letter;        // the short option, 0 for none
  const char* value;  // what the value is called in messages and help; nullptr: no value
  const char* help;   // lines of the help text, "\n" between them
  Handler handle;
};

std::string needs_value(const OptionSpec& self) {
  return std::string("--") + self.name + " needs a value: --" + self.name + "=" + self.value;
}

constexpr const char* kPrinterTargets = "FILE|DEVICE|'|COMMAND'";

// The options, in the order --help lists them. Adding an option is one row here.
constexpr OptionSpec kOptions[] = {
    {"to-words", 0, "NUMBER",
     "print every word of NUMBER (1 to 7 digits; - . ( ) and blanks\nare dropped), one a line, "
     "and exit",
     [](Options& o, const std::string& v, const OptionSpec&) {
       std::string error;
       auto digits = clean_number(v, error);
       if (digits) o.to_words = *digits;
       return error;
     }},
    {"to-number", 0, "WORD", "print the telephone number of WORD (1 to 7 characters) and exit",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       // The length is counted in characters once the word is in code page 437.
       if (v.empty()) return "--to-number: the word is empty; use 1 to 7 characters";
       for (unsigned char c : v)
         if (c < 0x20) return "--to-number: control characters are not allowed in a word";
       o.to_number = v;
       return {};
     }},
    {"keypad", 0, "classic|modern",
     "classic (default: no Q or Z, three letters a key) or modern\n(Q on 7, Z on 9, as on "
     "today's telephones)",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       o.keypad = keypad_named(v);
       if (o.keypad == nullptr)
         return "--keypad: unknown keypad '" + v + "'; use classic or modern";
       return {};
     }},
    {"scale", 0, "N", "window: enlarge each pixel N times (default: fit the desktop)",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       long n = 0;
       if (!parse_int(v, 1, 16, n))
         return "--scale: '" + v + "' is not a whole factor from 1 to 16";
       o.scale = static_cast<int>(n);
       return {};
     }},
    {"aspect", 0, "square|4:3", "window: square pixels instead of the monitor's 4:3 shape",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       if (v != "square" && v != "4:3") return "--aspect: use --aspect=square or --aspect=4:3";
       o.square_pixels = v == "square";
       return {};
     }},
    {"fullscreen", 0, nullptr, "window: start full screen (Alt+Enter switches)",
     [](Options& o, const std::string&, const OptionSpec&) {
       o.fullscreen = true;
       return std::string();
     }},
    {"mute", 0, nullptr, "no click sound",
     [](Options& o, const std::string&, const OptionSpec&) {
       o.mute = true;
       return std::string();
     }},
    {"printer", 0, kPrinterTargets,
     "where printed reports go: a file (appended; default\nkeypadspell.prn), a device such as "
     "/dev/lp0, or '|COMMAND'",
     [](Options& o, const std::string& v, const OptionSpec& self) -> std::string {
       if (v.empty() || v == "|") return needs_value(self);
       o.printer_target = v;
       return {};
     }},
    {"printer-format", 0, "raw|text|pdf",
     "what the printer target receives: the raw bytes (default),\nthe printed pages as text, "
     "or a PDF document a report;\na FILE ending in .txt or .pdf takes that format",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       o.printer_format = pc::printout_format_named(v);
       if (!o.printer_format)
         return "--printer-format: unknown format '" + v + "'; use raw, text or pdf";
       return {};
     }},
    {"memory", 0, "KB", "conventional memory in kilobytes (default 640)",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       long kb = 0;
       if (!parse_int(v, 1, 1024, kb))
         return "--memory: '" + v + "' is not a number of kilobytes from 1 to 1024";
       o.memory_kilobytes = static_cast<std::size_t>(kb);
       return {};
     }},
    {"headless", 0, nullptr, "no window: run a script on a virtual clock",
     [](Options& o, const std::string&, const OptionSpec&) {
       o.headless = true;
       return std::string();
     }},
    {"script", 0, "FILE", "headless: the input script",
     [](Options& o, const std::string& v, const OptionSpec& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.script_path = v;
       return {};
     }},
    {"shots", 0, "DIR", "headless: where the script's screenshots go",
     [](Options& o, const std::string& v, const OptionSpec& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.shots_dir = v;
       return {};
     }},
    {"adapter", 0, "none|mda|cga|ega|mcga|vga|hercules",
     "headless: none, mda, cga, ega, mcga, vga (default) or hercules",
     [](Options& o, const std::string& v, const OptionSpec&) -> std::string {
       o.adapter = adapter_named(v);
       if (!o.adapter)
         return "--adapter: unknown adapter '" + v +
                "'; use none, mda, cga, ega, mcga, vga or hercules";
       return {};
     }},
    {"help", 'h', nullptr, "this text",
     [](Options& o, const std::string&, const OptionSpec&) {
       o.help = true;
       return std::string();
     }},
    {"version", 'V', nullptr, "the version",
     [](Options& o, const std::string&, const OptionSpec&) {
       o.version = true;
       return std::string();
     }},
};

// The value getopt_long gives back for a row: its letter, else a code past every character.
constexpr int kFirstLongCode = 256;
int code_of(std::size_t row) {
  return kOptions[row].letter != 0 ? kOptions[row].letter : kFirstLongCode + static_cast<int>(row);
}

const OptionSpec* spec_of_code(int code) {
  for (std::size_t row = 0; row < std::size(kOptions); ++row)
    if (code_of(row) == code) return &kOptions[row];
  return nullptr;
}

// The message for an argument that getopt_long did not take: an unknown or ambiguous name, or a
// value given to an option that takes none.
std::string refusal(std::string_view arg, int optopt_code) {
  if (const OptionSpec* spec = spec_of_code(optopt_code); spec != nullptr) {
    if (arg.starts_with("--") || spec->letter == 0)
      return std::string("--") + spec->name + " takes no value";
  }
  if (!arg.starts_with("--")) {
    const char letter = optopt_code > 0 && optopt_code < 128 ? static_cast<char>(optopt_code) : '?';
    return std::string("unknown option '-") + letter + "'; see keypadspell --help";
  }
  std::string_view name = arg.substr(2);
  name = name.substr(0, name.find('='));
  std::string matches;
  int count = 0;
  for (const OptionSpec& spec : kOptions) {
    if (std::string_view(spec.name).starts_with(name)) {
      matches += std::string(count == 0 ? "" : ", ") + "--" + spec.name;
      ++count;
    }
  }
  if (count > 1 && !name.empty())
    return "option '--" + std::string(name) + "' is ambiguous: " + matches;
  return "unknown option '--" + std::string(name) + "'; see keypadspell --help";
}

}  // namespace

std::optional<std::string> clean_number(const std::string& text, std::string& error) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '-' && c != '.' && c != ' ' && c != '(' && c != ')') {
      error = "--to-words: '" + std::string(1, c) +
              "' is not allowed in a number; use 1 to 7 digits, with - . ( ) or blanks between";
      return std::nullopt;
    }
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
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };

  std::vector<option> table;
  // "-": other arguments come back in order as code 1, so the keyword is known to be the first;
  // ":": a missing value is told apart from an unknown option.
  std::string letters = "-:";
  for (std::size_t row = 0; row < std::size(kOptions); ++row) {
    const OptionSpec& spec = kOptions[row];
    table.push_back(
        {spec.name, spec.value ? required_argument : no_argument, nullptr, code_of(row)});
    if (spec.letter != 0) {
      letters += spec.letter;
      if (spec.value) letters += ':';
    }
  }
  table.push_back({nullptr, 0, nullptr, 0});

  // getopt_long may reorder the pointers, never the strings: they are copies of ours.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back("keypadspell");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  optind = 0;  // glibc: start afresh, whatever an earlier parse left behind
  opterr = 0;  // the messages are ours
  auto take_keyword = [&](const char* arg) {
    if (!o.keyword) o.keyword = arg;  // further arguments are ignored
  };
  for (;;) {
    const int code = getopt_long(argc, argv.data(), letters.c_str(), table.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      if (optarg[0] == '-')
        return fail(std::string("'") + optarg + "' is not an option; see keypadspell --help");
      take_keyword(optarg);
      continue;
    }
    if (code == '?') {
      const std::string arg = optind >= 1 && optind <= argc ? argv[optind - 1] : "";
      return fail(refusal(arg, optopt));
    }
    if (code == ':') {
      const OptionSpec* spec = spec_of_code(optopt);
      if (spec == nullptr) return fail("an option needs a value; see keypadspell --help");
      return fail(needs_value(*spec));
    }
    const OptionSpec* spec = spec_of_code(code);
    if (spec == nullptr) return fail("unknown option; see keypadspell --help");
    std::string error = spec->handle(o, optarg != nullptr ? optarg : "", *spec);
    if (!error.empty()) return fail(error);
  }
  // What follows "--" is never an option.
  if (optind < argc) take_keyword(argv[optind]);

  if (!o.headless && (!o.script_path.empty() || !o.shots_dir.empty() || o.adapter))
    return fail("--script, --shots and --adapter need --headless");
  if (o.to_words && o.to_number) return fail("give either --to-words or --to-number, not both");
  return ParseResult{o, {}};
}

std::string usage_text() {
  constexpr std::size_t kHelpColumn = 26;
  std::string text =
      "Usage: keypadspell [OPTION]... [--] [TALLPINE]\n"
      "Turns telephone numbers into the words their keypad letters spell, and words into\n"
      "numbers, on a 640 x 350 EGA/VGA screen of its own.\n"
      "\n"
      "  TALLPINE                switch saving off for this run\n";
  for (const OptionSpec& spec : kOptions) {
    std::string left = spec.letter != 0 ? std::string("  -") + spec.letter + ", --" : "      --";
    left += spec.name;
    if (spec.value) left += std::string("=") + spec.value;
    if (left.size() + 2 > kHelpColumn) {
      text += left + "\n";
      left.clear();
    }
    left.resize(kHelpColumn, ' ');
    std::string_view help = spec.help;
    for (bool first = true; !help.empty(); first = false) {
      const std::size_t end = help.find('\n');
      text += (first ? left : std::string(kHelpColumn, ' '));
      text += help.substr(0, end);
      text += '\n';
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
  text +=
      "\n"
      "Values may also follow as the next argument (--keypad modern); \"--\" ends the options.\n"
      "\n"
      "Exit status: 0 normal end, 1 no EGA or VGA adapter, 2 not enough memory,\n"
      "64 a bad command line, 70 an internal error (the window or a file failed).\n";
  return text;
}

}  // namespace ks
