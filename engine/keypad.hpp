#pragma once
// The keypad conversion engine: the keypad tables, the entry, the list of results and the two
// conversions between telephone numbers and the words their keypad letters spell.
//
// The keypad is the classic one without Q and Z: the digits 2 to 9 carry three letters each,
// 0 and 1 carry none.

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/memory.hpp"

namespace ks {

// Row r (0..2) of digit d (0..9) stands at r * 10 + d. 0 and 1 give themselves in every row.
inline constexpr std::string_view DigitLetters = "01ADGJMPTW01BEHKNRUX01CFILOSVY";
// One character for each letter A to Z: its digit, or the letter itself when no key carries it.
inline constexpr std::string_view LetterDigits = "2223334445556667Q77888999Z";

inline constexpr int ResultCapacity = 2200;  // slots 0 to 2199; slot 0 never holds a result
inline constexpr int MaxResults = 2187;      // 3^7
inline constexpr int SlotSize = 8;           // seven characters and a terminator
inline constexpr int EntryLength = 7;
inline constexpr int ScratchLineSize = 88;
inline constexpr int EntryFieldTextSize = 27;

// The digit's letter in row 0, 1 or 2; only the characters '0' to '9' may be passed.
constexpr char digit_letter(int row, char digit) {
  return DigitLetters[row * 10 + (digit - '0')];
}
// The digit of an upper-case letter 'A' to 'Z'.
constexpr char letter_digit(char letter) {
  return LetterDigits[letter - 'A'];
}

// The results: 2200 text buffers of 8 bytes, reached through a table of slot references so that
// sorting moves references and never texts. Results are slots 1 to count.
class ResultList {
 public:
  char* slot(int i) const { return slots_[i]; }
  // Obtains the 2200 slot buffers from memory, one block per slot, slot 0 first.
  // False as soon as one cannot be obtained (blocks already obtained are not given back).
  bool obtain(pc::Memory& memory);

  void swap_slots(int i, int j) { std::swap(slots_[i], slots_[j]); }
  void set_slot(int i, char* buffer) { slots_[i] = buffer; }
  std::string_view text(int i) const;  // up to the terminator

  std::int16_t count = 0;

 private:
  std::array<char*, ResultCapacity> slots_{};
};

// One pending range of the sort: slots low to high.
struct SortRange {
  std::uint16_t low, high;
};

class Keypad {
 public:
  // Positions 1 to 7 are EntryText[0..6]; EntryText[7] is the terminator. All zero at start.
  std::array<char, EntryLength + 1> EntryText{};
  ResultList results;

  // Working buffers obtained at start-up and kept for the whole run.
  char* ScratchLine1 = nullptr;    // 88 bytes
  char* ScratchLine2 = nullptr;    // 88 bytes
  char* EntryFieldText = nullptr;  // 27 bytes: 25 characters and a terminator

  // Obtains ScratchLine1, ScratchLine2 and EntryFieldText, in that order; false when one does not
  // fit (the program then ends with "not enough memory").
  bool obtain_buffers(pc::Memory& memory);
  // Obtains the result slots and then the sort's work stack, which is set aside once so that the
  // sort can never run without it.
  bool obtain_results(pc::Memory& memory);

  // Empties the list: slots 1 to count become blank, count 0.
  void reset_results();
  // The word in EntryText to its telephone number in slot 1; count 1.
  void word_to_number();
  // Every letter combination of EntryText into slots 1 to 2187, sorted, repeats removed.
  void number_to_words();
  // Sorts slots 1 to n into ascending byte order by exchanging slot references.
  void sort_results(std::uint16_t n);
  // Reduces every run of equal adjacent texts in slots 1 to count to its first member.
  void remove_duplicates();

  // Sets EntryText from the first seven characters of text, padded with blanks.
  void set_entry(std::string_view text);

 private:
  // The same two steps on ordering keys already in sort_keys_ for slots 1 to n (count).
  void sort_keyed(std::uint16_t n);
  void remove_keyed_duplicates();

  // The sort's work area, set aside with the other working memory: its stack of pending ranges
  // and, beside the slot references, each slot text's ordering key, so that a comparison is one
  // load rather than a walk through the text.
  SortRange* sort_stack_ = nullptr;     // ResultCapacity entries
  std::uint64_t* sort_keys_ = nullptr;  // ResultCapacity entries, indexed by slot number
};

}  // namespace ks
