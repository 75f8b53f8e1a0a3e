#include "engine/dictionary.hpp"

#include "engine/word_list_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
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

}  // namespace

std::uint64_t Dictionary::digit_key(std::string_view digits) {
  std::uint64_t key = 1;
  for (char d : digits) key = key << 4 | static_cast<std::uint64_t>(d - '0');
  return key;
}

Dictionary::Dictionary(const Keypad& keypad, std::string_view words)
    : keypad_(&keypad), own_(std::make_shared<Storage>()) {
  index(words, {});
}

Dictionary::Dictionary(const Keypad& keypad, const WordLists& lists)
    : keypad_(&keypad), own_(std::make_shared<Storage>()) {
  index(lists.words, lists.exclude);
  join(lists.pairs, lists.exclude);
}

void Dictionary::index(std::string_view text, std::string_view exclude) {
  Uses uses;
  parse(text, uses);
  order(uses);
  price(uses);
  leave_out(exclude);
}

// The lines' words that the keypad can dial, with their counts.
void Dictionary::parse(std::string_view text, Uses& uses) {
  Storage& s = *own_;
  s.letters.reserve(text.size() / 2);
  s.words.reserve(text.size() / 10);
  std::vector<double>& counts = uses.counts;
  counts.reserve(text.size() / 10);
  char digits[kMaxWordLength];
  each_line(text, [&](std::string_view line) {
    const auto [word, count] = word_and_count(line);
    if (word.empty()) return;
    const std::size_t offset = s.letters.size();
    bool letters_only = true, dialled = word.size() <= kMaxWordLength;
    for (std::size_t i = 0; i < word.size() && letters_only; ++i) {
      char c = word[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      letters_only = c >= 'A' && c <= 'Z';
      dialled = dialled && letters_only && keypad_->carries(c);
      if (dialled) {
        s.letters += c;
        digits[i] = keypad_->letter_digit(c);
      }
    }
    // Every word's uses count towards the share of each, those that no spelling can use too.
    if (count >= 0 && letters_only) {
      uses.counted = true;
      uses.total += count;
    }
    if (!dialled) {
      s.letters.resize(offset);
      return;
    }
    s.words.push_back({digit_key({digits, word.size()}), static_cast<std::uint32_t>(offset),
                       static_cast<std::uint8_t>(word.size()), false, 0, 0, 0, 0, 0});
    counts.push_back(count);
  });
  letters_ = s.letters;
}

// In the order of the index, each word once, its counts added.
void Dictionary::order(Uses& uses) {
  Storage& s = *own_;
  std::vector<double>& counts = uses.counts;
  // The shipped lists come in this order already; other lists are sorted.
  auto before = [&](const Word& a, const Word& b) {
    return a.digits != b.digits ? a.digits < b.digits : letters(a) < letters(b);
  };
  if (!std::is_sorted(s.words.begin(), s.words.end(), before)) {
    std::vector<std::uint32_t> by(s.words.size());
    for (std::uint32_t i = 0; i < by.size(); ++i) by[i] = i;
    std::stable_sort(by.begin(), by.end(), [&](std::uint32_t a, std::uint32_t b) {
      return before(s.words[a], s.words[b]);
    });
    std::vector<Word> words(s.words.size());
    std::vector<double> sorted_counts(s.words.size());
    for (std::size_t i = 0; i < by.size(); ++i) {
      words[i] = s.words[by[i]];
      sorted_counts[i] = counts[by[i]];
    }
    s.words = std::move(words);
    counts = std::move(sorted_counts);
  }

  // Duplicates once, their counts added.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    if (kept > 0 && s.words[kept - 1].digits == s.words[i].digits &&
        letters(s.words[kept - 1]) == letters(s.words[i])) {
      if (counts[i] > 0) counts[kept - 1] = std::max(counts[kept - 1], 0.0) + counts[i];
      continue;
    }
    s.words[kept] = s.words[i];
    counts[kept] = counts[i];
    ++kept;
  }
  s.words.resize(kept);
  counts.resize(kept);
  bucket();
}

