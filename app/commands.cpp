#include "app/commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// What one input gives: its results, and for a spelling the number of all spellings.
struct Answer {
  std::vector<std::string> results;
  std::optional<std::uint64_t> total;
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
    std::string word;
    if (input.empty()) {
      error = "--to-number: the word is empty; use 1 to 7 characters";
      return std::nullopt;
    }
    if (std::any_of(input.begin(), input.end(), [](unsigned char c) { return c < 0x20; })) {
      error = "--to-number: control characters are not allowed in a word";
      return std::nullopt;
    }
    if (!pc::decode_utf8_strict(input)) {
      error = "--to-number: '" + pc::escaped_for_message(input) + "' is not valid UTF-8";
      return std::nullopt;
    }
    const std::optional<std::string> cp437 = utf8_to_cp437(input);
    if (!cp437) {
      error =
          "--to-number: the word holds a character that code page 437 does not have; use "
          "letters, digits and the characters of the PC's screen";
      return std::nullopt;
    }
    word = *cp437;
    if (word.size() > EntryLength) {
      error =
          "--to-number: the word has " + std::to_string(word.size()) + " characters; use 1 to 7";
      return std::nullopt;
    }
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool off_keypad = std::any_of(word.begin(), word.end(), [&](char c) {
      return c >= 'A' && c <= 'Z' && !o_.keypad->carries(c);
    });
    if (off_keypad && !noted_) {
      err_ << "keypadspell: note: Q and Z have no key on the " << o_.keypad->name
           << " keypad and stay as they are; --keypad=modern puts them on 7 and 9\n";
      noted_ = true;
    }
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
    Spellings s = spell(*dictionary_, *number, o_.limit);
    Answer a;
    for (Spelling& one : s.best) a.results.push_back(std::move(one.text));
    a.total = s.total;
    return a;
  }

  Answer listed() const {
    Answer a;
    for (int i = 1; i <= engine_.results.count; ++i)
      a.results.push_back(cp437_to_utf8(without_trailing_blanks(engine_.results.text(i))));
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
    append_json_string(text, o.keypad->name);
    if (a.total) text += ",\"total\":" + std::to_string(*a.total);
    text += ",\"results\":[";
    for (std::size_t i = 0; i < a.results.size(); ++i) {
      if (i > 0) text += ',';
      append_json_string(text, a.results[i]);
    }
    text += "]}\n";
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

}  // namespace

std::optional<Dictionary> load_dictionary(const Options& o, std::ostream& err) {
  std::string error;
  std::optional<Dictionary> dictionary = Dictionary::load(*o.keypad, o.dictionary_path, error);
  if (!dictionary) err << "keypadspell: " << error << '\n';
  return dictionary;
}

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
    return o.spell && answer->results.empty() ? kNothingFound : 0;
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
    found = found || !answer->results.empty();
    out << format_answer(o, line, *answer, true);
    if (!out) break;
  }
  if (!written(out, err)) return kOutputError;
  if (bad) return kBadInputLine;
  return o.spell && !found ? kNothingFound : 0;
}

}  // namespace ks
