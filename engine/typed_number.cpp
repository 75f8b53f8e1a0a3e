#include "engine/typed_number.hpp"

#include <algorithm>
#include <cstring>
#include <span>

namespace ks {
namespace {

bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The character at `i` as typed: a whole UTF-8 sequence where one begins there, else the byte.
// Messages quote it raw; the program escapes what it shows of them in one place.
std::string_view character_at(std::string_view text, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t end = i + 1;
  while (end < text.size() && end < i + length &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return text.substr(i, end - i);
}

// Where a number typed without separators gets them: none for any other number.
std::span<const std::size_t> shape_joints(const TypedNumber& number) {
  static constexpr std::size_t kLong[] = {1, 4, 7}, kTen[] = {3, 6};
  const std::string& d = number.digits;
  if (std::any_of(number.gaps.begin(), number.gaps.end(), [](const auto& g) { return !g.empty(); }))
    return {};
  if (d.size() == 11 && d[0] == '1') return kLong;
  if (d.size() == 10) return kTen;
  return {};
}

}  // namespace

std::optional<TypedNumber> parse_typed_number(std::string_view text, std::string& error) {
  TypedNumber n;
  n.gaps.emplace_back();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      n.digits += c;
      n.gaps.emplace_back();
    } else if (std::strchr("-.()+ ", c) != nullptr && c != '\0') {
      n.gaps.back() += c;
    } else {
      error.assign(1, '\'');
      error += character_at(text, i);
      error += "' is not allowed in a number; use 1 to 15 digits, with - . ( ) + or blanks between";
      return std::nullopt;
    }
  }
  if (n.digits.empty() || n.digits.size() > kMaxSpellDigits) {
    error = "the number has " + std::to_string(n.digits.size()) +
            " digits; use 1 to 15 digits, with - . ( ) + or blanks between";
    return std::nullopt;
  }
  return n;
}

int default_kept_digits(std::string_view digits) {
  if (digits.size() >= 11 && digits[0] == '1') return 4;
  return digits.size() == 10 ? 3 : 0;
}
int default_kept_digits(const TypedNumber& number) {
  return default_kept_digits(number.digits);
}

std::optional<std::string> number_of_spelling(const Keypad& keypad, std::string_view text,
                                              std::string& error) {
  // The digits and letters, and the separators before each of them and after the last.
  std::string symbols;
  std::vector<std::string> gaps(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if ((c >= '0' && c <= '9') || is_letter(upper)) {
      symbols += upper;
      gaps.emplace_back();
    } else if (c != '\0' && std::strchr("-.()+ ", c) != nullptr) {
      gaps.back() += c;
    } else {
      error.assign(1, '\'');
      error += character_at(text, i);
      error +=
          "' is not allowed in a spelled number; use up to 15 digits and letters, with - . ( ) + "
          "or blanks between";
      return std::nullopt;
    }
  }
  if (symbols.empty() || symbols.size() > kMaxSpellDigits) {
    error = "the spelled number has " + std::to_string(symbols.size()) +
            " digits and letters; use 1 to 15, with - . ( ) + or blanks between";
    return std::nullopt;
  }
  std::string digits;
  for (const char c : symbols) digits += is_letter(c) ? keypad.number_of(c) : c;
  const std::size_t keep = static_cast<std::size_t>(default_kept_digits(digits));
  std::string out;
  for (std::size_t i = 0; i < keep; ++i) out += gaps[i] + digits[i];
  if (digits.size() - keep == 7) {
    const std::string& joint = gaps[keep];
    out += keep > 0 && joint.empty() ? "-" : joint;
    out += digits.substr(keep, 3) + '-' + digits.substr(keep + 3);
  } else {
    for (std::size_t i = keep; i < digits.size(); ++i) out += gaps[i] + digits[i];
  }
  return out + gaps.back();
}

std::string without_unmatched_parentheses(std::string text) {
  text.resize(drop_unmatched_parentheses(text.data(), text.size()));
  return text;
}

std::size_t drop_unmatched_parentheses(char* text, std::size_t size) {
  // A ')' before which every '(' is closed goes, then, from the end back, a '(' after which every
  // ')' is taken: what is left pairs as the text did.
  std::size_t kept = 0;
  for (std::size_t i = 0, open = 0; i < size; ++i) {
    if (text[i] == '(') {
      ++open;
    } else if (text[i] == ')') {
      if (open == 0) continue;
      --open;
    }
    text[kept++] = text[i];
  }
  std::size_t first = kept;
  for (std::size_t i = kept, close = 0; i-- > 0;) {
    if (text[i] == ')') {
      ++close;
    } else if (text[i] == '(') {
      if (close == 0) continue;
      --close;
    }
    text[--first] = text[i];
  }
  std::memmove(text, text + first, kept - first);
  return kept - first;
}

bool shape_into(const TypedNumber& number, TypedNumber& shaped) {
  const std::span<const std::size_t> joints = shape_joints(number);
  if (joints.empty()) return false;
  shaped = number;
  for (const std::size_t at : joints) shaped.gaps[at].assign(1, '-');
  return true;
}

TypedNumber in_its_shape(const TypedNumber& number) {
  TypedNumber shaped;
  return shape_into(number, shaped) ? shaped : number;
}

}  // namespace ks