void Dictionary::price(const Uses& uses) {
  Storage& s = *own_;
  const std::vector<double>& counts = uses.counts;
  // Each word's cost from its share of all uses.
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    Word& w = s.words[i];
    double zipf = kPlainListZipf;
    if (uses.counted) zipf = std::log10(std::max(counts[i], 0.5) / std::max(uses.total, 1.0) * 1e9);
    w.common = zipf >= kCommonZipf;
    const double rarity =
        std::max(0.0, kCommonZipfStep - zipf) * kRarityCost +
        std::clamp(kTopZipf - zipf, 0.0, kTopZipf - kCommonZipfStep) * kTieRarityCost;
    const double cost = kWordCost + (w.long_word() ? 0 : kShortWordCost) + std::round(rarity);
    w.cost = static_cast<std::uint16_t>(std::min(cost, 65535.0 - kFunctionWordCost));
  }
  for (const std::string_view function_word : kFunctionWords)
    if (const Word* w = find(function_word); w != nullptr)
      s.words[id(*w)].cost = static_cast<std::uint16_t>(w->cost + kFunctionWordCost);
  for (Word& w : s.words) w.opening = w.following = w.cost;
}

void Dictionary::leave_out(std::string_view exclude) {
  Storage& s = *own_;
  // The excluded words go: nothing may find them.
  std::vector<bool> out(s.words.size(), false);
  each_line(exclude, [&](std::string_view line) {
    if (const Word* w = find(excluded_letters(line)); w != nullptr) out[id(*w)] = true;
  });
  if (std::find(out.begin(), out.end(), true) != out.end()) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.words.size(); ++i)
      if (!out[i]) s.words[at++] = s.words[i];
    s.words.resize(at);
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
  Storage& s = *own_;
  s.buckets.assign(kBuckets + 1, 0);
  std::size_t b = 0;
  char digits[kMaxWordLength];
  for (std::size_t i = 0; i < s.words.size(); ++i) {
    const Word& w = s.words[i];
    for (std::size_t p = 0; p < std::min<std::size_t>(w.length, 2); ++p)
      digits[p] = keypad_->letter_digit(letters(w)[p]);
    const std::size_t mine = bucket_of({digits, w.length});
    while (b <= mine) s.buckets[b++] = static_cast<std::uint32_t>(i);
  }
  while (b <= kBuckets) s.buckets[b++] = static_cast<std::uint32_t>(s.words.size());
  view();
}

void Dictionary::view() {
  letters_ = own_->letters;
  words_ = own_->words;
  buckets_ = own_->buckets;
  joints_ = own_->joints;
  keep_ = own_;
}

void Dictionary::join(std::string_view pairs, std::string_view exclude) {
  // A list read from a file has fewer words than a joint can name; one made in memory must too.
  if (words_.size() > kMaxJointWords) throw std::length_error("too many words to join");
  std::vector<JointEntry>& joints = own_->joints;
  each_line(pairs, [&](std::string_view line) {
    const std::size_t gap = line.find(' ');
    if (gap == std::string_view::npos) return;
    const Word* first = find(line.substr(0, gap));
    const Word* second = find(line.substr(gap + 1));
    if (first != nullptr && second != nullptr)
      joints.push_back(JointEntry::make(id(*first), id(*second), Joint::Pair, kNoLink));
  });
  // Two words whose letters together are excluded: every way to cut the excluded word in two.
  for (const std::string& letters : excluded_set(exclude))
    for (std::size_t cut = 1; cut < letters.size(); ++cut) {
      const Word* first = find(std::string_view(letters).substr(0, cut));
      const Word* second = find(std::string_view(letters).substr(cut));
      if (first != nullptr && second != nullptr)
        joints.push_back(JointEntry::make(id(*first), id(*second), Joint::Excluded, kNoLink));
    }
  sort_joints();
}

