#pragma once
// The values the conversions take as typed: the number of --to-words, the word of --to-number
// and the number of --spell, checked and cleaned, with the messages that say what is wrong with
// them. The command line checks them before anything runs, and each line of a batch again.

#include <optional>
#include <string>
#include <string_view>

namespace ks {

// A telephone number as people write it ("(424) 728-8", "424.7288") to its digits: separators
// "-", ".", blanks and parentheses are dropped; what remains must be 1 to 7 digits.
std::optional<std::string> clean_number(const std::string& text, std::string& error);

// A word of --to-number, as typed (UTF-8), in code page 437, as the entry field would receive it
// when typed; nullopt with `error` saying why when it is empty, holds a control character, is not
// valid UTF-8 or holds a character that code page 437 lacks.
std::optional<std::string> word_in_cp437(std::string_view input, std::string& error);

// Why `input` is no number for --spell, from what parse_typed_number said of it; a spelling, one
// with letters, is pointed to --to-number, which dials it.
std::string spell_refusal(std::string_view input, std::string_view error);

// The value of --country (two letters, in either case) as its ISO 3166 code in upper case;
// nullopt with `error` saying why when it is not two letters. Whether a country has that code is
// the telephone library's to say, when a number needs it.
std::optional<std::string> country_code(std::string_view text, std::string& error);

// Whether the country `code` (upper case) dials within the North American numbering plan (US,
// CA and the Caribbean's countries), whose numbers the speller knows without the library.
bool north_american_country(std::string_view code);

// Whether a number (or a spelling of one) is read by the telephone library: typed with + and a
// country code other than 1, or without + where `country` is not empty (not North American).
bool country_number(std::string_view text, std::string_view country);

// `text` as one word of a shell's command line, where it can be shown plainly: bare when it holds
// nothing that the shell reads, else in single quotes; nullopt for text that would need more.
// Messages show with it how a value should have been typed.
std::optional<std::string> shell_word(std::string_view text);

}  // namespace ks
