#include "engine/dictionary.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace ks {

namespace {

// Calls `take` with each line of the text, without its line end.
template <class Take>
void each_line(std::string_view text, Take take) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    take(line);
  }
}

// "word", "word<TAB>count" or "word count": the word, and the count or -1 for none. An empty word
// when the line is none of these.
std::pair<std::string_view, double> word_and_count(std::string_view line) {
  auto blank = [](char c) { return c == '\t' || c == ' '; };
  std::size_t gap = 0;
  while (gap < line.size() && !blank(line[gap])) ++gap;
  if (gap == line.size()) return {line, -1};
  std::size_t first = gap, last = line.size();
  while (first < last && blank(line[first])) ++first;
  while (last > first && blank(line[last - 1])) --last;
  if (first == last) return {line.substr(0, gap), -1};
  // Whole counts, as frequency lists mostly write them, read at once; fractions by from_chars.
  double value = 0;
  std::size_t at = first;
  while (at < last && line[at] >= '0' && line[at] <= '9') value = value * 10 + (line[at++] - '0');
  if (at == last) return {line.substr(0, gap), value};
  const auto [end, ec] =
      std::from_chars(line.data() + first, line.data() + last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != line.data() + last || !(value >= 0)) return {};
  return {line.substr(0, gap), value};
}

// An excluded entry's letters, upper-cased, blanks and hyphens dropped; empty when it is a comment
// or holds anything else.
std::string excluded_letters(std::string_view line) {
  std::string letters;
  if (line.starts_with('#')) return letters;
  for (char c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
      letters += c;
    } else if (c != ' ' && c != '-' && c != '\t') {
      return {};
    }
  }
  return letters;
}

std::unordered_set<std::string> excluded_set(std::string_view exclude) {
  std::unordered_set<std::string> set;
  each_line(exclude, [&](std::string_view line) {
    if (std::string letters = excluded_letters(line); !letters.empty())
      set.insert(std::move(letters));
  });
  return set;
}

// The words of three letters or more that only join others (pronouns, determiners, conjunctions,
// prepositions and auxiliary verbs: the closed classes of English): in a spelling they read as
// filler, so they cost as much as a rare word.
constexpr std::string_view kFunctionWords[] = {
    "ABOUT",   "ABOVE",     "ACROSS",  "AFTER",   "AGAINST", "ALONG",      "ALSO",    "ALTHOUGH",
    "AMONG",   "AND",       "ANY",     "ARE",     "AROUND",  "BECAUSE",    "BEEN",    "BEFORE",
    "BEHIND",  "BEING",     "BELOW",   "BENEATH", "BESIDE",  "BETWEEN",    "BEYOND",  "BOTH",
    "BUT",     "COULD",     "DID",     "DOES",    "DURING",  "EACH",       "EITHER",  "EVERY",
    "EXCEPT",  "FOR",       "FROM",    "HAD",     "HAS",     "HENCE",      "HER",     "HERS",
    "HERSELF", "HIM",       "HIMSELF", "HIS",     "HOW",     "INTO",       "ITS",     "ITSELF",
    "MIGHT",   "MUST",      "MYSELF",  "NEITHER", "NOR",     "NOT",        "ONTO",    "OUR",
    "OURS",    "OURSELVES", "SHALL",   "SHE",     "SHOULD",  "SINCE",      "SUCH",    "THAN",
    "THAT",    "THE",       "THEIR",   "THEIRS",  "THEM",    "THEMSELVES", "THEN",    "THESE",
    "THEY",    "THIS",      "THOSE",   "THOUGH",  "THROUGH", "THRU",       "THUS",    "TOWARD",
    "TOWARDS", "UNDER",     "UNLESS",  "UNTIL",   "UNTO",    "UPON",       "VERY",    "VIA",
    "WAS",     "WERE",      "WHAT",    "WHEN",    "WHERE",   "WHEREAS",    "WHETHER", "WHICH",
    "WHILE",   "WHO",       "WHOM",    "WHOSE",   "WHY",     "WITH",       "WITHIN",  "WITHOUT",
    "WOULD",   "YET",       "YOU",     "YOUR",    "YOURS",   "YOURSELF"};

std::uint64_t joint_key(Dictionary::WordId first, Dictionary::WordId second) {
  return std::uint64_t{first} << 32 | second;
}

}  // namespace

bool is_short_word(std::string_view w) {
  static constexpr std::string_view kShortWords[] = {
      "A",  "I",  "AM", "AN", "AS", "AT", "BE", "BY", "DO", "GO", "HE", "HI", "IF", "IN", "IS",
      "IT", "ME", "MY", "NO", "OF", "OH", "OK", "ON", "OR", "SO", "TO", "UP", "US", "WE"};
  return std::find(std::begin(kShortWords), std::end(kShortWords), w) != std::end(kShortWords);
}

