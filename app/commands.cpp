#include "app/commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/entry.hpp"
#include "engine/engine.hpp"
#include "engine/words.hpp"
#include "pc/cp437.hpp"

namespace ks {
namespace {

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// What one input gives: its results, and for a spelling each one's score and the number of all.
struct Answer {
  std::vector<std::string> results;
  std::vector<int> scores;
  std::optional<std::uint64_t> total;
  const Keypad* keypad = nullptr;  // when not the options' own
};

class Converter {
 public:
  Converter(const Options& o, const Dictionary* dictionary, std::ostream& err)
      : o_(o), dictionary_(dictionary), err_(err), engine_(*o.keypad) {}

  std::optional<Answer> answer(const std::string& input, std::string& error) {
    if (o_.to_words) return words_of(input, error);
    if (o_.to_number) return number_of(input, error);
    return spellings_of(input, error);
  }

 private:
  std::optional<Answer> words_of(const std::string& input, std::string& error) {
    const auto digits = clean_number(input, error);
    if (!digits) return std::nullopt;
    engine_.set_entry(*digits);
    engine_.number_to_words();
    return listed();
  }

  std::optional<Answer> number_of(const std::string& input, std::string& error) {
    const std::optional<std::string> cp437 = word_in_cp437(input, error);
    if (!cp437) return std::nullopt;
    std::string word = *cp437;
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Longer than the entry field: a whole spelled number, such as --spell gives.
    const bool whole_number = word.size() > EntryLength;
    const Keypad& keypad = whole_number ? *o_.spelled_keypad : *o_.keypad;
    const bool off_keypad = std::any_of(word.begin(), word.end(), [&](char c) {
      return c >= 'A' && c <= 'Z' && !keypad.carries(c);
    });
    std::optional<std::string> spelled;
    if (whole_number) {
      spelled = number_of_spelling(keypad, word, error);
      if (!spelled) {
        error = "--to-number: " + error + " (or a word of 1 to 7 characters)";
        return std::nullopt;
      }
    }
    if (off_keypad && !noted_) {
      err_ << "keypadspell: note: Q and Z have no key on the " << keypad.name
           << " keypad and stay as they are; --keypad=modern puts them on 7 and 9\n";
      noted_ = true;
    }
    if (spelled) return Answer{{*spelled}, {}, {}, &keypad};
    engine_.set_entry(word);
    engine_.word_to_number();
    return listed();
  }

  std::optional<Answer> spellings_of(const std::string& input, std::string& error) {
    const auto number = parse_typed_number(input, error);
    if (!number) {
      error = "--spell: " + error;
      return std::nullopt;
    }
    Spellings s =
        spell(*dictionary_, *number, o_.limit, o_.keep ? *o_.keep : default_kept_digits(*number));
    Answer a;
    for (Spelling& one : s.best) {
      a.results.push_back(std::move(one.text));
      a.scores.push_back(one.score);
    }
    a.total = s.total;
    return a;
  }

  Answer listed() const {
    Answer a;
    for (int i = 1; i <= engine_.results.count; ++i)
      a.results.push_back(pc::cp437_to_utf8(without_trailing_blanks(engine_.results.text(i))));
    return a;
  }

  const Options& o_;
  const Dictionary* dictionary_;
  std::ostream& err_;
  Engine engine_;
  bool noted_ = false;  // the note on Q and Z is given once
};

std::string format_answer(const Options& o, const std::string& input, const Answer& a, bool batch) {
  std::string text;
  if (o.json) {
    text += "{\"input\":";
    append_json_string(text, input);
    text += ",\"keypad\":";
    append_json_string(text, (a.keypad != nullptr ? a.keypad : o.keypad)->name);
    if (a.total) text += ",\"total\":" + std::to_string(*a.total);
    text += ",\"results\":[";
    for (std::size_t i = 0; i < a.results.size(); ++i) {
      if (i > 0) text += ',';
      append_json_string(text, a.results[i]);
    }
    text += ']';
    if (a.total) {
      text += ",\"scores\":[";
      for (std::size_t i = 0; i < a.scores.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(a.scores[i]);
      }
      text += ']';
    }
    text += "}\n";
    return text;
  }
  for (const std::string& r : a.results) {
    if (batch) {
      text += input;
      text += '\t';
    }
    text += r;
    text += '\n';
  }
  return text;
}

bool written(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return true;
  err << "keypadspell: cannot write the output: "
      << (errno != 0 ? std::strerror(errno) : "write error") << '\n';
  return false;
}

// Where the word lists shipped with the program are: beside the program's own folder (the build
// tree's and an installed program's), else in the XDG data folders, else where it was installed.
#ifndef KEYPADSPELL_WORD_DIR_FROM_BINDIR
#define KEYPADSPELL_WORD_DIR_FROM_BINDIR "../share/keypadspell"
#endif
#ifndef KEYPADSPELL_WORD_DIR
#define KEYPADSPELL_WORD_DIR "/usr/local/share/keypadspell"
#endif

std::vector<std::filesystem::path> word_dirs() {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    dirs.push_back((exe.parent_path() / KEYPADSPELL_WORD_DIR_FROM_BINDIR).lexically_normal());
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home != nullptr && *home == '/') {
    dirs.push_back(fs::path(home) / "keypadspell");
  } else if (const char* h = std::getenv("HOME"); h != nullptr && *h == '/') {
    dirs.push_back(fs::path(h) / ".local/share/keypadspell");
  }
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list =
      data_dirs != nullptr && *data_dirs != '\0' ? data_dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::string_view dir = list.substr(0, list.find(':'));
    if (dir.starts_with('/')) dirs.push_back(fs::path(dir) / "keypadspell");
    list.remove_prefix(std::min(list.size(), dir.size() + 1));
  }
  dirs.emplace_back(KEYPADSPELL_WORD_DIR);
  return dirs;
}

}  // namespace

