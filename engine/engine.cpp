#include "engine/engine.hpp"

#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace ks {
namespace {

constexpr char kBlank[SlotSize] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

std::uint64_t as_word(const char* text) {
  std::uint64_t v;
  std::memcpy(&v, text, sizeof v);
  return v;
}

// Where character p of a text stands in its 8 bytes read as one word.
constexpr int byte_shift(int p) {
  return std::endian::native == std::endian::little ? 8 * p : 8 * (SlotSize - 1 - p);
}

// The bytes before the first zero byte, given the flags of the zero bytes (all bytes when
// there is none).
constexpr std::uint64_t in_text(std::uint64_t zero_bytes) {
  if (zero_bytes == 0) return ~std::uint64_t{0};
  if constexpr (std::endian::native == std::endian::little)
    return (zero_bytes & (~zero_bytes + 1)) - 1;
  else
    return ~(~std::uint64_t{0} >> std::countl_zero(zero_bytes));
}

// The first and the last character position that holds a flag, in a word of byte flags.
constexpr int first_position_of(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little)
    return std::countr_zero(flags) / 8;
  else
    return std::countl_zero(flags) / 8;
}
constexpr int last_position_of(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little)
    return (SlotSize * 8 - 1 - std::countl_zero(flags)) / 8;
  else
    return SlotSize - 1 - std::countr_zero(flags) / 8;
}

// A slot text as a number whose order is the texts' byte order, terminator included: the first
// character is the most significant byte and everything after the terminator counts as zero.
std::uint64_t text_key(const char* text) {
  std::uint64_t v = as_word(text);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t zero_bytes = ~(((v & low7) + low7) | v | low7);  // 0x80 in each zero byte
  if (zero_bytes != 0) {
    const int first_zero = std::countl_zero(zero_bytes) / 8;  // 0 = first character
    if (first_zero < 7) v &= ~0ULL << (56 - 8 * first_zero);
  }
  return v;
}

// Ranges shorter than this are finished by insertion rather than partitioned further.
constexpr int kInsertionRange = 16;

}  // namespace

Entry make_entry(std::string_view text) {
  Entry e{};
  for (std::size_t p = 0; p < EntryLength; ++p) e[p] = p < text.size() ? text[p] : ' ';
  return e;
}

ResultList::ResultList(int capacity)
    : texts_(static_cast<std::size_t>(capacity), as_word(kBlank)),
      refs_(static_cast<std::size_t>(capacity)) {
  if (capacity < 2 || capacity > 65536) throw std::invalid_argument("result list capacity");
  std::iota(refs_.begin(), refs_.end(), std::uint16_t{0});
}

std::string_view ResultList::text(int i) const {
  const char* s = slot(i);
  return {s, ::strnlen(s, SlotSize)};
}

void ResultList::swap_slots(int i, int j) {
  std::swap(refs_[static_cast<std::size_t>(i)], refs_[static_cast<std::size_t>(j)]);
  refs_in_order_ = false;
}

std::uint64_t* ResultList::texts_in_slot_order() {
  if (!refs_in_order_) {
    std::iota(refs_.begin(), refs_.end(), std::uint16_t{0});
    refs_in_order_ = true;
  }
  return texts_.data();
}

void ResultList::reset_results() {
  for (int i = 1; i <= count; ++i) std::memcpy(slot(i), kBlank, SlotSize);
  count = 0;
}

void ResultList::sort_results(std::uint16_t n) {
  // Slots 1 to n must exist, and the work stack holds one pair per slot.
  if (n == 0 || n >= capacity()) return;
  sort_keys_.resize(refs_.size());
  for (int i = 1; i <= n; ++i) sort_keys_[static_cast<std::size_t>(i)] = text_key(slot(i));
  sort_keyed(n);
}

void ResultList::sort_keyed(std::uint16_t n) {
  sort_stack_.resize(refs_.size());
  refs_in_order_ = false;
  std::uint64_t* const key = sort_keys_.data();
  std::uint16_t* const ref = refs_.data();
  SortRange* const stack = sort_stack_.data();
  int top = 0;
  stack[top++] = {1, n};
  while (top > 0) {
    const SortRange range = stack[--top];
    int low = range.low, high = range.high;
    while (high - low >= kInsertionRange) {
      int i = low, j = high;
      // The pivot is a copy: exchanges during the pass cannot change it.
      const std::uint64_t pivot = key[(low + high) / 2];
      while (i <= j) {
        while (key[i] < pivot) ++i;
        while (pivot < key[j]) --j;
        if (i <= j) {
          std::swap(ref[i], ref[j]);
          std::swap(key[i], key[j]);
          ++i;
          --j;
        }
      }
      if (i < high)
        stack[top++] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(high)};
      high = j;
    }
    // A short range is finished by moving each reference back past the larger texts before it:
    // the texts end in the same order, and a range that is already in order costs one
    // comparison per slot instead of a partition pass per pivot.
    for (int k = low + 1; k <= high; ++k) {
      const std::uint64_t k_key = key[k];
      const std::uint16_t k_ref = ref[k];
      int m = k;
      for (; m > low && k_key < key[m - 1]; --m) {
        key[m] = key[m - 1];
        ref[m] = ref[m - 1];
      }
      key[m] = k_key;
      ref[m] = k_ref;
    }
  }
}

