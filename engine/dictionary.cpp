#include "engine/dictionary.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ks {

std::uint64_t Dictionary::digit_key(std::string_view digits) {
  std::uint64_t key = 1;
  for (char d : digits) key = key << 4 | static_cast<std::uint64_t>(d - '0');
  return key;
}

Dictionary::Dictionary(const Keypad& keypad, std::string_view text) : keypad_(&keypad) {
  letters_.reserve(text.size());
  char digits[MaxWordLength];
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() < MinWordLength || line.size() > MaxWordLength) continue;

    const std::size_t offset = letters_.size();
    bool word = true;
    for (std::size_t i = 0; i < line.size() && word; ++i) {
      char c = line[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      word = c >= 'A' && c <= 'Z' && keypad.carries(c);
      if (word) {
        letters_ += c;
        digits[i] = keypad.letter_digit(c);
      }
    }
    if (!word) {
      letters_.resize(offset);
      continue;
    }
    words_.push_back({digit_key({digits, line.size()}), static_cast<std::uint32_t>(offset),
                      static_cast<std::uint32_t>(line.size())});
  }

  auto text_of = [this](const Word& w) { return letters(w); };
  std::sort(words_.begin(), words_.end(), [&](const Word& a, const Word& b) {
    return a.digits != b.digits ? a.digits < b.digits : text_of(a) < text_of(b);
  });
  words_.erase(std::unique(words_.begin(), words_.end(),
                           [&](const Word& a, const Word& b) {
                             return a.digits == b.digits && text_of(a) == text_of(b);
                           }),
               words_.end());
}

std::optional<Dictionary> Dictionary::load(const Keypad& keypad, const std::string& path,
                                           std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read the dictionary '" + path + "': it is a folder";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the dictionary '" + path + "': " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    error = "cannot read the dictionary '" + path + "'";
    return std::nullopt;
  }
  return Dictionary(keypad, text.view());
}

std::span<const Dictionary::Word> Dictionary::dialling(std::string_view digits) const {
  if (digits.size() < MinWordLength || digits.size() > MaxWordLength) return {};
  const std::uint64_t key = digit_key(digits);
  const auto first = std::partition_point(words_.begin(), words_.end(),
                                          [key](const Word& w) { return w.digits < key; });
  auto last = first;
  while (last != words_.end() && last->digits == key) ++last;
  return {first, last};
}

bool Dictionary::contains(std::string_view word) const {
  char digits[MaxWordLength];
  if (word.size() < MinWordLength || word.size() > MaxWordLength) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] < 'A' || word[i] > 'Z' || !keypad_->carries(word[i])) return false;
    digits[i] = keypad_->letter_digit(word[i]);
  }
  for (const Word& w : dialling({digits, word.size()}))
    if (letters(w) == word) return true;
  return false;
}

}  // namespace ks
