#include "engine/words.hpp"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <queue>
#include <span>

namespace ks {
namespace {

bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The letters text[begin, end) of an 8-byte text, as one number (the same for the same letters).
std::uint64_t stretch_of(std::uint64_t text, int begin, int end) {
  const int length = end - begin;
  const std::uint64_t mask = length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << 8 * length) - 1;
  if constexpr (std::endian::native == std::endian::little)
    return text >> 8 * begin & mask;
  else
    return text >> 8 * (SlotSize - end) & mask;
}

// The dictionary's words for each stretch [begin, end) of a result text, as numbers to compare
// the text's stretch with. The results of one conversion dial the same digits at every place, so
// the words of each stretch are looked up once for as long as the digits stay the same.
class StretchWords {
 public:
  explicit StretchWords(const Dictionary& d) : dictionary_(d) {}

  // The digits that the letters of the next text dial ('\0' where it has no letter).
  void dial(const char (&digits)[SlotSize]) {
    if (std::memcmp(digits, digits_, SlotSize) == 0) return;
    std::memcpy(digits_, digits, SlotSize);
    for (auto& row : known_) row.fill(false);
    starts_known_.fill(false);
  }

  // False when no word of any stretch from `begin` to the end of the text begins with the text's
  // letters at begin: the run from there cannot split into words. One look rules out most texts.
  bool may_start(std::uint64_t text, int begin) {
    const std::size_t b = static_cast<std::size_t>(begin);
    std::vector<std::uint64_t>& starts = starts_[b];
    if (!starts_known_[b]) {
      starts.clear();
      for (int end = begin + static_cast<int>(MinWordLength); end <= EntryLength; ++end) {
        if (digits_[end - 1] == '\0') break;
        has(text, begin, end);  // looks the stretch up
        // A stretch's letters stand first letter lowest on a little-endian machine, last letter
        // lowest on a big-endian one.
        const int drop = std::endian::native == std::endian::little
                             ? 0
                             : 8 * (end - begin - static_cast<int>(MinWordLength));
        for (const std::uint64_t w : words_[b][static_cast<std::size_t>(end)])
          starts.push_back(w >> drop & 0xFFFFFF);
      }
      starts_known_[b] = true;
    }
    const std::uint64_t head = stretch_of(text, begin, begin + static_cast<int>(MinWordLength));
    for (const std::uint64_t s : starts)
      if (s == head) return true;
    return false;
  }

  bool has(std::uint64_t text, int begin, int end) {
    const std::size_t b = static_cast<std::size_t>(begin), e = static_cast<std::size_t>(end);
    std::vector<std::uint64_t>& words = words_[b][e];
    if (!known_[b][e]) {
      words.clear();
      for (const Dictionary::Word& w :
           dictionary_.dialling(std::string_view(digits_ + begin, e - b))) {
        char placed[SlotSize] = {};
        std::memcpy(placed + begin, dictionary_.letters(w).data(), e - b);
        std::uint64_t v;
        std::memcpy(&v, placed, sizeof v);
        words.push_back(stretch_of(v, begin, end));
      }
      known_[b][e] = true;
    }
    const std::uint64_t stretch = stretch_of(text, begin, end);
    for (const std::uint64_t w : words)
      if (w == stretch) return true;
    return false;
  }

 private:
  const Dictionary& dictionary_;
  char digits_[SlotSize] = {};
  std::array<std::array<bool, SlotSize + 1>, SlotSize> known_{};
  std::array<std::array<std::vector<std::uint64_t>, SlotSize + 1>, SlotSize> words_{};
  std::array<bool, SlotSize> starts_known_{};
  std::array<std::vector<std::uint64_t>, SlotSize> starts_{};
};

// True when text[begin, end), all letters the keypad carries, splits into words of at least
// three letters.
bool splits_into_words(StretchWords& words, std::uint64_t text, int begin, int end) {
  if (end - begin < static_cast<int>(MinWordLength)) return false;
  if (!words.may_start(text, begin)) return false;
  unsigned reached = 1;  // bit k: text[begin, begin + k) splits into words
  for (int j = begin + static_cast<int>(MinWordLength); j <= end; ++j)
    for (int i = begin; i + static_cast<int>(MinWordLength) <= j; ++i)
      if ((reached >> (i - begin) & 1) != 0 && words.has(text, i, j)) {
        reached |= 1u << (j - begin);
        break;
      }
  return (reached >> (end - begin) & 1) != 0;
}

}  // namespace

