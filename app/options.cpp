#include "app/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/exit_status.hpp"
#include "app/inputs.hpp"
#include "app/program.hpp"
#include "engine/words.hpp"
#include "pc/message.hpp"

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

// What the rows' handlers share beyond the options themselves.
struct ParseState {
  bool renderer_given = false;
  bool keypad_given = false;
};

struct OptionRow;
// Applies an option's value to the options; an error message, or empty when all is well.
using Handler = std::string (*)(Options& o, ParseState& state, const std::string& value,
                                const OptionRow& self);

struct OptionRow {
  const char* name;   // the long name, without "--"
  char letter;        // the short option, 0 for none
  const char* value;  // what the value is called in messages and help; nullptr: no value
  const char* help;   // lines of the help text, "\n" between them
  Handler handle;
  // A flag that the settings file may set: the option sets it, and --no-NAME, made from this
  // row, unsets it again, so that the command line wins over the settings either way.
  bool Options::*flag = nullptr;
};

// The handler of a row with a flag.
std::string set_flag(Options& o, ParseState&, const std::string&, const OptionRow& self) {
  o.*self.flag = true;
  return {};
}

std::string needs_value(const OptionRow& self) {
  return std::string("--") + self.name + " needs a value: --" + self.name + "=" + self.value;
}

// The message for an argument that the program would not use. Right after the value of a
// conversion it is most likely the rest of a number that the shell cut at its blanks
// (--spell 1 800 356 9377), so the message shows the whole of it as it should have been typed.
std::string unused_argument(std::string_view arg, const char* conversion, std::string_view number) {
  std::string example = "--spell='1 800 356 9377'";
  const std::optional<std::string> word = shell_word(number);
  if (conversion != nullptr && word) example = std::string("--") + conversion + "=" + *word;
  std::string text = pc::quoted(arg);
  text += conversion != nullptr ? " is not an option" : " is neither an option nor TALLPINE";
  text += "; quote a number with blanks as one argument: ";
  return text + example;
}

constexpr const char* kPrinterTargets = "FILE|DEVICE|'|COMMAND'";

