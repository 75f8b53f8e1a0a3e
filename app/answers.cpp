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

// Copies the UTF-8 character at `i` of `text` and moves past it; a byte that begins no
// character is written as `replacement` instead, so that what is written stays UTF-8.
void append_character(std::string& out, std::string_view text, std::size_t& i,
                      std::string_view replacement) {
  const std::size_t start = i;
  if (pc::next_utf8(text, i)) {
    out.append(text, start, i - start);
  } else {
    out += replacement;
    i = start + 1;
  }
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
      append_character(out, text, i, "\\ufffd");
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

// The prefixes of North America's toll-free numbers, as --toll-free lists them.
constexpr std::string_view kTollFreePrefixes[] = {"800", "833", "844", "855", "866", "877", "888"};

// A CSV field (RFC 4180): quoted when it holds a comma, a quote or a line end, its quotes
// doubled; bytes that are no UTF-8 become U+FFFD, as in JSON, so that a spreadsheet reads it.
void append_csv_field(std::string& out, std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted) out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      append_character(out, text, i, "\xEF\xBF\xBD");  // U+FFFD
      continue;
    }
    if (c == '"') out += '"';
    out += c;
    ++i;
  }
  if (quoted) out += '"';
}

bool holds_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// How a number is spelled: its digits and separators, the digits kept, and how its words are
// joined. A North American number is spelled as typed; one of another country as that country
// writes it.
struct Converter::Plan {
  TypedNumber number;
  int keep = 0;
  // The country writes its numbers with blanks alone: the speller's hyphens become blanks.
  bool blanks = false;
  // What every spelling dials, as --to-number writes it; empty: worked out from each spelling.
  std::string dialled;
};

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
  if (o_.toll_free) return toll_free_of(input, error);
  const std::optional<std::string> cp437 = word_in_cp437(input, error);
  if (!cp437) return std::nullopt;
  std::string word = *cp437;
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // A word of letters alone, of the entry field's length, is the original's word whatever the
  // country.
  if (country_number(word, o_.country) && (word.size() > EntryLength || holds_digit(word)))
    return country_number_of(input, word, error);
  return north_american_number_of(input, word, error);
}

