/*
 * Turns one typed option at a time into a change of Options. The reader in options.cpp finds an
 * option's row and calls its handler with the value, empty for an option that takes none. The
 * handler checks the value, stores it and returns an empty string, or returns a message, at which
 * the reading stops. Handlers run in the order typed, so for a plain setting the last one given
 * wins. Whether options fit together is not judged here, as a later argument may still change it;
 * conflict() does that once all are read.
 */
#include "app/option_table.hpp"

#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/exit_status.hpp"
#include "app/inputs.hpp"
#include "app/program.hpp"
#include "engine/words.hpp"
#include "pc/message.hpp"

namespace ks::option_table {
namespace {

// Succeeds only when the whole text is one decimal number within min and max, both included.
// from_chars takes no leading blank or plus sign, and empty or overflowing text sets ec. Text such
// as "12x" puts 12 in `out` and still fails, because ptr stops at the x, so `out` counts only
// after true.
bool parse_int(std::string_view text, long min, long max, long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// Names match exactly, in lower case. "none" is an adapter value of its own, while nullopt means
// an unknown name, which --adapter refuses.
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

// The handler of a row with a flag.
std::string set_flag(Options& o, ParseState&, const std::string&, const OptionRow& self) {
  // The row must have a flag: going through a null member pointer is undefined. The --no- form
  // never comes here; the reader clears the same member itself.
  o.*self.flag = true;
  return {};
}

// The single quotes belong to the shown text: unquoted, the shell would take the | as a pipe of
// its own.
constexpr const char* kPrinterTargets = "FILE|DEVICE|'|COMMAND'";

// The options, in the order --help lists them. Adding an option is one row here.
constexpr OptionRow kOptions[] = {
    {"to-words", 0, "NUMBER",
     "print every word of NUMBER (1 to 7 digits; - . ( )\nand blanks are dropped), one a line, "
     "and exit",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) {
       // Checked here, kept as typed: the conversion cleans it, and JSON gives it back as typed.
       std::string error;
       // clean_number writes `error` only when it refuses, so returning it after success, or after
       // "-", which skips the check, returns the empty string that means all is well.
       if (v == "-" || clean_number(v, error)) o.to_words = v;
       return error;
     }},
    {"to-number", 0, "WORD",
     "print the telephone number of WORD (1 to 7\ncharacters), or of a spelled number of up to "
     "15\ndigits and letters (1-800-PAINTER), and exit",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       std::string error;
       // The code page 437 form is only a test here and is dropped; to_number keeps the UTF-8 as
       // typed. As with --to-words, `error` stays empty on success.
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
         // The parsed number is not kept, only the typed text. On failure spell_refusal adds a
         // pointer to --to-number when the value looks like a spelling with at least two letters.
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
       // "--rank-numbers=" reaches the handler with an empty value, since getopt_long reports only
       // a value that is absent altogether. "-" passes as it is, and parse_options later sets
       // spell to "-" for this option too.
       if (v.empty()) return needs_value(self);
       o.rank_numbers = v;
       return {};
     }},
    {"limit", 0, "N",
     "--spell, --to-words: at most N results (default:\n20 spellings, every word; 0 for all, as "
     "many as\n1000000 at the most)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       // The lower bound of 0 is what makes the cast to size_t below sound: -1 is refused here
       // instead of becoming a huge limit. The help and the message write the upper bound out in
       // figures, so a change of kMaxSpellings must be carried into both.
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
       // 0 is accepted and asks for no kept digits, which differs from leaving the option out,
       // where the default depends on the length of the number.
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
       // The code comes back in upper case, as north_american_country needs it: "gb" is stored as
       // "GB", while "us" becomes "US" and then the empty string. A later --country=US thus also
       // cancels an earlier --country=GB.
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
       // The row has no flag member, so no --no-with-number form is made for it.
       o.with_number = true;
       // `return {}` would not compile here: this lambda declares no return type, and one cannot
       // be deduced from empty braces.
       return std::string();
     }},
    {"max-digits", 0, "N",
     "--spell, --rank-numbers: only spellings that leave\nat most N digits as digits beyond the "
     "kept ones\n(1-800-4-RENTAL leaves one: the 4)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       long n = 0;
       // The bound is on digits beyond the kept ones, so 0 asks for spellings in which all the
       // rest is letters.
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
       // 0 is refused and does not stand for the default; one thread a processor is had by leaving
       // the option out.
       if (!parse_int(v, 1, 1024, n))
         return "--jobs: " + pc::quoted(v) + " is not a number of threads from 1 to 1024";
       o.jobs = static_cast<unsigned>(n);
       return {};
     }},
    {"format", 0, "text|json|csv",
     "json: one JSON object a line per input instead of\ntext; csv: a header row, then a row a "
     "result\n(RFC 4180, with CRLF line ends: for spreadsheets)",
     [](Options& o, ParseState&, const std::string& v, const OptionRow&) -> std::string {
       // The names are matched exactly, so "JSON" is refused, and a refused value leaves the
       // format as it was.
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
       // Adds to the list where other options replace their value, so files named earlier, a
       // settings file's among them, stay in force.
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
       // Order matters against --no-words: "--spelling --no-words" leaves the marks off, while
       // "--no-words --spelling" turns them on again.
       o.spelling = o.words = true;
       return std::string();
     }},
    {"keypad", 0, "classic|modern",
     "classic (no Q or Z, three letters a key; the\ndefault but for --spell) or modern (Q on 7, "
     "Z on\n9, as on today's telephones; the default of\n--spell)",
     [](Options& o, ParseState& state, const std::string& v, const OptionRow&) -> std::string {
       o.keypad = keypad_named(v);
       // parse_options copies the keypad to spelled_keypad only when this is set. Without it
       // --spell would keep its own default and ignore the keypad asked for.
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
       // 4:3 is stored as false, not skipped, so that it undoes a --aspect=square given earlier.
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
       // Set for auto as well: conflict() refuses --renderer with --headless whatever its value,
       // and the value alone does not show that the option was given.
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
       // A lone | is a pipe with no command behind it, so it counts as a missing value.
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
       // The number is stored in kilobytes, as typed: 640 stays 640.
       if (!parse_int(v, 1, 1024, kb))
         return "--memory: " + pc::quoted(v) + " is not a number of kilobytes from 1 to 1024";
       o.memory_kilobytes = static_cast<std::size_t>(kb);
       return {};
     }},
    {"headless", 0, nullptr, "no window: run a script on a virtual clock",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       // --script, --shots and --adapter may come before this on the command line, because their
       // need for it is checked after the last argument.
       o.headless = true;
       return std::string();
     }},
    {"script", 0, "FILE", "headless: the input script",
     [](Options& o, ParseState&, const std::string& v, const OptionRow& self) -> std::string {
       // An empty path must not get through: conflict() takes an empty script_path, and likewise
       // an empty shots_dir, to mean that the option was not given.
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
       // An unknown name stores nullopt over an earlier adapter, which does no harm, as the
       // message returned next makes parse_options give back no options at all.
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
       // Only noted: reading goes on, so a bad argument after --help still makes the parse fail.
       o.help = true;
       return std::string();
     }},
    {"version", 'V', nullptr, "the version",
     [](Options& o, ParseState&, const std::string&, const OptionRow&) {
       o.version = true;
       return std::string();
     }},
};

}  // namespace