// The options, in the order --help lists them. Adding an option is one row here.
constexpr OptionRow kOptions[] = {
    {"to-words", 0, "NUMBER",
     "print every word of NUMBER (1 to 7 digits; - . ( )\nand blanks are dropped), one a line, "
     "and exit",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) {
       // Checked here, kept as typed: the conversion cleans it, and JSON gives it back as typed.
       std::string error;
       if (v == "-" || clean_number(v, error)) o.to_words = v;
       return error;
     }},
    {"to-number", 0, "WORD",
     "print the telephone number of WORD (1 to 7\ncharacters), or of a spelled number of up to "
     "15\ndigits and letters (1-800-PAINTER), and exit",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       std::string error;
       if (v == "-" || word_in_cp437(v, error)) o.to_number = v;
       return error;
     }},
    {"spell", 0, "NUMBER",
     "print the best vanity spellings of NUMBER (1 to 15\ndigits; - . ( ) + and blanks kept), "
     "common words\nfirst, on the modern keypad unless --keypad says\notherwise\n"
     "The three above take - to read many, one a line,\n"
     "from standard input; each output line is then the\ninput, a tab and a result (empty for "
     "none); blank\nlines and # comments come back as they are",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       if (v != "-") {
         std::string error;
         if (!parse_typed_number(v, error)) return spell_refusal(v, error);
       }
       o.spell = v;
       return {};
     }},
    {"rank-numbers", 0, "FILE",
     "print the numbers of FILE (- for standard input),\none a line, best first: each with its "
     "best\nspelling and that spelling's score, ties in the\norder of FILE; blank lines and # "
     "comments are\nskipped, a bad line is said on standard error",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.rank_numbers = v;
       return {};
     }},
    {"limit", 0, "N",
     "--spell, --to-words: at most N results (default:\n20 spellings, every word; 0 for all, as "
     "many as\n1000000 at the most)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       if (!parse_int(v, 0, static_cast<long>(kMaxSpellings), n))
         return "--limit: " + pc::quoted(v) + " is not a number of results from 0 (all) to 1000000";
       o.limit = static_cast<std::size_t>(n);
       return {};
     }},
    {"keep", 0, "N",
     "--spell, spelling mode: keep the first N digits\nas digits (default: 1 and the area "
     "code, 1-800,\nof 11 or more digits; the area code of 10; none\nof fewer)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       if (!parse_int(v, 0, static_cast<long>(kMaxSpellDigits), n))
         return "--keep: " + pc::quoted(v) + " is not a number of digits from 0 to 15";
       o.keep = static_cast<int>(n);
       return {};
     }},
    {"country", 0, "CC",
     "--spell, --to-number, --rank-numbers: a number\ntyped without + is one of the country CC "
     "(its\ntwo letters of ISO 3166: GB, AU, DE; default:\nNorth American), spelled and "
     "written in its\ncountry's format, its prefix kept: 020 SWIM 0958",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       std::string error;
       const std::optional<std::string> code = country_code(v, error);
       if (!code) return error;
       // The speller's own: North American numbers need no library.
       o.country = north_american_country(*code) ? std::string() : *code;
       return {};
     }},
    {"with-number", 0, nullptr,
     "--spell, --rank-numbers: write each spelling with\nits number beside it, as in an "
     "advertisement:\n1-800-FLOWERS (1-800-356-9377)",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.with_number = true;
       return std::string();
     }},
    {"max-digits", 0, "N",
     "--spell, --rank-numbers: only spellings that leave\nat most N digits as digits beyond the "
     "kept ones\n(1-800-4-RENTAL leaves one: the 4)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       if (!parse_int(v, 0, static_cast<long>(kMaxSpellDigits), n))
         return "--max-digits: " + pc::quoted(v) + " is not a number of digits from 0 to 15";
       o.max_digits = static_cast<int>(n);
       return {};
     }},
    {"toll-free", 0, nullptr,
     "--to-number: the number of WORD after each North\nAmerican toll-free prefix (800 833 844 855 "
     "866\n877 888); WORD is the 7 letters or digits after\nthe prefix: FLOWERS, or 1-800-FLOWERS",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.toll_free = true;
       return std::string();
     }},
    {"jobs", 0, "N",
     "inputs from standard input, --rank-numbers:\nanswer on N threads (default: one a "
     "processor;\n1 for one)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       if (!parse_int(v, 1, 1024, n))
         return "--jobs: " + pc::quoted(v) + " is not a number of threads from 1 to 1024";
       o.jobs = static_cast<unsigned>(n);
       return {};
     }},
    {"format", 0, "text|json|csv",
     "json: one JSON object a line per input instead of\ntext; csv: a header row, then a row a "
     "result\n(RFC 4180, with CRLF line ends: for spreadsheets)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       if (v == "text") {
         o.format = Options::Format::Text;
       } else if (v == "json") {
         o.format = Options::Format::Json;
       } else if (v == "csv") {
         o.format = Options::Format::Csv;
       } else {
         return "--format: use --format=text, --format=json or --format=csv";
       }
       return {};
     }},
    {"dictionary", 0, "FILE",
     "the word list: one word a line, or a word, a tab\nor blank and how often it is used "
     "(default: the\ncommon English words shipped with the program)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.dictionary_path = v;
       return {};
     }},
    {"names", 0, nullptr,
     "also SCOWL's proper names as a list of their own;\nthe shipped words hold them already",
     set_flag, &Options::names},
    {"exclude", 0, "FILE",
     "never offer the words of FILE, one a line, beside\nthe offensive words shipped (may be "
     "given again)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.excluded.push_back(v);
       return {};
     }},
    {"no-exclude", 0, nullptr, "offer the offensive words shipped too", set_flag,
     &Options::no_exclude},
    {"words", 0, nullptr,
     "window: mark the results that read as common\nwords (F6 jumps to the next page that "
     "holds\none) and offer SPELLING MODE, the spellings of\n--spell for any number",
     set_flag, &Options::words},
    {"spelling", 0, nullptr,
     "window: open on SPELLING MODE's number field (with\nthe marks of --words, which it "
     "implies)",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.spelling = o.words = true;
       return std::string();
     }},
    {"keypad", 0, "classic|modern",
     "classic (no Q or Z, three letters a key; the\ndefault but for --spell) or modern (Q on 7, "
     "Z on\n9, as on today's telephones; the default of\n--spell)",
     [](Options& o, ParseState& state, const std::string& v, const OptionRow&) -> std::string {
       o.keypad = keypad_named(v);
       state.keypad_given = true;
       if (o.keypad == nullptr)
         return "--keypad: unknown keypad " + pc::quoted(v) + "; use classic or modern";
       return {};
     }},
    {"scale", 0, "N",
     "window: enlarge each pixel N times (default: most\nof the desktop, at any size)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       if (!parse_int(v, 1, 16, n))
         return "--scale: " + pc::quoted(v) + " is not a whole factor from 1 to 16";
       o.scale = static_cast<int>(n);
       return {};
     }},
    {"aspect", 0, "square|4:3", "window: square pixels instead of the monitor's 4:3\nshape",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       if (v != "square" && v != "4:3") return "--aspect: use --aspect=square or --aspect=4:3";
       o.square_pixels = v == "square";
       return {};
     }},
    {"renderer", 0, "auto|software|accelerated",
     "window: how frames are drawn: software (by the\nprocessor), accelerated (GL) or auto "
     "(default:\nsoftware where GL would run on the processor\nanyway)",
     [](Options& o, ParseState& state, const std::string& v, const OptionRow&) -> std::string {
       if (v == "auto") {
         o.renderer = pc::Renderer::Auto;
       } else if (v == "software") {
         o.renderer = pc::Renderer::Software;
       } else if (v == "accelerated") {
         o.renderer = pc::Renderer::Accelerated;
       } else {
         return "--renderer: use --renderer=auto, --renderer=software or --renderer=accelerated";
       }
       state.renderer_given = true;
       return {};
     }},
    {"fullscreen", 0, nullptr, "window: start full screen (Alt+Enter switches)", set_flag,
     &Options::fullscreen},
    {"mute", 0, nullptr, "no click sound", set_flag, &Options::mute},
    {"printer", 0, kPrinterTargets,
     "where printed reports go: a file (appended;\ndefault keypadspell.prn), a device such as\n"
     "/dev/lp0, or '|COMMAND'",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty() || v == "|") return needs_value(self);
       o.printer_target = v;
       o.printer_given = true;
       return {};
     }},
    {"printer-format", 0, "raw|text|pdf",
     "what the printer target receives: the raw bytes\n(default), the printed pages as text, "
     "or a PDF\ndocument a report; a FILE ending in .txt or .pdf\ntakes that format",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       o.printer_format = pc::printout_format_named(v);
       if (!o.printer_format)
         return "--printer-format: unknown format " + pc::quoted(v) + "; use raw, text or pdf";
       return {};
     }},
    {"desktop", 0, nullptr,
     "started from the menu entry: reports become PDFs\nin the documents folder unless a printer "
     "is set",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.desktop = true;
       return std::string();
     }},
    {"memory", 0, "KB", "conventional memory in kilobytes (default 640)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long kb = 0;
       if (!parse_int(v, 1, 1024, kb))
         return "--memory: " + pc::quoted(v) + " is not a number of kilobytes from 1 to 1024";
       o.memory_kilobytes = static_cast<std::size_t>(kb);
       return {};
     }},
    {"headless", 0, nullptr, "no window: run a script on a virtual clock",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.headless = true;
       return std::string();
     }},
    {"script", 0, "FILE", "headless: the input script",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.script_path = v;
       return {};
     }},
    {"shots", 0, "DIR", "headless: where the script's screenshots go",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.shots_dir = v;
       return {};
     }},
    {"adapter", 0, "none|mda|cga|ega|mcga|vga|hercules",
     "headless: none, mda, cga, ega, mcga, vga (default)\nor hercules",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       o.adapter = adapter_named(v);
       if (!o.adapter)
         return "--adapter: unknown adapter " + pc::quoted(v) +
                "; use none, mda, cga, ega, mcga, vga or hercules";
       return {};
     }},
    {"config", 0, "FILE",
     "read the settings of FILE instead of\n~/.config/keypadspell/keypadspell.conf",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       if (v.empty()) return needs_value(self);
       o.config_path = v;
       return {};
     }},
    {"no-config", 0, nullptr, "read no settings file",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.no_config = true;
       return std::string();
     }},
    {"help", 'h', nullptr, "this text",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.help = true;
       return std::string();
     }},
    {"version", 'V', nullptr, "the version",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.version = true;
       return std::string();
     }},
};