std::optional<Answer> Converter::north_american_number_of(const std::string& input,
                                                          const std::string& word,
                                                          std::string& error) {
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
    Answer a{{*spelled}, {}, {}, {}, &keypad, off_keypad, {}};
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

bool Converter::country_known(const char* option, std::string& error) {
  if (o_.country.empty() || phone_.knows_country(o_.country, error)) return true;
  error = option + (": " + error);
  return false;
}

// A spelling of a number of another country: its letters become digits on the keypad it was
// spelled on, and the telephone library writes the number as its country does.
std::optional<Answer> Converter::country_number_of(const std::string& input,
                                                   const std::string& word, std::string& error) {
  const Keypad& keypad = *o_.spelled_keypad;
  // Checked as any spelled number is: its characters and its length.
  if (!number_of_spelling(keypad, word, error)) {
    error = "--to-number: " + pc::escaped_for_message(error, 200);
    return std::nullopt;
  }
  std::string in_place = word;
  for (char& c : in_place) c = keypad.number_of(c);
  Answer a{{in_place}, {}, {}, {}, &keypad, false, {}};
  // A letter without a key stays as it is, as in a North American spelling; the library would
  // put it on today's keypad.
  a.off_keypad = std::any_of(in_place.begin(), in_place.end(), [](char c) { return c >= 'A'; });
  if (a.off_keypad) return a;
  if (!country_known("--country", error)) return std::nullopt;
  std::string why;
  const std::optional<pc::PhoneNumber> read = phone_.read(in_place, o_.country, why);
  if (!read) {
    // Why the library cannot be loaded is a sentence; why the number cannot be read, a predicate.
    std::string unused;
    error = "--to-number: " + pc::quoted(input) + (phone_.available(unused) ? " " : ": ") + why;
    return std::nullopt;
  }
  if (read->valid)
    a.results[0] = read->formatted;
  else
    a.note = input + " dials " + in_place + ", which is not a number of " + read->region + " (" +
             read->invalid_because + ")";
  return a;
}

// The number of a word after each toll-free prefix: the word is what follows the prefix, typed
// alone (FLOWERS) or after one (1-800-FLOWERS).
std::optional<Answer> Converter::toll_free_of(const std::string& input, std::string& error) {
  if (!word_in_cp437(input, error)) return std::nullopt;
  std::vector<std::size_t> keys;  // where each digit or letter stands
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      keys.push_back(i);
  }
  const auto prefix_at = [&](std::size_t k) {
    if (k + 3 > keys.size()) return false;
    const std::string prefix{input[keys[k]], input[keys[k + 1]], input[keys[k + 2]]};
    return std::find(std::begin(kTollFreePrefixes), std::end(kTollFreePrefixes), prefix) !=
           std::end(kTollFreePrefixes);
  };
  std::size_t typed_prefix = 0;  // the keys of a prefix typed before the word
  if (keys.size() >= 11 && input[keys[0]] == '1' && prefix_at(1))
    typed_prefix = 4;
  else if (keys.size() >= 10 && prefix_at(0))
    typed_prefix = 3;
  if (keys.size() - typed_prefix < 7) {
    error = "--to-number: " + pc::quoted(input) + " has " +
            std::to_string(keys.size() - typed_prefix) +
            " letters and digits after its prefix; --toll-free takes the 7 after it "
            "(FLOWERS, or 1-800-FLOWERS)";
    return std::nullopt;
  }
  std::string_view rest = input;
  if (typed_prefix > 0) rest.remove_prefix(keys[typed_prefix]);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("-.()+ ")));
  Answer all;
  for (const std::string_view prefix : kTollFreePrefixes) {
    std::string number = "1-";
    number.append(prefix).append("-").append(rest);
    std::string word = number;
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::optional<Answer> one = north_american_number_of(number, word, error);
    if (!one) return std::nullopt;
    all.results.push_back(std::move(one->results.at(0)));
    all.keypad = one->keypad;
    all.off_keypad = all.off_keypad || one->off_keypad;
    // What is not dialled is the same after every prefix: said once.
    if (all.note.empty()) all.note = std::move(one->note);
  }
  return all;
}

// How a number of another country is spelled: as the library writes it, its prefix kept, unless
// the library knows no such number; then only as typed, and only with --keep.
bool Converter::country_plan(const std::string& input, TypedNumber& typed, Plan& plan,
                             std::string& error) {
  if (!country_known("--country", error)) return false;
  std::string why;
  const std::optional<pc::PhoneNumber> read = phone_.read(input, o_.country, why);
  if (!read) {
    // Why the library cannot be loaded is a sentence; why the number cannot be read, a predicate.
    std::string unused;
    error = "--spell: " + pc::quoted(input) + (phone_.available(unused) ? " " : ": ") + why;
    return false;
  }
  if (!read->valid) {
    if (!o_.keep) {
      const bool named = read->region.size() == 2 && read->region[0] >= 'A';
      error = "--spell: " + pc::quoted(input) + " is not a number of " +
              (named ? read->region : "its country code") + " (" + read->invalid_because +
              "); --keep=N spells it all the same";
      return false;
    }
    plan.number = std::move(typed);
    plan.keep = *o_.keep;
    plan.dialled = input;
    return true;
  }
  std::optional<TypedNumber> formatted = parse_typed_number(read->formatted, why);
  plan.number = formatted ? std::move(*formatted) : std::move(typed);
  plan.keep = o_.keep.value_or(read->kept);
  plan.blanks = read->formatted.find('-') == std::string::npos;
  plan.dialled = read->formatted;
  return true;
}

