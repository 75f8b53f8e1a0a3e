#pragma once
// The telephone keypads: which letters each digit carries, and which digit each letter is on.
//
// The classic keypad is the one of the program's era, without Q and Z: the digits 2 to 9 carry
// three letters each. The modern keypad (ITU E.161, on every telephone sold for decades) puts Q
// on 7 and Z on 9, so that 7 and 9 carry four letters. On both, 0 and 1 carry none.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace ks {

// The classic keypad's tables as the program has always held them. Row r (0..2) of digit d
// (0..9) stands at r * 10 + d; 0 and 1 give themselves in every row.
inline constexpr std::string_view DigitLetters = "01ADGJMPTW01BEHKNRUX01CFILOSVY";
// One character for each letter A to Z: its digit, or the letter itself when no key carries it.
inline constexpr std::string_view LetterDigits = "2223334445556667Q77888999Z";

inline constexpr int EntryLength = 7;
inline constexpr int SlotSize = 8;  // seven characters and a terminator

// The classic keypad's letter in row 0, 1 or 2 of a digit '0' to '9'.
constexpr char digit_letter(int row, char digit) {
  return DigitLetters[static_cast<std::size_t>(row * 10 + (digit - '0'))];
}

class Keypad {
 public:
  // keys: the letters of each digit 0 to 9, in alphabetical order; letter_digits: as LetterDigits.
  constexpr Keypad(std::string_view name, std::array<std::string_view, 10> keys,
                   std::string_view letter_digits, int capacity)
      : name(name), ResultCapacity(capacity), keys_(keys), letter_digits_(letter_digits) {
    int largest = 1;
    for (std::string_view k : keys) largest = std::max(largest, static_cast<int>(k.size()));
    MaxResults = 1;
    for (int p = 0; p < EntryLength; ++p) MaxResults *= largest;
    // The conversion finds the digits that carry letters as one run of characters.
    for (char d = '9'; d >= '0'; --d)
      if (!letters(d).empty()) first_lettered = d;
    for (char d = '0'; d <= '9'; ++d)
      if (!letters(d).empty()) last_lettered = d;
    for (char d = first_lettered; d <= last_lettered; ++d)
      if (letters(d).size() < 2)
        throw "the digits with letters must be one run, two letters or more";
    for (std::size_t c = 0; c < number_of_.size(); ++c) {
      const bool upper = c >= 'A' && c <= 'Z';
      number_of_[c] = static_cast<char>(upper ? letter_digit(static_cast<char>(c)) : c);
    }
  }

  // The letters of the key of c, in alphabetical order: empty for 0, 1 and anything that is not
  // a digit.
  constexpr std::string_view letters(char c) const {
    const unsigned d = static_cast<unsigned char>(c) - unsigned{'0'};
    return d < 10 ? keys_[d] : std::string_view();
  }
  // The digit of an upper-case letter 'A' to 'Z', or the letter itself when no key carries it.
  constexpr char letter_digit(char letter) const {
    return letter_digits_[static_cast<std::size_t>(letter - 'A')];
  }
  constexpr bool carries(char letter) const { return letter_digit(letter) != letter; }
  // What any character becomes in a telephone number: an upper-case letter its digit (or itself
  // when no key carries it), everything else itself.
  constexpr char number_of(char c) const { return number_of_[static_cast<unsigned char>(c)]; }

  std::string_view name;
  int MaxResults = 0;                              // every letter digit in all seven places
  int ResultCapacity = 0;                          // slots, slot 0 and a few spare ones included
  char first_lettered = '9', last_lettered = '0';  // the run of digits that carry letters

 private:
  std::array<std::string_view, 10> keys_;
  std::string_view letter_digits_;
  std::array<char, 256> number_of_{};
};

inline constexpr Keypad ClassicKeypad("classic",
                                      {"", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PRS", "TUV",
                                       "WXY"},
                                      LetterDigits, 2200);
inline constexpr Keypad ModernKeypad("modern",
                                     {"", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV",
                                      "WXYZ"},
                                     "22233344455566677778889999", 16400);

// The keypad of that name ("classic" or "modern"), or nullptr.
const Keypad* keypad_named(std::string_view name);

}  // namespace ks