// The value getopt_long gives back for a row: its letter, else a code past every character; for
// a row's --no- form, a code past those of the rows.
constexpr int kFirstLongCode = 256;
constexpr int kFirstNegativeCode = kFirstLongCode + static_cast<int>(std::size(kOptions));
int code_of(std::size_t row) {
  return kOptions[row].letter != 0 ? kOptions[row].letter : kFirstLongCode + static_cast<int>(row);
}

const OptionRow* option_of_code(int code) {
  for (std::size_t row = 0; row < std::size(kOptions); ++row)
    if (code_of(row) == code) return &kOptions[row];
  return nullptr;
}

// The row whose --no- form has this code, or nullptr.
const OptionRow* negated_by_code(int code) {
  const int row = code - kFirstNegativeCode;
  if (row < 0 || row >= static_cast<int>(std::size(kOptions))) return nullptr;
  return kOptions[row].flag != nullptr ? &kOptions[row] : nullptr;
}

// The --no- forms' names, in the order of the rows.
std::vector<std::string> negative_names() {
  std::vector<std::string> names;
  for (const OptionRow& entry : kOptions)
    if (entry.flag != nullptr) names.push_back(std::string("no-") + entry.name);
  return names;
}

// Every long name getopt_long knows, in the order of its table: the rows', then their --no- forms.
std::vector<std::string> long_names() {
  std::vector<std::string> names;
  for (const OptionRow& entry : kOptions) names.emplace_back(entry.name);
  for (std::string& name : negative_names()) names.push_back(std::move(name));
  return names;
}