std::vector<std::uint8_t> mark_words(const Dictionary& dictionary, const ResultList& list) {
  const Keypad& keypad = dictionary.keypad();
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(std::max<int>(list.count, 0)));
  StretchWords words(dictionary);
  for (int i = 1; i <= list.count; ++i) {
    char text[SlotSize + 1] = {};
    std::memcpy(text, list.slot(i), SlotSize);
    char digits[SlotSize] = {};
    bool runs = false, all_words = true;
    for (int p = 0; p < EntryLength && text[p] != '\0'; ++p)
      if (is_letter(text[p])) {
        runs = true;
        digits[p] = keypad.letter_digit(text[p]);
        // A letter that no key carries dials nothing: its run cannot be words.
        all_words = all_words && keypad.carries(text[p]);
      }
    words.dial(digits);
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    for (int p = 0; p < EntryLength && text[p] != '\0' && all_words;) {
      if (!is_letter(text[p])) {
        ++p;
        continue;
      }
      int q = p;
      while (q < EntryLength && is_letter(text[q])) ++q;
      all_words = splits_into_words(words, word, p, q);
      p = q;
    }
    marks[static_cast<std::size_t>(i - 1)] = runs && all_words;
  }
  return marks;
}

std::optional<TypedNumber> parse_typed_number(std::string_view text, std::string& error) {
  TypedNumber n;
  n.gaps.emplace_back();
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      n.digits += c;
      n.gaps.emplace_back();
    } else if (std::strchr("-.()+ ", c) != nullptr && c != '\0') {
      n.gaps.back() += c;
    } else {
      // Shown as a \xNN escape unless it is printable ASCII, so that the message stays valid
      // UTF-8 whatever was typed.
      char shown[8];
      const unsigned char u = static_cast<unsigned char>(c);
      std::snprintf(shown, sizeof shown, u >= 0x20 && u < 0x7F ? "%c" : "\\x%02X", u);
      error.assign(1, '\'');
      error += shown;
      error += "' is not allowed in a number; use 1 to 15 digits, with - . ( ) + or blanks between";
      return std::nullopt;
    }
  }
  if (n.digits.empty() || n.digits.size() > MaxSpellDigits) {
    error = "the number has " + std::to_string(n.digits.size()) +
            " digits; use 1 to 15 digits, with - . ( ) + or blanks between";
    return std::nullopt;
  }
  return n;
}

namespace {

constexpr int kMaxWords = MaxSpellDigits / MinWordLength;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

enum class Token : std::uint8_t { None, Digit, Word };

// What stands between two tokens of a spelling, given the separators typed between them.
std::string join(const std::string& gap, Token before, Token after) {
  const bool digit_before = before == Token::Digit, digit_after = after == Token::Digit;
  if (before == Token::None) return digit_after ? gap : std::string();
  if (after == Token::None) return digit_before ? gap : std::string();
  if (digit_before && digit_after) return gap;
  std::string out;
  if (digit_before && gap.find(')') != std::string::npos) out += ')';
  out += '-';
  if (digit_after && gap.find('(') != std::string::npos) out += '(';
  return out;
}

class Speller {
 public:
  Speller(const Dictionary& dictionary, const TypedNumber& number)
      : dictionary_(dictionary), number_(number), n_(static_cast<int>(number.digits.size())) {
    for (int i = 0; i < n_; ++i)
      for (int length = static_cast<int>(MinWordLength); i + length <= n_; ++length)
        words_[i][length] = dictionary.dialling(
            std::string_view(number.digits)
                .substr(static_cast<std::size_t>(i), static_cast<std::size_t>(length)));
    // count_[i][d][w]: the ways to spell digits i to the end leaving d digits and using w words.
    count_[n_][0][0] = 1;
    for (int i = n_ - 1; i >= 0; --i)
      for (int d = 0; d <= n_ - i; ++d)
        for (int w = 0; w <= kMaxWords; ++w) {
          std::uint64_t ways = d > 0 ? count_[i + 1][d - 1][w] : 0;
          if (w > 0)
            for (int length = static_cast<int>(MinWordLength); i + length <= n_; ++length)
              ways = saturating_add(
                  ways, saturating_mul(words_[i][length].size(), count_[i + length][d][w - 1]));
          count_[i][d][w] = ways;
        }
  }