// Each two words once: excluded if any entry of theirs says so, else a pair if one does, with
// the cheapest link of them (kNoLink, none, is dearer than any).
void Dictionary::sort_joints() {
  std::vector<JointEntry>& joints = own_->joints;
  std::sort(joints.begin(), joints.end(), [](const auto& a, const auto& b) {
    return a.key() != b.key() ? a.key() < b.key() : a.joint() > b.joint();
  });
  std::size_t kept = 0;
  for (const JointEntry& j : joints) {
    if (kept > 0 && joints[kept - 1].key() == j.key()) {
      JointEntry& k = joints[kept - 1];
      if (j.link() < k.link()) k = JointEntry::make(k.first(), k.second(), k.joint(), j.link());
      continue;
    }
    joints[kept++] = j;
  }
  joints.resize(kept);
  view();
  mark_joined();
}

void Dictionary::mark_joined() {
  joined_.assign(joints_.empty() ? 0 : (words_.size() + 31) / 32, 0);
  joint_starts_.assign(joints_.empty() ? 0 : words_.size() + 1, 0);
  std::size_t word = 0;
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    const JointEntry& j = joints_[i];
    const std::uint64_t first = j.first(), second = j.second();
    joined_[first / 32] |= std::uint64_t{1} << (first % 32 * 2);
    joined_[second / 32] |= std::uint64_t{2} << (second % 32 * 2);
    while (word <= first) joint_starts_[word++] = static_cast<std::uint32_t>(i);
  }
  while (word < joint_starts_.size())
    joint_starts_[word++] = static_cast<std::uint32_t>(joints_.size());
}

Dictionary::Joint Dictionary::joint(WordId first, WordId second) const {
  const JointEntry* found = entry(first, second);
  return found == nullptr ? Joint::Plain : found->joint();
}

const Dictionary::JointEntry* Dictionary::entry(WordId first, WordId second) const {
  if (joints_.empty()) return nullptr;
  // Most words begin and end no joint, which their bits tell at once. An index checked as it is
  // read has no bits (making them would read every joint) and searches.
  if (!joined_.empty() && (first / 32 >= joined_.size() || second / 32 >= joined_.size() ||
                           (joined_[first / 32] >> (first % 32 * 2) & 1) == 0 ||
                           (joined_[second / 32] >> (second % 32 * 2) & 2) == 0))
    return nullptr;
  const std::uint64_t key = JointEntry::key(first, second);
  const auto found = std::lower_bound(joints_.begin(), joints_.end(), key,
                                      [this](const JointEntry& j, std::uint64_t k) {
                                        check(&j, sizeof j);
                                        return j.key() < k;
                                      });
  if (found == joints_.end()) return nullptr;
  check(&*found, sizeof *found);
  return found->key() == key ? &*found : nullptr;
}

std::optional<Dictionary> Dictionary::load(const Keypad& keypad, const Files& files,
                                           std::string& error) {
  const std::optional<WordLists> lists = read_word_lists(files, append_list_file, error);
  if (!lists) return std::nullopt;
  return Dictionary(keypad, *lists);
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
  check(words_.data() + buckets_[b], (buckets_[b + 1] - buckets_[b]) * sizeof(Word));
  const auto first =
      std::partition_point(begin, end, [key](const Word& w) { return w.digits < key; });
  auto last = first;
  while (last != end && last->digits == key) ++last;
  if (check_words_)
    for (auto w = first; w != last; ++w) {
      if (!fits(*w)) throw IndexDamaged("the index is damaged (a word)");
      check(letters_.data() + w->offset, w->length);
      const std::string_view l = letters(*w);
      if (l.size() != digits.size() ||
          !std::equal(l.begin(), l.end(), digits.begin(),
                      [this](char c, char d) { return keypad_->number_of(c) == d; }))
        throw IndexDamaged("the index is damaged (a word)");
    }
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