std::string unknown_long(std::string_view name) {
  return "unknown option " + pc::quoted(std::string("--").append(name)) +
         "; see keypadspell --help";
}

// The message for an argument that getopt_long did not take: an unknown or ambiguous name, or a
// value given to an option that takes none.
std::string refusal(std::string_view arg, int optopt_code) {
  if (const OptionRow* entry = option_of_code(optopt_code); entry != nullptr) {
    if (arg.starts_with("--") || entry->letter == 0)
      return std::string("--") + entry->name + " takes no value";
  }
  if (const OptionRow* entry = negated_by_code(optopt_code); entry != nullptr)
    return std::string("--no-") + entry->name + " takes no value";
  if (!arg.starts_with("--")) {
    const char letter = optopt_code != 0 ? static_cast<char>(optopt_code) : '?';
    return "unknown option " + pc::quoted(std::string("-") + letter) + "; see keypadspell --help";
  }
  std::string_view name = arg.substr(2);
  name = name.substr(0, name.find('='));
  std::string matches;
  int count = 0;
  for (const std::string& known : long_names()) {
    if (known.starts_with(name)) {
      matches += std::string(count == 0 ? "" : ", ") + "--" + known;
      ++count;
    }
  }
  if (count > 1 && !name.empty())
    return "option " + pc::quoted(std::string("--").append(name)) + " is ambiguous: " + matches;
  return unknown_long(name);
}

