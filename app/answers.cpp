#include "app/answers.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/inputs.hpp"
#include "engine/words.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"

namespace ks {
namespace {

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// A JSON string of `text`; a bad line of a batch is given back as its input whatever it holds, so
// bytes that are no UTF-8 become U+FFFD and the line stays JSON.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else if (u >= 0x80) {
      const std::size_t start = i;
      if (pc::next_utf8(text, i)) {
        out.append(text, start, i - start);
      } else {
        out += "\\ufffd";
        i = start + 1;
      }
      continue;
    } else {
      out += c;
    }
    ++i;
  }
  out += '"';
}

// A North American number dials 11 digits when it begins with 1, else 10, and a telephone ignores
// the keys pressed after them. It is taken for one when its area code (after the 1) is written
// in digits, as a spelling keeps it, and only letters after its digits for keys not dialled:
// more digits make a longer number, and one with a country code other than 1 (+44 ...) is no
// North American number.
struct Dialled {
  std::string_view keys;  // the spelling as far as its last key dialled
  std::string_view rest;  // what is not dialled: empty unless letters are left over
  int digits = 0;         // 11 or 10
};
Dialled dialled_part(std::string_view word) {
  constexpr std::string_view kSeparators = "-.()+ ";
  const auto key = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
  const Dialled whole{word, {}, 0};
  const std::size_t first = word.find_first_not_of(kSeparators);
  if (first == std::string_view::npos || !key(word[first])) return whole;
  if (word.substr(0, first).find('+') != std::string_view::npos && word[first] != '1') return whole;
  const int digits = word[first] == '1' ? 11 : 10;
  const int area_code_end = digits == 11 ? 4 : 3;
  int keys = 0;
  std::size_t end = 0;
  while (end < word.size() && keys < digits) {
    const char c = word[end++];
    if (!key(c)) continue;
    if (keys < area_code_end && (c < '0' || c > '9')) return whole;
    ++keys;
  }
  const std::string_view rest = word.substr(end);
  const bool letters =
      std::any_of(rest.begin(), rest.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool spelled = std::all_of(rest.begin(), rest.end(), [&](char c) {
    return key(c) || kSeparators.find(c) != std::string_view::npos;
  });
  if (keys < digits || !letters || !spelled) return whole;
  return {word.substr(0, end), rest, digits};
}

}  // namespace

Converter::Converter(const Options& o, const Dictionary* dictionary)
    : o_(o), dictionary_(dictionary) {
  // Its result list is tens of kilobytes, which a spelling never uses.
  if (!o.spell) engine_.emplace(*o.keypad);
}

std::optional<Answer> Converter::answer(const std::string& input, std::string& error) {
  if (o_.to_words) return words_of(input, error);
  if (o_.to_number) return number_of(input, error);
  return spellings_of(input, error);
}

std::optional<Answer> Converter::words_of(const std::string& input, std::string& error) {
  const auto digits = clean_number(input, error);
  if (!digits) return std::nullopt;
  engine_->set_entry(*digits);
  engine_->number_to_words();
  Answer a = listed();
  if (o_.limit && *o_.limit > 0 && a.results.size() > *o_.limit) a.results.resize(*o_.limit);
  return a;
}

std::optional<Answer> Converter::number_of(const std::string& input, std::string& error) {
  const std::optional<std::string> cp437 = word_in_cp437(input, error);
  if (!cp437) return std::nullopt;
  std::string word = *cp437;
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Longer than the entry field: a whole spelled number, such as --spell gives.
  const bool whole_number = word.size() > EntryLength;
  const Keypad& keypad = whole_number ? *o_.spelled_keypad : *o_.keypad;
  // What a telephone dials of it, which is all of a word of the entry field's length.
  const Dialled dialled = whole_number ? dialled_part(word) : Dialled{word, {}, 0};
  const bool off_keypad = std::any_of(dialled.keys.begin(), dialled.keys.end(), [&](char c) {
    return c >= 'A' && c <= 'Z' && !keypad.carries(c);
  });
  std::optional<std::string> spelled;
  if (whole_number) {
    spelled = number_of_spelling(keypad, dialled.keys, error);
    if (!spelled) {
      error = "--to-number: " + pc::escaped_for_message(error, 200) +
              " (or a word of 1 to 7 characters)";
      return std::nullopt;
    }
  }
  if (spelled) {
    Answer a{{*spelled}, {}, {}, &keypad, off_keypad, {}};
    if (!dialled.rest.empty()) {
      // The word is ASCII here, the input byte for byte but for its case: shown as typed.
      std::string_view rest = std::string_view(input).substr(input.size() - dialled.rest.size());
      rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("-.()+ ")));
      a.note = input + " dials " + *spelled + ", the " + std::to_string(dialled.digits) +
               " digits of a North American number (" +
               (dialled.digits == 11 ? "10 without the 1 in front" : "11 with a 1 in front") +
               "); a telephone ignores the ";
      a.note.append(rest).append(" after them");
    }
    return a;
  }
  engine_->set_entry(word);
  engine_->word_to_number();
  Answer a = listed();
  a.off_keypad = off_keypad;
  return a;
}

std::optional<Answer> Converter::spellings_of(const std::string& input, std::string& error) {
  const auto number = parse_typed_number(input, error);
  if (!number) {
    error = spell_refusal(input, error);
    return std::nullopt;
  }
  // All of them (0) is as many as kMaxSpellings at the most.
  const std::size_t limit = o_.limit.value_or(kDefaultSpellings);
  Spellings s = spell(*dictionary_, *number, limit == 0 ? kMaxSpellings : limit,
                      o_.keep ? *o_.keep : default_kept_digits(*number));
  Answer a;
  for (Spelling& one : s.best) {
    a.results.push_back(std::move(one.text));
    a.scores.push_back(one.score);
  }
  a.total = s.total;
  return a;
}

Answer Converter::listed() const {
  Answer a;
  for (int i = 1; i <= engine_->results.count; ++i)
    a.results.push_back(pc::cp437_to_utf8(without_trailing_blanks(engine_->results.text(i))));
  return a;
}

void format_answer(const Options& o, const std::string& input, const Answer& a, bool batch,
                   std::string& text) {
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
    return;
  }
  for (const std::string& r : a.results) {
    if (batch) {
      text += input;
      text += '\t';
    }
    text += r;
    text += '\n';
  }
  // A line of a batch is answered even with nothing: its input and an empty result.
  if (batch && a.results.empty()) {
    text += input;
    text += "\t\n";
  }
}

std::string keypad_note(const Keypad& keypad) {
  return "note: Q and Z have no key on the " + std::string(keypad.name) +
         " keypad and stay as they are; --keypad=modern puts them on 7 and 9";
}

bool output_written(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return true;
  pc::message(err, std::string("cannot write the output: ") +
                       (errno != 0 ? std::strerror(errno) : "write error"));
  return false;
}

}  // namespace ks
