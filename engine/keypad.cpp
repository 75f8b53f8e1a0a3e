#include "engine/keypad.hpp"

#include <bit>
#include <cstring>

namespace ks {
namespace {

constexpr char kBlank[SlotSize] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

// A slot text as a number whose order is the texts' byte order, terminator included: the first
// character is the most significant byte and everything after the terminator counts as zero.
inline std::uint64_t big_endian(const char* text) {
  std::uint64_t v;
  std::memcpy(&v, text, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

inline std::uint64_t text_key(const char* text) {
  std::uint64_t v = big_endian(text);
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

inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool ResultList::obtain(pc::Memory& memory) {
  for (auto& s : slots_) {
    s = static_cast<char*>(memory.obtain(SlotSize));
    if (s == nullptr) return false;
  }
  return true;
}

std::string_view ResultList::text(int i) const {
  return std::string_view(slots_[i]);
}

bool Keypad::obtain_buffers(pc::Memory& memory) {
  ScratchLine1 = static_cast<char*>(memory.obtain(ScratchLineSize));
  if (ScratchLine1 == nullptr) return false;
  ScratchLine2 = static_cast<char*>(memory.obtain(ScratchLineSize));
  if (ScratchLine2 == nullptr) return false;
  EntryFieldText = static_cast<char*>(memory.obtain(EntryFieldTextSize));
  return EntryFieldText != nullptr;
}

bool Keypad::obtain_results(pc::Memory& memory) {
  if (!results.obtain(memory)) return false;
  sort_stack_ = static_cast<SortRange*>(memory.obtain(sizeof(SortRange) * ResultCapacity));
  if (sort_stack_ == nullptr) return false;
  sort_keys_ = static_cast<std::uint64_t*>(memory.obtain(sizeof(std::uint64_t) * ResultCapacity));
  return sort_keys_ != nullptr;
}

void Keypad::set_entry(std::string_view text) {
  for (int p = 0; p < EntryLength; ++p)
    EntryText[p] = p < static_cast<int>(text.size()) ? text[p] : ' ';
  EntryText[EntryLength] = '\0';
}

void Keypad::reset_results() {
  for (int i = 1; i <= results.count; ++i) std::memcpy(results.slot(i), kBlank, SlotSize);
  results.count = 0;
}

void Keypad::word_to_number() {
  char* out = results.slot(1);
  std::memset(out, 0, SlotSize);
  for (int p = 0; p < EntryLength; ++p) {
    const char c = EntryText[p];
    out[p] = (c >= 'A' && c <= 'Z') ? letter_digit(c) : c;
  }
  results.count = 1;
}

void Keypad::number_to_words() {
  // What each position contributes for its choices 0, 1 and 2: the key's letters for a digit,
  // the character itself otherwise.
  char choice[EntryLength][3];
  for (int p = 0; p < EntryLength; ++p) {
    const char c = EntryText[p];
    for (int r = 0; r < 3; ++r) choice[p][r] = is_digit(c) ? digit_letter(r, c) : c;
  }

  // Without a zero byte among the seven characters, a text's key is its bytes as they stand.
  bool holds_zero = false;
  for (int p = 0; p < EntryLength; ++p) holds_zero |= EntryText[p] == '\0';

  std::memcpy(results.slot(0), kBlank, SlotSize);
  // Position 1 varies slowest and position 7 fastest, so the slots come out in the order of the
  // choices read as a base-3 number. Each slot is written whole: its seven characters and the
  // terminator, which is what clearing it and then writing every position leaves.
  char text[SlotSize] = {};
  int s = 1;
  for (int c1 = 0; c1 < 3; ++c1) {
    text[0] = choice[0][c1];
    for (int c2 = 0; c2 < 3; ++c2) {
      text[1] = choice[1][c2];
      for (int c3 = 0; c3 < 3; ++c3) {
        text[2] = choice[2][c3];
        for (int c4 = 0; c4 < 3; ++c4) {
          text[3] = choice[3][c4];
          for (int c5 = 0; c5 < 3; ++c5) {
            text[4] = choice[4][c5];
            for (int c6 = 0; c6 < 3; ++c6) {
              text[5] = choice[5][c6];
              for (int c7 = 0; c7 < 3; ++c7) {
                text[6] = choice[6][c7];
                sort_keys_[s] = holds_zero ? text_key(text) : big_endian(text);
                std::memcpy(results.slot(s++), text, SlotSize);
              }
            }
          }
        }
      }
    }
  }
  results.count = static_cast<std::int16_t>(s - 1);
  sort_keyed(static_cast<std::uint16_t>(results.count));
  remove_keyed_duplicates();
}

void Keypad::sort_results(std::uint16_t n) {
  // Slots 1 to n must exist, and the work stack holds one pair per slot.
  if (n == 0 || n >= ResultCapacity) return;
  for (int i = 1; i <= n; ++i) sort_keys_[i] = text_key(results.slot(i));
  sort_keyed(n);
}

void Keypad::sort_keyed(std::uint16_t n) {
  if (n == 0 || n >= ResultCapacity) return;
  std::uint64_t* const key = sort_keys_;
  int top = 0;
  sort_stack_[top++] = {1, n};
  while (top > 0) {
    const SortRange range = sort_stack_[--top];
    int low = range.low, high = range.high;
    while (high - low >= kInsertionRange) {
      int i = low, j = high;
      // The pivot is a copy: exchanges during the pass cannot change it.
      const std::uint64_t pivot = key[(low + high) / 2];
      while (i <= j) {
        while (key[i] < pivot) ++i;
        while (pivot < key[j]) --j;
        if (i <= j) {
          results.swap_slots(i, j);
          std::swap(key[i], key[j]);
          ++i;
          --j;
        }
      }
      if (i < high)
        sort_stack_[top++] = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(high)};
      high = j;
    }
    // A short range is finished by moving each reference back past the larger texts before it:
    // the texts end in the same order, and a range that is already in order costs one
    // comparison per slot instead of a partition pass per pivot.
    for (int k = low + 1; k <= high; ++k) {
      const std::uint64_t k_key = key[k];
      char* const k_slot = results.slot(k);
      int m = k;
      for (; m > low && k_key < key[m - 1]; --m) {
        key[m] = key[m - 1];
        results.set_slot(m, results.slot(m - 1));
      }
      key[m] = k_key;
      results.set_slot(m, k_slot);
    }
  }
}

void Keypad::remove_duplicates() {
  for (int i = 1; i <= results.count; ++i) sort_keys_[i] = text_key(results.slot(i));
  remove_keyed_duplicates();
}

void Keypad::remove_keyed_duplicates() {
  // One pass that keeps the first member of every run; slots 1 to count end as copying the tail
  // down after each run would leave them. Equal keys mean the same bytes up to and including the
  // terminator.
  const int n = results.count;
  if (n <= 1) return;
  std::uint64_t* const key = sort_keys_;
  int kept = 1;
  for (int k = 2; k <= n; ++k) {
    if (key[k] == key[kept]) continue;
    ++kept;
    if (kept != k) {
      std::memcpy(results.slot(kept), results.slot(k), SlotSize);
      key[kept] = key[k];
    }
  }
  results.count = static_cast<std::int16_t>(kept);
}

}  // namespace ks