// getopt_long reads C strings: a NUL inside an option's name (which no real command line can
// hold, but a caller's strings can) would otherwise make it read as a shorter, known name. The
// message for the first such name, or empty.
std::string nul_in_a_name(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.size() < 2 || a[0] != '-' || a == "--") continue;
    const std::string_view name = std::string_view(a).substr(0, a.find('='));
    if (name.find('\0') != std::string_view::npos) {
      return name.starts_with("--")
                 ? unknown_long(name.substr(2))
                 : "unknown option " + pc::quoted(name.substr(0, 2)) + "; see keypadspell --help";
    }
  }
  return {};
}

// The rows as getopt_long takes them: its table of long options and its string of short ones.
struct GetoptTable {
  std::vector<option> longs;
  std::vector<std::string> negative_names;  // what the --no- forms of `longs` point into
  // "-": other arguments come back in order as code 1, each where it stands among the options;
  // ":": a missing value is told apart from an unknown entry.
  std::string letters = "-:";
};
GetoptTable getopt_table() {
  GetoptTable t;
  t.negative_names = negative_names();
  std::size_t negative = 0;
  for (std::size_t row = 0; row < std::size(kOptions); ++row) {
    const OptionRow& entry = kOptions[row];
    t.longs.push_back(
        {entry.name, entry.value ? required_argument : no_argument, nullptr, code_of(row)});
    if (entry.letter != 0) {
      t.letters += entry.letter;
      if (entry.value) t.letters += ':';
    }
  }
  for (std::size_t row = 0; row < std::size(kOptions); ++row)
    if (kOptions[row].flag != nullptr)
      t.longs.push_back({t.negative_names[negative++].c_str(), no_argument, nullptr,
                         kFirstNegativeCode + static_cast<int>(row)});
  t.longs.push_back({nullptr, 0, nullptr, 0});
  return t;
}