  std::uint64_t total() const {
    std::uint64_t all = 0;
    for (int d = 0; d <= n_; ++d)
      for (int w = 1; w <= kMaxWords; ++w) all = saturating_add(all, count_[0][d][w]);
    return all;
  }

  // The spellings of one rank (d digits left, w words) in byte order, until `out` holds `limit`.
  // Best first: a partial spelling's text begins every spelling made from it, so taking the
  // smallest text first gives the finished ones in order.
  void spell_rank(int digits, int words, std::size_t limit, std::vector<Spelling>& out) const {
    struct Partial {
      std::string text;
      int next, digits_left, words_left;
      Token last;
      bool operator>(const Partial& o) const { return text > o.text; }
    };
    std::priority_queue<Partial, std::vector<Partial>, std::greater<>> queue;
    queue.push({{}, 0, digits, words, Token::None});
    while (!queue.empty() && (limit == 0 || out.size() < limit)) {
      Partial p = queue.top();
      queue.pop();
      if (p.next == n_) {
        if (!p.text.empty() && p.text.back() == '\x01') {
          p.text.pop_back();
          out.push_back({std::move(p.text), digits, words});
        } else {
          // The separators after the last digit, then once more to be taken as finished.
          p.text += join(number_.gaps[static_cast<std::size_t>(n_)], p.last, Token::None);
          p.text += '\x01';
          queue.push(std::move(p));
        }
        continue;
      }
      const std::string& gap = number_.gaps[static_cast<std::size_t>(p.next)];
      if (p.digits_left > 0 && count_[p.next + 1][p.digits_left - 1][p.words_left] > 0)
        queue.push({p.text + join(gap, p.last, Token::Digit) +
                        number_.digits[static_cast<std::size_t>(p.next)],
                    p.next + 1, p.digits_left - 1, p.words_left, Token::Digit});
      if (p.words_left > 0)
        for (int length = static_cast<int>(MinWordLength); p.next + length <= n_; ++length) {
          if (count_[p.next + length][p.digits_left][p.words_left - 1] == 0) continue;
          const std::string joint = p.text + join(gap, p.last, Token::Word);
          for (const Dictionary::Word& w : words_[p.next][length])
            queue.push({joint + std::string(dictionary_.letters(w)), p.next + length, p.digits_left,
                        p.words_left - 1, Token::Word});
        }
    }
  }

  int size() const { return n_; }
  std::uint64_t count(int digits, int words) const { return count_[0][digits][words]; }

 private:
  const Dictionary& dictionary_;
  const TypedNumber& number_;
  int n_;
  std::array<std::array<std::span<const Dictionary::Word>, MaxSpellDigits + 1>, MaxSpellDigits>
      words_{};
  std::array<std::array<std::array<std::uint64_t, kMaxWords + 1>, MaxSpellDigits + 2>,
             MaxSpellDigits + 1>
      count_{};
};

}  // namespace

Spellings spell(const Dictionary& dictionary, const TypedNumber& number, std::size_t limit) {
  const Speller speller(dictionary, number);
  Spellings result;
  result.total = speller.total();
  for (int d = 0; d <= speller.size(); ++d)
    for (int w = 1; w <= kMaxWords; ++w) {
      if (limit != 0 && result.best.size() >= limit) return result;
      if (speller.count(d, w) > 0) speller.spell_rank(d, w, limit, result.best);
    }
  return result;
}

}  // namespace ks
