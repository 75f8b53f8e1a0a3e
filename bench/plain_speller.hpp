#pragma once
// The plain way to spell a number, as a reference for the speller's speed and its results: the
// words in a hash map by the digits they dial, every split of the number tried, every spelling
// gathered with its cost, all of them sorted and the best kept. Same costs and texts as
// ks::spell, so the two give the same bytes.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/speller.hpp"

namespace ks::bench {

class PlainSpeller {
 public:
  explicit PlainSpeller(const Dictionary& d) : d_(d) {
    by_digits_.reserve(d.size());
    for (const Dictionary::Word& w : d.all()) {
      std::string digits;
      for (const char c : d.letters(w)) digits += d.keypad().letter_digit(c);
      by_digits_[digits].push_back(&w);
    }
  }

  std::vector<Spelling> spell(const TypedNumber& typed, std::size_t limit, int keep) const {
    const TypedNumber number = in_its_shape(typed);
    Search s{number, std::clamp(keep, 0, static_cast<int>(number.digits.size())), {}};
    std::string kept;
    for (int i = 0; i < s.keep; ++i) kept += gap(s, i) + number.digits[static_cast<std::size_t>(i)];
    walk(s, 0, Last::Start, 0, false, 0, 0, 0, kept);
    std::sort(s.found.begin(), s.found.end(), [](const Spelling& a, const Spelling& b) {
      return a.score != b.score ? a.score < b.score : a.text < b.text;
    });
    if (limit != 0 && s.found.size() > limit) s.found.resize(limit);
    for (Spelling& one : s.found) one.text = without_unmatched_parentheses(std::move(one.text));
    return s.found;
  }

 private:
  enum class Last { Start, Lead, AfterWord, Word, Read };
  struct Search {
    const TypedNumber& number;
    int keep;
    std::vector<Spelling> found;
  };

  static const std::string& gap(const Search& s, int digit) {
    return s.number.gaps[static_cast<std::size_t>(digit)];
  }

  // What stands between two tokens: the speller's own rules.
  static std::string join(const std::string& gap, bool kept, Last before, bool digit_after,
                          bool end) {
    const bool digit_before = before == Last::Lead || before == Last::AfterWord ||
                              before == Last::Read || (before == Last::Start && kept);
    if (before == Last::Start && !kept) return digit_after ? gap : std::string();
    if (end) return digit_before ? gap : std::string();
    if (digit_before && digit_after) return gap;
    if (before == Last::Start) return gap.empty() ? "-" : gap;
    std::string out;
    if (digit_before && gap.find(')') != std::string::npos) out += ')';
    out += '-';
    if (digit_after && gap.find('(') != std::string::npos) out += '(';
    return out;
  }

  void walk(Search& s, int place, Last last, Dictionary::WordId last_word, bool long_seen, int cost,
            int digits, int words, const std::string& text) const {
    const int size = static_cast<int>(s.number.digits.size()) - s.keep;
    const bool kept = s.keep > 0;
    const int at = s.keep + place;
    // A 2 or a 4 read as a word stands for that word: last_word is its.
    const DigitCosts& c = digit_costs(d_);
    const int closing = last == Last::Word || last == Last::Read ? d_.all()[last_word].closing : 0;
    if (place == size) {
      if (long_seen)
        s.found.push_back({text + join(gap(s, at), kept, last, false, true), digits + s.keep, words,
                           cost + closing});
      return;
    }
    const std::string& typed = gap(s, at);
    const bool in_run = last == Last::Lead || last == Last::AfterWord;
    const bool after_word = last == Last::Word || last == Last::AfterWord || last == Last::Read;
    const char digit = s.number.digits[static_cast<std::size_t>(at)];
    const Dictionary::Word* read = d_.reading(digit);
    if (read != nullptr && (last == Last::Start || last == Last::Word))
      walk(
          s, place + 1, Last::Read, d_.id(*read), long_seen,
          cost + c.read +
              (last == Last::Start ? read->opening : d_.all()[last_word].backoff + read->following),
          digits + 1, words, text + join(typed, kept, last, true, false) + digit);
    else if (last == Last::Read && place == 1)  // digits kept from the start after all
      walk(s, place + 1, Last::Lead, 0, long_seen,
           cost + c.digit + c.digit + c.run - (c.read + d_.all()[last_word].opening), digits + 1,
           words,
           text + join(typed, kept, last, true, false) +
               s.number.digits[static_cast<std::size_t>(at)]);
    else
      walk(s, place + 1, after_word ? Last::AfterWord : Last::Lead, 0, long_seen,
           cost + closing + c.digit + (in_run ? 0 : c.run), digits + 1, words,
           text + join(typed, kept, last, true, false) +
               s.number.digits[static_cast<std::size_t>(at)]);
    for (int length = 1; place + length <= size && length <= static_cast<int>(kMaxWordLength);
         ++length) {
      const auto found = by_digits_.find(
          s.number.digits.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)));
      if (found == by_digits_.end()) continue;
      for (const Dictionary::Word* w : found->second) {
        int step = w->opening + (last == Last::AfterWord ? c.inner : 0) +
                   (last == Last::Lead && c.group != kNoGroup && !typed.empty()
                        ? c.group - (c.run + c.digit * place)
                        : 0);
        if (last == Last::Word || last == Last::Read) {
          const std::optional<int> after = d_.after(last_word, d_.id(*w));
          if (!after) continue;
          step = *after;
        }
        walk(s, place + length, Last::Word, d_.id(*w), long_seen || w->long_word(), cost + step,
             digits, words + 1,
             text + join(typed, kept, last, false, false) + std::string(d_.letters(*w)));
      }
    }
  }

  const Dictionary& d_;
  std::unordered_map<std::string, std::vector<const Dictionary::Word*>> by_digits_;
};

}  // namespace ks::bench