std::uint64_t Dictionary::digit_key(std::string_view digits) {
  std::uint64_t key = 1;
  for (char d : digits) key = key << 4 | static_cast<std::uint64_t>(d - '0');
  return key;
}

Dictionary::Dictionary(const Keypad& keypad, std::string_view words) : keypad_(&keypad) {
  index(words, {});
}

Dictionary::Dictionary(const Keypad& keypad, const WordLists& lists) : keypad_(&keypad) {
  index(lists.words, lists.exclude);
  join(lists.pairs, lists.exclude);
}

void Dictionary::index(std::string_view text, std::string_view exclude) {
  letters_.reserve(text.size() / 2);
  words_.reserve(text.size() / 10);
  std::vector<double> counts;
  counts.reserve(text.size() / 10);
  double total = 0;
  bool counted = false;
  char digits[kMaxWordLength];
  each_line(text, [&](std::string_view line) {
    const auto [word, count] = word_and_count(line);
    if (word.empty()) return;
    const std::size_t offset = letters_.size();
    bool letters_only = true, dialled = word.size() <= kMaxWordLength;
    for (std::size_t i = 0; i < word.size() && letters_only; ++i) {
      char c = word[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      letters_only = c >= 'A' && c <= 'Z';
      dialled = dialled && letters_only && keypad_->carries(c);
      if (dialled) {
        letters_ += c;
        digits[i] = keypad_->letter_digit(c);
      }
    }
    // Every word's uses count towards the share of each, those that no spelling can use too.
    if (count >= 0 && letters_only) {
      counted = true;
      total += count;
    }
    if (dialled && word.size() < kMinWordLength &&
        !is_short_word({letters_.data() + offset, word.size()}))
      dialled = false;
    if (!dialled) {
      letters_.resize(offset);
      return;
    }
    words_.push_back({digit_key({digits, word.size()}), static_cast<std::uint32_t>(offset),
                      static_cast<std::uint8_t>(word.size()), false, 0});
    counts.push_back(count);
  });

  // The shipped lists come in this order already; other lists are sorted.
  auto before = [&](const Word& a, const Word& b) {
    return a.digits != b.digits ? a.digits < b.digits : letters(a) < letters(b);
  };
  if (!std::is_sorted(words_.begin(), words_.end(), before)) {
    std::vector<std::uint32_t> order(words_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return before(words_[a], words_[b]);
    });
    std::vector<Word> words(words_.size());
    std::vector<double> sorted_counts(words_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      words[i] = words_[order[i]];
      sorted_counts[i] = counts[order[i]];
    }
    words_ = std::move(words);
    counts = std::move(sorted_counts);
  }

  // Duplicates once, their counts added.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (kept > 0 && words_[kept - 1].digits == words_[i].digits &&
        letters(words_[kept - 1]) == letters(words_[i])) {
      if (counts[i] > 0) counts[kept - 1] = std::max(counts[kept - 1], 0.0) + counts[i];
      continue;
    }
    words_[kept] = words_[i];
    counts[kept] = counts[i];
    ++kept;
  }
  words_.resize(kept);
  counts.resize(kept);
  bucket();

  // Each word's cost from its share of all uses.
  for (std::size_t i = 0; i < words_.size(); ++i) {
    Word& w = words_[i];
    double zipf = kPlainListZipf;
    if (counted) zipf = std::log10(std::max(counts[i], 0.5) / std::max(total, 1.0) * 1e9);
    w.common = zipf >= kCommonZipf;
    const double rarity =
        std::max(0.0, kCommonZipfStep - zipf) * kRarityCost +
        std::clamp(kTopZipf - zipf, 0.0, kTopZipf - kCommonZipfStep) * kTieRarityCost;
    const double cost = kWordCost + (w.long_word() ? 0 : kShortWordCost) + std::round(rarity);
    w.cost = static_cast<std::uint16_t>(std::min(cost, 65535.0 - kFunctionWordCost));
  }
  for (const std::string_view function_word : kFunctionWords)
    if (const Word* w = find(function_word); w != nullptr)
      words_[id(*w)].cost = static_cast<std::uint16_t>(w->cost + kFunctionWordCost);

  // The excluded words go: nothing may find them.
  std::vector<bool> out(words_.size(), false);
  each_line(exclude, [&](std::string_view line) {
    if (const Word* w = find(excluded_letters(line)); w != nullptr) out[id(*w)] = true;
  });
  if (std::find(out.begin(), out.end(), true) != out.end()) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < words_.size(); ++i)
      if (!out[i]) words_[at++] = words_[i];
    words_.resize(at);
    bucket();
  }
}

