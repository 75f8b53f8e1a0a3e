#include "app/inputs.hpp"

#include <algorithm>
#include <iterator>

#include "pc/cp437.hpp"
#include "pc/message.hpp"

namespace ks {

std::optional<std::string> clean_number(const std::string& text, std::string& error) {
  std::string digits;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '-' && c != '.' && c != ' ' && c != '(' && c != ')') {
      // The whole character is named, not its first byte.
      const std::size_t start = i;
      if (!pc::next_utf8(text, i)) i = start + 1;
      error = "--to-words: " + pc::quoted(std::string_view(text).substr(start, i - start)) +
              " is not allowed in a number; use 1 to 7 digits, with - . ( ) or blanks between";
      return std::nullopt;
    }
    ++i;
  }
  if (digits.empty() || digits.size() > 7) {
    error = "--to-words: the number has " + std::to_string(digits.size()) +
            " digits; use 1 to 7 digits, with - . ( ) or blanks between";
    return std::nullopt;
  }
  return digits;
}

std::optional<std::string> word_in_cp437(std::string_view input, std::string& error) {
  if (input.empty()) {
    error = "--to-number: the word is empty; use 1 to 7 characters";
    return std::nullopt;
  }
  if (std::any_of(input.begin(), input.end(), [](unsigned char c) { return c < 0x20; })) {
    error = "--to-number: control characters are not allowed in a word";
    return std::nullopt;
  }
  // Said of the whole word, wherever in it the bad bytes are.
  if (!pc::decode_utf8_strict(input)) {
    error = "--to-number: " + pc::quoted(input) + " is not valid UTF-8";
    return std::nullopt;
  }
  std::string why;
  std::optional<std::string> cp437 = pc::utf8_to_cp437(input, pc::Unmapped::refuse, why);
  // The codec names the character; a word is told what it may hold instead.
  if (!cp437)
    error =
        "--to-number: the word holds a character that code page 437 does not have; use "
        "letters, digits and the characters of the PC's screen";
  return cp437;
}

std::string spell_refusal(std::string_view input, std::string_view error) {
  std::string message = "--spell: " + pc::escaped_for_message(error, 200);
  // A spelling holds only what a spelled number may, and letters; one letter alone is as likely
  // a slip or an extension ("x12").
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const bool spelled = std::all_of(input.begin(), input.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') ||
           std::string_view("-.()+ ").find(c) != std::string_view::npos;
  });
  if (spelled && std::count_if(input.begin(), input.end(), letter) >= 2) {
    message += "; --to-number turns a spelling into its number";
    if (const std::optional<std::string> word = shell_word(input))
      message += ": --to-number=" + *word;
  }
  return message;
}

std::optional<std::string> country_code(std::string_view text, std::string& error) {
  std::string code;
  for (const char c : text) {
    if ((c < 'A' || c > 'Z') && (c < 'a' || c > 'z')) break;
    code += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  }
  if (code.size() != 2 || text.size() != 2) {
    error = "--country: " + pc::quoted(text) +
            " is not a country code; use the two letters of ISO 3166 (GB, AU, DE)";
    return std::nullopt;
  }
  return code;
}

bool north_american_country(std::string_view code) {
  // The countries of country code 1, as the telephone library lists them.
  constexpr std::string_view kPlan[] = {"US", "CA", "AG", "AI", "AS", "BB", "BM", "BS", "DM",
                                        "DO", "GD", "GU", "JM", "KN", "KY", "LC", "MP", "MS",
                                        "PR", "SX", "TC", "TT", "VC", "VG", "VI"};
  return std::find(std::begin(kPlan), std::end(kPlan), code) != std::end(kPlan);
}

bool country_number(std::string_view text, std::string_view country) {
  // What is typed before the number's first digit or letter: the + of a country code among
  // blanks and parentheses.
  const std::size_t first = text.find_first_not_of(" -.()+");
  const bool plus = text.substr(0, first).find('+') != std::string_view::npos;
  if (plus && first != std::string_view::npos && text[first] >= '0' && text[first] <= '9')
    return text[first] != '1';
  return !country.empty();
}

std::optional<std::string> shell_word(std::string_view text) {
  if (text.empty() || text.size() > 60) return std::nullopt;
  bool bare = true;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '\'') return std::nullopt;
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alphanumeric && std::string_view("-_.,/:=+@%").find(c) == std::string_view::npos)
      bare = false;
  }
  if (bare) return std::string(text);
  // Appended piece by piece: GCC 12 warns wrongly about a sum of strings here.
  std::string word(1, '\'');
  word += text;
  word += '\'';
  return word;
}

}  // namespace ks