// One reading of the arguments with getopt_long, into the options.
class OptionReader {
 public:
  explicit OptionReader(const std::vector<std::string>& args) {
    // getopt_long may reorder the pointers, never the strings: they are copies of ours.
    copies_.reserve(args.size() + 1);
    copies_.emplace_back("keypadspell");
    copies_.insert(copies_.end(), args.begin(), args.end());
    for (std::string& a : copies_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    // By where each copy begins, so that whole() finds one at once however many there are (a
    // settings file's arguments among them).
    for (std::size_t i = 0; i < copies_.size(); ++i) by_address_.push_back(i);
    std::sort(by_address_.begin(), by_address_.end(), [this](std::size_t a, std::size_t b) {
      return std::less<const char*>()(copies_[a].data(), copies_[b].data());
    });
  }

  // The options of every argument; the message of the first that is refused, or empty.
  std::string read() {
    const GetoptTable table = getopt_table();
    const int argc = static_cast<int>(copies_.size());
    optind = 0;  // glibc: start afresh, whatever an earlier parse left behind
    opterr = 0;  // the messages are ours
    for (;;) {
      // The argument getopt_long is about to read: within a bundle of short options ("-TALL")
      // it stays on it until its last letter, and only then moves on.
      const int current = std::max(optind, 1);
      const int code =
          getopt_long(argc, argv_.data(), table.letters.c_str(), table.longs.data(), nullptr);
      if (code == -1) break;
      if (code == '?') {
        const int at = optind == current ? optind : optind - 1;
        return refusal(at >= 1 && at < argc ? whole(argument(at)) : "", optopt);
      }
      if (code == ':') {
        const OptionRow* entry = option_of_code(optopt);
        if (entry == nullptr) return "an option needs a value; see keypadspell --help";
        return needs_value(*entry);
      }
      std::string error = code == 1 ? take_positional() : take_option(code);
      if (!error.empty()) return error;
    }
    // What follows "--" is never an option.
    for (int i = optind; i < argc; ++i) positional(whole(argument(i)), nullptr, {});
    if (stray_ && (o_.to_words || o_.to_number || o_.spell || o_.rank_numbers)) return *stray_;
    return {};
  }

  Options& options() { return o_; }
  const ParseState& state() const { return state_; }

 private:
  const char* argument(int i) const { return argv_[static_cast<std::size_t>(i)]; }

  // The whole of the argument that `p` points into, from `p` on: values keep every byte, a NUL
  // included, as the caller gave them.
  std::string whole(const char* p) const {
    const std::less<const char*> before;
    // The last copy that begins at or before p.
    auto it = std::upper_bound(
        by_address_.begin(), by_address_.end(), p,
        [&](const char* q, std::size_t i) { return before(q, copies_[i].data()); });
    if (it != by_address_.begin()) {
      const std::string& a = copies_[*std::prev(it)];
      if (!before(a.data() + a.size(), p)) return a.substr(static_cast<std::size_t>(p - a.data()));
    }
    return p;
  }

  // An argument that is no option, which getopt_long gave back where it stands.
  std::string take_positional() {
    const std::string arg = whole(optarg);
    if (arg.starts_with('-')) return pc::quoted(arg) + " is not an option; see keypadspell --help";
    // The number as meant: the value and every word after it up to the next option.
    std::string number = converted_;
    const int argc = static_cast<int>(copies_.size());
    int at = 1;
    while (at < argc && argument(at) != optarg) ++at;
    for (; at < argc && argument(at)[0] != '-'; ++at)
      number.append(" ").append(whole(argument(at)));
    positional(arg, conversion_, number);
    conversion_ = nullptr;
    return {};
  }

  std::string take_option(int code) {
    if (const OptionRow* negated = negated_by_code(code); negated != nullptr) {
      o_.*negated->flag = false;
      conversion_ = nullptr;
      converted_.clear();
      return {};
    }
    const OptionRow* entry = option_of_code(code);
    if (entry == nullptr) return "unknown option; see keypadspell --help";
    std::string error = entry->handle(o_, state_, optarg != nullptr ? whole(optarg) : "", *entry);
    if (!error.empty()) return error;
    const std::string_view name = entry->name;
    const bool converts =
        (name == "to-words" || name == "to-number" || name == "spell") && whole(optarg) != "-";
    conversion_ = converts ? entry->name : nullptr;
    converted_ = converts ? whole(optarg) : std::string();
    return {};
  }

  // The window takes the first word that is no option as its keyword, TALLPINE or not, and
  // ignores the rest, as the program always has; a conversion refuses them all but TALLPINE,
  // as they are most often the rest of a number that the shell cut at its blanks.
  void positional(const std::string& arg, const char* after, std::string_view number) {
    if (!o_.keyword) o_.keyword = arg;
    if (arg != kKeyword && !stray_) stray_ = unused_argument(arg, after, number);
  }

  std::vector<std::string> copies_;
  std::vector<std::size_t> by_address_;  // indexes of copies_, by where each one's bytes begin
  std::vector<char*> argv_;
  Options o_;
  ParseState state_;
  // The conversion whose value was the last argument read, and that value.
  const char* conversion_ = nullptr;
  std::string converted_;
  std::optional<std::string> stray_;  // the message for the first argument not used
};

// What the options cannot be together: the message, or empty.
std::string conflict(const Options& o, const ParseState& state) {
  if (!o.headless && (!o.script_path.empty() || !o.shots_dir.empty() || o.adapter))
    return "--script, --shots and --adapter need --headless";
  if (o.headless && state.renderer_given) return "--renderer is for the window, not --headless";
  if (int{o.to_words.has_value()} + int{o.to_number.has_value()} + int{o.spell.has_value()} > 1)
    return "give one of --to-words, --to-number and --spell";
  if (o.rank_numbers && (o.to_words || o.to_number || o.spell))
    return "--rank-numbers spells numbers of its own: not with --to-words, --to-number or "
           "--spell";
  if (o.toll_free && !o.to_number) return "--toll-free goes with --to-number";
  const bool spells = o.spell || o.rank_numbers;
  if (o.with_number && !spells) return "--with-number goes with --spell or --rank-numbers";
  if (o.max_digits && !spells) return "--max-digits goes with --spell or --rank-numbers";
  return {};
}

// A sentence filled to lines of at most 80 columns, each ended; a \x01 is a space that never
// breaks the line.
std::string filled(const std::string& sentence) {
  std::string text;
  std::size_t line = 0;
  for (std::size_t start = 0; start < sentence.size();) {
    std::size_t end = sentence.find(' ', start);
    if (end == std::string::npos) end = sentence.size();
    const std::size_t length = end - start;
    if (line > 0 && line + 1 + length > 80) {
      text += '\n';
      line = 0;
    } else if (line > 0) {
      text += ' ';
      ++line;
    }
    std::string word = sentence.substr(start, length);
    std::replace(word.begin(), word.end(), '\x01', ' ');
    text += word;
    line += length;
    start = end + 1;
  }
  text += '\n';
  return text;
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
  if (std::string error = nul_in_a_name(args); !error.empty()) return fail(std::move(error));
  OptionReader reader(args);
  if (std::string error = reader.read(); !error.empty()) return fail(std::move(error));
  Options& o = reader.options();
  if (std::string error = conflict(o, reader.state()); !error.empty())
    return fail(std::move(error));
  if (reader.state().keypad_given) o.spelled_keypad = o.keypad;
  if (o.rank_numbers) o.spell = "-";
  if (o.spell) o.keypad = o.spelled_keypad;
  return ParseResult{std::move(o), {}};
}

std::string usage_text() {
  constexpr std::size_t kHelpColumn = 26;
  std::string text =
      "Usage: keypadspell [OPTION]... [--] [TALLPINE]\n"
      "Turns telephone numbers into the words their keypad letters spell, and words into\n"
      "numbers, on a 640 x 350 EGA/VGA screen of its own.\n"
      "\n"
      "  TALLPINE                switch saving off for this run\n";
  for (const OptionRow& entry : kOptions) {
    std::string left = entry.letter != 0 ? std::string("  -") + entry.letter + ", --" : "      --";
    left += entry.name;
    if (entry.value) left += std::string("=") + entry.value;
    if (left.size() + 2 > kHelpColumn) {
      text += left + "\n";
      left.clear();
    }
    left.resize(kHelpColumn, ' ');
    std::string_view help = entry.help;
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
      "Values may also follow as the next argument (--keypad modern); \"--\" ends the options.\n";
  // "--no-words, ... and --no-mute undo ...": the rows with a flag.
  const std::vector<std::string> negatives = negative_names();
  std::string undo;
  for (std::size_t i = 0; i < negatives.size(); ++i)
    undo += (i == 0 ? "" : i + 1 == negatives.size() ? " and " : ", ") + ("--" + negatives[i]);
  undo += " undo the option of the same name, as a settings file may give it.";
  text += filled(undo) + "\n";
  // "Exit status: 0 normal end, 1 ...", filled to lines of at most 80 columns.
  std::string sentence = "Exit status:";
  for (const ExitStatusText& s : kExitStatusTexts) {
    // A status and its phrase's first word stay on one line.
    sentence += ' ' + std::to_string(s.status) + '\x01';
    sentence += s.help;
    sentence += &s == &kExitStatusTexts[std::size(kExitStatusTexts) - 1] ? "." : ",";
  }
  text += filled(sentence);
  return text;
}

}  // namespace ks
