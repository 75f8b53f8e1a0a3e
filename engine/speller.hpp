#pragma once
// The vanity spellings of a number of up to 15 digits, words and digits mixed, best first: what
// each spelling costs, what digits left as digits add to that, and the search for the best.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/typed_number.hpp"

namespace ks {

struct Spelling {
  std::string text;
  int digits = 0;  // shown as digits, the kept ones too
  int words = 0;
  int score = 0;  // what the spelling costs, in hundredths of a point: the lower, the better
};
struct Spellings {
  std::vector<Spelling> best;  // best first
  std::uint64_t total = 0;     // all spellings there are (at most UINT64_MAX)
};

// What digits left as digits cost in a spelling, in hundredths of a point, beyond its words' own
// (Dictionary's Word): each digit, each run of them, more for a run with words on both sides;
// digits kept whole from the start up to a separator, however many (the exchange of
// 1-800-347-xxxx), as one group where `group` is not kNoGroup; a lone 2 or 4 read as TO or FOR
// (Dictionary::reading), more than the word itself.
struct DigitCosts {
  int digit, run, inner, group, read;
};
inline constexpr int kNoGroup = -1;
// Of a list priced by its counts, and of the shipped words priced by a language model, whose
// words cost more (a whole tenfold drop in probability each, and more), and where a group kept
// whole is a form owners choose.
inline constexpr DigitCosts kListDigitCosts{150, 100, 100, kNoGroup, 0};
inline constexpr DigitCosts kModelDigitCosts{200, 200, 100, 500, 50};
const DigitCosts& digit_costs(const Dictionary& dictionary);

// The number in its shape (in_its_shape), then its best `limit` spellings (0: all of them),
// cheapest first: each word costs kWordCost and more the rarer it is, two words people say together
// cost less, each digit and each run of digits left over costs, and at least one word of three
// letters or more is in each; equal costs come in byte order. The first `keep` digits stay as
// typed; in the rest, a word stands for a run of digits, none of them 0 or 1, and is joined to what
// stands before and after it by a hyphen; digits left as digits keep the separators typed between
// them, and a parenthesis typed next to a digit stays with it unless its partner went into a word.
Spellings spell(const Dictionary& dictionary, const TypedNumber& number, std::size_t limit,
                int keep = 0);
// The same into `into`, whose room is used again: a thread that spells number after number into
// the same Spellings asks for no more memory once it has had room for the most spellings and the
// longest.
void spell(const Dictionary& dictionary, const TypedNumber& number, std::size_t limit, int keep,
           Spellings& into);

}  // namespace ks