std::optional<Dictionary::Files> word_list_files(const Options& o, std::string& error) {
  Dictionary::Files files;
  std::optional<std::filesystem::path> shipped;
  for (const std::filesystem::path& dir : word_dirs()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / "words", ec)) {
      shipped = dir;
      break;
    }
  }
  const bool needed = o.dictionary_path.empty() || o.names || !o.no_exclude;
  if (!shipped && needed) {
    error = "the word lists of keypadspell are not installed (looked in";
    for (const std::filesystem::path& dir : word_dirs()) error.append(" ").append(dir.string());
    error += "); reinstall the program";
    if (!o.dictionary_path.empty()) error += ", or give --no-exclude to go without its exclusions";
    return std::nullopt;
  }
  files.words.push_back(o.dictionary_path.empty() ? (*shipped / "words").string()
                                                  : o.dictionary_path);
  if (o.names) files.words.push_back((*shipped / "names").string());
  if (shipped) files.pairs.push_back((*shipped / "pairs").string());
  if (!o.no_exclude) files.exclude.push_back((*shipped / "exclude").string());
  files.exclude.insert(files.exclude.end(), o.excluded.begin(), o.excluded.end());
  return files;
}

std::optional<Dictionary> load_dictionary(const Options& o, std::ostream& err) {
  std::string error;
  std::optional<Dictionary> dictionary;
  if (const auto files = word_list_files(o, error))
    dictionary = Dictionary::load(*o.keypad, *files, error);
  if (!dictionary) err << "keypadspell: " << error << '\n';
  return dictionary;
}

namespace {

// "no spelling of 0 with the words of /usr/share/keypadspell/words"
std::string nothing_found(const Options& o, const std::string& number) {
  std::string error;
  const auto files = word_list_files(o, error);
  std::string text = "no spelling of " + number;
  if (files) {
    text += " with the words of ";
    for (std::size_t i = 0; i < files->words.size(); ++i) {
      if (i > 0) text += " and ";
      text += files->words[i];
    }
  }
  return text;
}

}  // namespace

int run_command(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
  std::optional<Dictionary> dictionary;
  if (o.spell) {
    dictionary = load_dictionary(o, err);
    if (!dictionary) return kNoDictionary;
  }
  Converter converter(o, dictionary ? &*dictionary : nullptr, err);
  const std::string& value = o.to_words ? *o.to_words : o.to_number ? *o.to_number : *o.spell;

  if (value != "-") {
    std::string error;
    const auto answer = converter.answer(value, error);
    if (!answer) {
      err << "keypadspell: " << error << '\n';
      return kUsageError;
    }
    out << format_answer(o, value, *answer, false);
    if (!written(out, err)) return kOutputError;
    if (o.spell && answer->results.empty()) {
      err << "keypadspell: " << nothing_found(o, value) << '\n';
      return kNothingFound;
    }
    return 0;
  }

  bool bad = false, found = false;
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.ends_with('\r')) line.pop_back();
    std::string error;
    const auto answer = converter.answer(line, error);
    if (!answer) {
      err << "keypadspell: standard input, line " << number << ": " << error << '\n';
      bad = true;
      continue;
    }
    if (o.spell && answer->results.empty())
      err << "keypadspell: standard input, line " << number << ": " << nothing_found(o, line)
          << '\n';
    found = found || !answer->results.empty();
    out << format_answer(o, line, *answer, true);
    if (!out) break;
  }
  if (!written(out, err)) return kOutputError;
  if (bad) return kBadInputLine;
  return o.spell && !found ? kNothingFound : 0;
}

}  // namespace ks
