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
#include "app/option_table.hpp"
#include "app/program.hpp"
#include "engine/words.hpp"
#include "pc/message.hpp"

namespace ks {
namespace {

using option_table::OptionRow;
using option_table::ParseState;
const std::span<const OptionRow> kOptions = option_table::rows();

// The value getopt_long gives back for a row: its letter, else a code past every character; for
// a row's --no- form, a code past those of the rows.
constexpr int kFirstLongCode = 256;
const int kFirstNegativeCode = kFirstLongCode + static_cast<int>(kOptions.size());
int code_of(std::size_t row) {
  return kOptions[row].letter != 0 ? kOptions[row].letter : kFirstLongCode + static_cast<int>(row);
}

const OptionRow* option_of_code(int code) {
  for (std::size_t row = 0; row < kOptions.size(); ++row)
    if (code_of(row) == code) return &kOptions[row];
  return nullptr;
}

// The row whose --no- form has this code, or nullptr.
const OptionRow* negated_by_code(int code) {
  const int row = code - kFirstNegativeCode;
  if (row < 0 || row >= static_cast<int>(kOptions.size())) return nullptr;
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
  for (std::size_t row = 0; row < kOptions.size(); ++row) {
    const OptionRow& entry = kOptions[row];
    t.longs.push_back(
        {entry.name, entry.value ? required_argument : no_argument, nullptr, code_of(row)});
    if (entry.letter != 0) {
      t.letters += entry.letter;
      if (entry.value) t.letters += ':';
    }
  }
  for (std::size_t row = 0; row < kOptions.size(); ++row)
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
        return option_table::needs_value(*entry);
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
    if (arg != kKeyword && !stray_) stray_ = option_table::unused_argument(arg, after, number);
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
  if (o.rank_numbers) o.spell.emplace(1, '-');  // (emplaced: GCC 12 warns wrongly of "-")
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
