#include "engine/speller.hpp"

#include <algorithm>

#include "engine/speller_search.hpp"

namespace ks {

const DigitCosts& digit_costs(const Dictionary& dictionary) {
  return dictionary.modelled() ? kModelDigitCosts : kListDigitCosts;
}

void spell(const Dictionary& dictionary, const TypedNumber& typed, std::size_t limit, int keep,
           Spellings& into) {
  // The room of a thread's searches, kept from number to number.
  thread_local detail::Speller::Space space;
  detail::Speller::take_room(into.best, space);
  into.total = 0;
  // Only a number that takes a shape is copied, into room a thread keeps.
  thread_local TypedNumber shaped;
  const TypedNumber& number = shape_into(typed, shaped) ? shaped : typed;
  // Every spelling holds a word of three letters or more.
  const int digits = static_cast<int>(number.digits.size());
  if (digits - std::clamp(keep, 0, digits) < static_cast<int>(kMinWordLength)) return;
  const detail::Speller speller(dictionary, number, keep, space);
  into.total = speller.total();
  speller.best(limit, into.best);
}

Spellings spell(const Dictionary& dictionary, const TypedNumber& number, std::size_t limit,
                int keep) {
  Spellings result;
  spell(dictionary, number, limit, keep, result);
  return result;
}

}  // namespace ks