// Where the words of each length and first two digits begin, so that a look-up searches a few
// dozen words rather than all of them. The order of the index (by length, then digits) is the
// order of the buckets.
std::size_t Dictionary::bucket_of(std::string_view digits) {
  const std::size_t first = digits.size() > 0 ? static_cast<std::size_t>(digits[0] - '0') : 0;
  const std::size_t second = digits.size() > 1 ? static_cast<std::size_t>(digits[1] - '0') : 0;
  return digits.size() * 100 + first * 10 + second;
}

void Dictionary::bucket() {
  buckets_.assign(kBuckets + 1, 0);
  std::size_t b = 0;
  char digits[kMaxWordLength];
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const Word& w = words_[i];
    for (std::size_t p = 0; p < std::min<std::size_t>(w.length, 2); ++p)
      digits[p] = keypad_->letter_digit(letters(w)[p]);
    const std::size_t mine = bucket_of({digits, w.length});
    while (b <= mine) buckets_[b++] = static_cast<std::uint32_t>(i);
  }
  while (b <= kBuckets) buckets_[b++] = static_cast<std::uint32_t>(words_.size());
}

void Dictionary::join(std::string_view pairs, std::string_view exclude) {
  each_line(pairs, [&](std::string_view line) {
    const std::size_t gap = line.find(' ');
    if (gap == std::string_view::npos) return;
    const Word* first = find(line.substr(0, gap));
    const Word* second = find(line.substr(gap + 1));
    if (first != nullptr && second != nullptr)
      joints_.push_back({joint_key(id(*first), id(*second)), Joint::Pair});
  });
  // Two words whose letters together are excluded: every way to cut the excluded word in two.
  for (const std::string& letters : excluded_set(exclude))
    for (std::size_t cut = 1; cut < letters.size(); ++cut) {
      const Word* first = find(std::string_view(letters).substr(0, cut));
      const Word* second = find(std::string_view(letters).substr(cut));
      if (first != nullptr && second != nullptr)
        joints_.push_back({joint_key(id(*first), id(*second)), Joint::Excluded});
    }
  // Excluded before Pair for the same two words, so that the first of each key is the one kept.
  std::sort(joints_.begin(), joints_.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  joints_.erase(std::unique(joints_.begin(), joints_.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                joints_.end());
}

Dictionary::Joint Dictionary::joint(WordId first, WordId second) const {
  const std::uint64_t key = joint_key(first, second);
  const auto found = std::lower_bound(joints_.begin(), joints_.end(), key,
                                      [](const auto& j, std::uint64_t k) { return j.first < k; });
  return found != joints_.end() && found->first == key ? found->second : Joint::Plain;
}

std::optional<Dictionary> Dictionary::load(const Keypad& keypad, const Files& files,
                                           std::string& error) {
  auto read = [&](const std::vector<std::string>& paths, std::string& text) {
    for (const std::string& path : paths) {
      std::error_code ec;
      if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the word list '" + path + "': it is a folder";
        return false;
      }
      std::ifstream file(path, std::ios::binary);
      if (!file) {
        error = "cannot read the word list '" + path + "': " + std::strerror(errno);
        return false;
      }
      char chunk[1 << 16];
      while (file.read(chunk, sizeof chunk) || file.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
      if (file.bad()) {
        error = "cannot read the word list '" + path + "'";
        return false;
      }
      if (!text.empty() && !text.ends_with('\n')) text += '\n';
    }
    return true;
  };
  WordLists lists;
  if (!read(files.words, lists.words) || !read(files.pairs, lists.pairs) ||
      !read(files.exclude, lists.exclude))
    return std::nullopt;
  return Dictionary(keypad, lists);
}

std::optional<Dictionary> Dictionary::load(const Keypad& keypad, const std::string& words_path,
                                           std::string& error) {
  return load(keypad, Files{{words_path}, {}, {}}, error);
}

std::span<const Dictionary::Word> Dictionary::dialling(std::string_view digits) const {
  if (digits.empty() || digits.size() > kMaxWordLength) return {};
  const std::uint64_t key = digit_key(digits);
  const std::size_t b = bucket_of(digits);
  const auto begin = words_.begin() + buckets_[b], end = words_.begin() + buckets_[b + 1];
  const auto first =
      std::partition_point(begin, end, [key](const Word& w) { return w.digits < key; });
  auto last = first;
  while (last != end && last->digits == key) ++last;
  return {first, last};
}

const Dictionary::Word* Dictionary::find(std::string_view word) const {
  char digits[kMaxWordLength];
  if (word.empty() || word.size() > kMaxWordLength) return nullptr;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] < 'A' || word[i] > 'Z' || !keypad_->carries(word[i])) return nullptr;
    digits[i] = keypad_->letter_digit(word[i]);
  }
  for (const Word& w : dialling({digits, word.size()}))
    if (letters(w) == word) return &w;
  return nullptr;
}

}  // namespace ks
