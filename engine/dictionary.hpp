#pragma once
// A word list, indexed by the digits its words dial on one keypad, for finding the dictionary
// words among a number's letter combinations and for spelling numbers with words.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keypad.hpp"

namespace ks {

inline constexpr std::size_t MinWordLength = 3;
// Longer words can never stand for part of a number this program takes.
inline constexpr std::size_t MaxWordLength = 15;

class Dictionary {
 public:
  // One word a line. A line counts when, upper-cased, it is made only of the letters A to Z and
  // has at least three letters; duplicates after upper-casing count once. Words that the keypad
  // cannot dial (Q or Z on the classic keypad) or longer than MaxWordLength are kept out of the
  // index: nothing could ever find them.
  Dictionary(const Keypad& keypad, std::string_view text);

  // The file's words, or nullopt with `error` saying why the file could not be read.
  static std::optional<Dictionary> load(const Keypad& keypad, const std::string& path,
                                        std::string& error);

  // Every indexed word that dials these digits ('2' to '9'), in byte order.
  struct Word {
    std::uint64_t digits;  // the digits as packed by digit_key
    std::uint32_t offset;  // into the letters of all words
    std::uint32_t length;
  };
  std::span<const Word> dialling(std::string_view digits) const;
  std::string_view letters(const Word& w) const { return {letters_.data() + w.offset, w.length}; }
  // True when the upper-case letters are a word of the index.
  bool contains(std::string_view word) const;

  std::size_t size() const { return words_.size(); }  // words in the index
  std::span<const Word> all() const { return words_; }
  const Keypad& keypad() const { return *keypad_; }

  // Digits as one number: four bits a digit behind a leading 1, so that lengths differ too.
  static std::uint64_t digit_key(std::string_view digits);

 private:
  const Keypad* keypad_;
  std::string letters_;
  std::vector<Word> words_;  // by digits, then by letters
};

}  // namespace ks
