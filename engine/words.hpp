#pragma once
// Dictionary words in telephone numbers: which results of a conversion read as words, here; and,
// for the callers that want them beside the marks, the number as typed (typed_number.hpp) and
// its vanity spellings, words and digits mixed (speller.hpp).

#include <cstdint>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/engine.hpp"
#include "engine/speller.hpp"
#include "engine/typed_number.hpp"

namespace ks {

// For each result of the list (index 0 for slot 1): 1 when the result reads as common words:
// every run of the letters A to Z in it splits into common words of the dictionary (two of which
// never stand together as an excluded word), at least one of them of three letters or more, and
// those words, scored as a spelling's words are, cost at most kMarkCostPerLetter a letter (so
// HAIRCUT, not HAIR-BUT).
inline constexpr int kMarkCostPerLetter = 110;
std::vector<std::uint8_t> mark_words(const Dictionary& dictionary, const ResultList& list);

}  // namespace ks
