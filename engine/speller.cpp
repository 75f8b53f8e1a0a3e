#include "engine/speller.hpp"

#include <algorithm>

#include "engine/speller_search.hpp"

namespace ks {

const DigitCosts& digit_costs(const Dictionary& dictionary) {
  return dictionary.modelled() ? kModelDigitCosts : kListDigitCosts;
}

Spellings spell(const Dictionary& dictionary, const TypedNumber& typed, std::size_t limit,
                int keep) {
  // Only a number that takes a shape is copied, into room a thread keeps.
  thread_local TypedNumber shaped;
  const TypedNumber& number = shape_into(typed, shaped) ? shaped : typed;
  // Every spelling holds a word of three letters or more.
  const int digits = static_cast<int>(number.digits.size());
  if (digits - std::clamp(keep, 0, digits) < static_cast<int>(kMinWordLength)) return {};
  thread_local detail::Speller::Space space;
  const detail::Speller speller(dictionary, number, keep, space);
  Spellings result;
  result.total = speller.total();
  speller.best(limit, result.best);
  return result;
}

}  // namespace ks