void ResultList::remove_duplicates() {
  sort_keys_.resize(refs_.size());
  for (int i = 1; i <= count; ++i) sort_keys_[static_cast<std::size_t>(i)] = text_key(slot(i));
  remove_keyed_duplicates();
}

void ResultList::remove_keyed_duplicates() {
  // One pass that keeps the first member of every run; slots 1 to count end as copying the tail
  // down after each run would leave them. Equal keys mean the same bytes up to and including the
  // terminator.
  const int n = count;
  if (n <= 1) return;
  std::uint64_t* const key = sort_keys_.data();
  int kept = 1;
  for (int k = 2; k <= n; ++k) {
    if (key[k] == key[kept]) continue;
    ++kept;
    if (kept != k) {
      std::memcpy(slot(kept), slot(k), SlotSize);
      key[kept] = key[k];
    }
  }
  count = static_cast<std::int16_t>(kept);
}

void number_to_words(const Keypad& keypad, const Entry& entry, ResultList& list) {
  if (list.capacity() <= keypad.MaxResults)
    throw std::length_error("the result list is too small for the keypad");

  // Which of the seven characters are digits that carry letters, found in all of them at once:
  // a flag in the top bit of each such character's byte. A text ends at a zero byte, so the
  // characters after one add nothing that tells two results apart.
  std::uint64_t word;
  std::memcpy(&word, entry.data(), sizeof word);
  constexpr std::uint64_t ones = 0x0101010101010101ULL, tops = ones * 0x80, low7 = ~tops;
  const std::uint64_t low = word & low7;
  const std::uint64_t below_last =
      ones * static_cast<unsigned char>(127 + keypad.last_lettered + 1) - low;
  const std::uint64_t above_first =
      low + ones * static_cast<unsigned char>(127 - (keypad.first_lettered - 1));
  std::uint64_t lettered = below_last & above_first & ~word & tops;
  const std::uint64_t zero_bytes = ~((low + low7) | word | low7);
  lettered &= in_text(zero_bytes) & ~(std::uint64_t{0xFF} << byte_shift(EntryLength));

  // The first text: every lettered digit at its key's first letter; the terminator last.
  std::uint64_t first = word & ~(std::uint64_t{0xFF} << byte_shift(EntryLength));
  for (std::uint64_t m = lettered; m != 0;) {
    const int p = first_position_of(m);
    m &= ~(std::uint64_t{0x80} << byte_shift(p));
    const char letter = keypad.letters(entry[static_cast<std::size_t>(p)])[0];
    first = (first & ~(std::uint64_t{0xFF} << byte_shift(p))) |
            std::uint64_t{static_cast<unsigned char>(letter)} << byte_shift(p);
  }

  // The texts come out already in ascending order: a key's letters are in alphabetical order,
  // and the position of the entry's first character varies slowest. Starting from the first
  // text alone, each lettered position, from the last to the first, copies the block made so
  // far once for each further letter, with that letter in its place.
  std::uint64_t* const out = list.texts_in_slot_order();
  out[0] = as_word(kBlank);
  out[1] = first;
  std::size_t block = 1;
  for (std::uint64_t m = lettered; m != 0;) {
    const int p = last_position_of(m);
    m &= ~(std::uint64_t{0x80} << byte_shift(p));
    const std::string_view k = keypad.letters(entry[static_cast<std::size_t>(p)]);
    const std::uint64_t keep = ~(std::uint64_t{0xFF} << byte_shift(p));
    const std::uint64_t* const from = out + 1;
    for (std::size_t c = 1; c < k.size(); ++c) {
      const std::uint64_t letter = std::uint64_t{static_cast<unsigned char>(k[c])} << byte_shift(p);
      std::uint64_t* const to = out + 1 + c * block;
      for (std::size_t i = 0; i < block; ++i) to[i] = (from[i] & keep) | letter;
    }
    block *= k.size();
  }
  list.count = static_cast<std::int16_t>(block);
}

void word_to_number(const Keypad& keypad, const Entry& entry, ResultList& list) {
  char number[SlotSize] = {};
  for (std::size_t p = 0; p < EntryLength; ++p) number[p] = keypad.number_of(entry[p]);
  std::memcpy(list.slot(1), number, SlotSize);
  list.count = 1;
}

}  // namespace ks