// The table is a constant with static storage, so the span stays valid for the whole run, and
// options.cpp can call this while its own globals are being initialized.
std::span<const OptionRow> rows() {
  return kOptions;
}

// Only for rows that take a value: a null `value` cannot be appended to a string. The script row
// gives "--script needs a value: --script=FILE".
std::string needs_value(const OptionRow& self) {
  return std::string("--") + self.name + " needs a value: --" + self.name + "=" + self.value;
}

std::string unused_argument(std::string_view arg, const char* conversion, std::string_view number) {
  // Stands as the example when no conversion came just before, or when shell_word declines the
  // number: if it is empty, over 60 bytes, or holds a single quote or a character outside
  // printable ASCII.
  std::string example = "--spell='1 800 356 9377'";
  const std::optional<std::string> word = shell_word(number);
  // For "--spell 1 800 356 9377" the argument is 800, the conversion "spell" and the number "1 800
  // 356 9377"; its blanks make shell_word add quotes, giving --spell='1 800 356 9377'.
  if (conversion != nullptr && word) example = std::string("--") + conversion + "=" + *word;
  std::string text = pc::quoted(arg);
  text += conversion != nullptr ? " is not an option" : " is neither an option nor TALLPINE";
  text += "; quote a number with blanks as one argument: ";
  return text + example;
}

}  // namespace ks::option_table
