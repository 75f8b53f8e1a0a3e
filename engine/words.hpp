#pragma once
// Dictionary words in telephone numbers: which results of a conversion read as words, and the
// vanity spellings of a number of up to 15 digits, words and digits mixed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/engine.hpp"

namespace ks {

// For each result of the list (index 0 for slot 1): 1 when every run of the letters A to Z in it
// splits into dictionary words of at least three letters, and there is at least one such run.
std::vector<std::uint8_t> mark_words(const Dictionary& dictionary, const ResultList& list);

inline constexpr std::size_t MaxSpellDigits = 15;

// A number as it was typed: its digits, and the separators typed before, between and after
// them (gaps[i] stands before digit i; gaps[digits.size()] after the last one).
struct TypedNumber {
  std::string digits;
  std::vector<std::string> gaps;
};
// 1 to 15 digits, with "-", ".", "(", ")", "+" and blanks allowed between them; nullopt with
// `error` saying what is wrong otherwise.
std::optional<TypedNumber> parse_typed_number(std::string_view text, std::string& error);

struct Spelling {
  std::string text;
  int digits = 0;  // left as digits
  int words = 0;
};
struct Spellings {
  std::vector<Spelling> best;  // best first
  std::uint64_t total = 0;     // all spellings there are (at most UINT64_MAX)
};

// The best `limit` spellings (0: all of them), ranked by the fewest digits left as digits, then
// the fewest words, then byte order. A word stands for a run of at least three digits, none of
// them 0 or 1, and is joined to what stands before and after it by a hyphen; digits left as
// digits keep the separators typed between them, and a parenthesis typed next to a digit stays
// with it.
Spellings spell(const Dictionary& dictionary, const TypedNumber& number, std::size_t limit);

}  // namespace ks