// The best `limit` spellings of the plan; with --max-digits, the best that leave at most so many
// digits beyond the kept ones, looked for among ever more spellings, up to kMaxSpellings.
Spellings Converter::spelled(const Plan& plan, std::size_t limit) const {
  if (!o_.max_digits) return spell(*dictionary_, plan.number, limit, plan.keep);
  const int kept = std::min(plan.keep, static_cast<int>(plan.number.digits.size()));
  for (std::size_t asked = std::min(std::max<std::size_t>(limit * 4, 64), kMaxSpellings);;
       asked = std::min(asked * 16, kMaxSpellings)) {
    Spellings s = spell(*dictionary_, plan.number, asked, plan.keep);
    const bool every_one = s.best.size() < asked || asked == kMaxSpellings;
    std::erase_if(s.best, [&](const Spelling& one) { return one.digits - kept > *o_.max_digits; });
    if (s.best.size() >= limit || every_one) {
      if (s.best.size() > limit) s.best.resize(limit);
      return s;
    }
  }
}

std::optional<Answer> Converter::spellings_of(const std::string& input, std::string& error) {
  std::optional<TypedNumber> number = parse_typed_number(input, error);
  if (!number) {
    error = spell_refusal(input, error);
    return std::nullopt;
  }
  Plan plan;
  if (country_number(input, o_.country)) {
    if (!country_plan(input, *number, plan, error)) return std::nullopt;
  } else {
    plan.keep = o_.keep ? *o_.keep : default_kept_digits(*number);
    plan.number = std::move(*number);
  }
  // All of them (0) is as many as kMaxSpellings at the most.
  const std::size_t limit = o_.limit.value_or(kDefaultSpellings);
  Spellings s = spelled(plan, limit == 0 ? kMaxSpellings : limit);
  Answer a;
  for (Spelling& one : s.best) {
    if (plan.blanks) std::replace(one.text.begin(), one.text.end(), '-', ' ');
    if (o_.with_number) {
      std::string why;
      std::optional<std::string> back;
      if (plan.dialled.empty()) back = number_of_spelling(*o_.keypad, one.text, why);
      a.numbers.push_back(back ? std::move(*back) : plan.dialled);
    }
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

std::string csv_header(const Options& o) {
  if (o.to_words) return "input,word\r\n";
  if (o.to_number) return "input,number\r\n";
  return o.with_number ? "input,spelling,score,number\r\n" : "input,spelling,score\r\n";
}

void format_answer(const Options& o, const std::string& input, const Answer& a, Layout layout,
                   std::string& text) {
  if (o.format == Options::Format::Csv) {
    // Every column of the header in every row, empty where there is nothing.
    const bool spelling = !o.to_words && !o.to_number;
    const std::size_t rows = std::max<std::size_t>(a.results.size(), 1);
    for (std::size_t i = 0; i < rows; ++i) {
      append_csv_field(text, input);
      text += ',';
      if (i < a.results.size()) append_csv_field(text, a.results[i]);
      if (spelling) {
        text += ',';
        if (i < a.scores.size()) text += std::to_string(a.scores[i]);
        if (o.with_number) text += ',';
        if (o.with_number && i < a.numbers.size()) append_csv_field(text, a.numbers[i]);
      }
      text += "\r\n";
    }
    return;
  }
  if (o.format == Options::Format::Json) {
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
    if (o.with_number && a.total) {
      text += ",\"numbers\":[";
      for (std::size_t i = 0; i < a.numbers.size(); ++i) {
        if (i > 0) text += ',';
        append_json_string(text, a.numbers[i]);
      }
      text += ']';
    }
    if (layout == Layout::Ranked)
      text +=
          ",\"score\":" + (a.scores.empty() ? std::string("null") : std::to_string(a.scores[0]));
    text += "}\n";
    return;
  }
  const bool batch = layout != Layout::One;
  for (std::size_t i = 0; i < a.results.size(); ++i) {
    if (batch) {
      text += input;
      text += '\t';
    }
    text += a.results[i];
    if (i < a.numbers.size()) {
      text += " (";
      text += a.numbers[i];
      text += ')';
    }
    if (layout == Layout::Ranked) {
      text += '\t';
      text += std::to_string(a.scores.at(i));
    }
    text += '\n';
  }
  // A line of a batch is answered even with nothing: its input and an empty result.
  if (batch && a.results.empty()) {
    text += input;
    text += layout == Layout::Ranked ? "\t\t\n" : "\t\n";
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
