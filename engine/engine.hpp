#pragma once
// The conversion engine: the entry, the list of results and the two conversions between
// telephone numbers and the words their keypad letters spell. It needs nothing but the standard
// library; the program sets aside the memory it accounts for (see app/program.cpp).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/keypad.hpp"

namespace ks {

inline constexpr int ScratchLineSize = 88;
inline constexpr int EntryFieldTextSize = 27;

// Seven characters and a terminator, as the entry field gave them.
using Entry = std::array<char, EntryLength + 1>;
// The first seven characters of text, padded with blanks.
Entry make_entry(std::string_view text);

// One pending range of the sort: slots low to high.
struct SortRange {
  std::uint16_t low, high;
};

// The results: text buffers of 8 bytes (seven characters and a terminator) reached through a
// table of slot references, so that sorting moves references and never texts. The results are
// slots 1 to count; slot 0 never holds one.
class ResultList {
 public:
  explicit ResultList(int capacity = ClassicKeypad.ResultCapacity);

  int capacity() const { return static_cast<int>(refs_.size()); }
  char* slot(int i) { return reinterpret_cast<char*>(&texts_[refs_[i]]); }
  const char* slot(int i) const { return reinterpret_cast<const char*>(&texts_[refs_[i]]); }
  std::string_view text(int i) const;  // up to the terminator
  void swap_slots(int i, int j);

  // Sorts slots 1 to n into ascending byte order, terminator included, by exchanging slot
  // references.
  void sort_results(std::uint16_t n);
  // Reduces every run of equal adjacent texts in slots 1 to count to its first member; the
  // slots after the new count keep stale texts.
  void remove_duplicates();
  // Slots 1 to count become blank, count 0.
  void reset_results();

  std::int16_t count = 0;

 private:
  friend void number_to_words(const Keypad&, const Entry&, ResultList&);

  // The texts in slot order, every reference pointing at its own buffer again.
  std::uint64_t* texts_in_slot_order();
  void sort_keyed(std::uint16_t n);
  void remove_keyed_duplicates();

  std::vector<std::uint64_t> texts_;  // the buffers, each a text's 8 bytes as they stand
  std::vector<std::uint16_t> refs_;   // slot number -> buffer
  bool refs_in_order_ = true;         // refs_[i] == i for every slot
  // The sort's work: its stack of pending ranges and, by slot number, each text's ordering key,
  // so that a comparison is one load rather than a walk through the text.
  std::vector<SortRange> sort_stack_;
  std::vector<std::uint64_t> sort_keys_;
};

// Every letter combination that the keypad allows for the entry, each once, in ascending byte
// order, into slots 1 to count; slot 0 becomes blank. A digit carrying letters stands for each of
// them in turn; every other character stands for itself.
void number_to_words(const Keypad& keypad, const Entry& entry, ResultList& list);
// The entry's telephone number into slot 1, count 1: every upper-case letter that a key carries
// becomes its digit, everything else stays as it is.
void word_to_number(const Keypad& keypad, const Entry& entry, ResultList& list);

// What the program's screens and outputs share of the engine for the whole run: the keypad in
// use, the entry, the results and the working text buffers.
class Engine {
 public:
  explicit Engine(const Keypad& keypad = ClassicKeypad)
      : keypad(keypad), results(keypad.ResultCapacity) {}

  void reset_results() { results.reset_results(); }
  void word_to_number() { ks::word_to_number(keypad, EntryText, results); }
  void number_to_words() { ks::number_to_words(keypad, EntryText, results); }
  void set_entry(std::string_view text) { EntryText = make_entry(text); }

  const Keypad& keypad;
  Entry EntryText{};  // all zero bytes at start
  ResultList results;
  std::array<char, ScratchLineSize> ScratchLine1{};
  std::array<char, ScratchLineSize> ScratchLine2{};
  std::array<char, EntryFieldTextSize> EntryFieldText{};
};

}  // namespace ks
