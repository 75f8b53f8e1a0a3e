#pragma once
// A telephone number as the user typed it: its digits and the separators between them, how many
// of its first digits stay digits in a spelling, the shape people write it in, and a spelled
// number's way back to its digits.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keypad.hpp"

namespace ks {

inline constexpr std::size_t kMaxSpellDigits = 15;

// A number as it was typed: its digits, and the separators typed before, between and after
// them (gaps[i] stands before digit i; gaps[digits.size()] after the last one).
struct TypedNumber {
  std::string digits;
  std::vector<std::string> gaps;
};
// 1 to 15 digits, with "-", ".", "(", ")", "+" and blanks allowed between them; nullopt with
// `error` saying what is wrong otherwise (quoting the character as typed: escape it to show it).
std::optional<TypedNumber> parse_typed_number(std::string_view text, std::string& error);

// A spelled number back to its digits: up to 15 digits and letters with the separators of a
// number between them ("1-800-PAINTER", "(212) GOT-JUNK"). The kept digits of a spelling
// (default_kept_digits) stay as typed; the rest, when it is seven, is written NNN-NNNN
// ("1-800-724-6837"), otherwise letter for digit in place. Letters that the keypad lacks stay as
// they are. nullopt with `error` saying what is wrong when the text is not such a number.
std::optional<std::string> number_of_spelling(const Keypad& keypad, std::string_view text,
                                              std::string& error);

// The text without each parenthesis whose partner is not in it (went into a word), so that none
// is left open: "(21-APE-6-5000" gives "21-APE-6-5000".
std::string without_unmatched_parentheses(std::string text);
// The same in place, in the `size` characters at `text`: returns how many are left.
std::size_t drop_unmatched_parentheses(char* text, std::size_t size);

// How many of the number's first digits stay digits: 1 and the area code of a number of 11
// digits or more that begins with 1 (four), the area code of a ten-digit number (three), none of
// a shorter one.
int default_kept_digits(const TypedNumber& number);
int default_kept_digits(std::string_view digits);

// A number typed without separators in the shape people write it: 1-800-356-9377 for eleven
// digits that begin with 1, 212-356-9377 for ten; any other number as it was typed.
TypedNumber in_its_shape(const TypedNumber& number);
// The same into `shaped`, whose room is used again; false, leaving it as it was, when the number
// takes no shape (and stays as typed).
bool shape_into(const TypedNumber& number, TypedNumber& shaped);

}  // namespace ks
