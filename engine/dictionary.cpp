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

std::uint64_t Dictionary::prefix_of(std::string_view letters) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i)
    prefix = prefix << 8 | (i < letters.size() ? static_cast<unsigned char>(letters[i]) : 0u);
  return prefix;
}

std::uint64_t Dictionary::digit_key(const Word& w) const {
  std::uint64_t key = 1;
  for (const char c : letters(w))
    key = key << 4 | static_cast<std::uint64_t>(keypad_->letter_digit(c) - '0');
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
      if (dialled) s.letters += c;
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
    Word w{};
    w.prefix = prefix_of(std::string_view(s.letters).substr(offset));
    w.offset = static_cast<std::uint32_t>(offset);
    w.length = static_cast<std::uint8_t>(word.size());
    s.words.push_back(w);
    counts.push_back(count);
  });
  letters_ = s.letters;
}

// In the order of the index, each word once, its counts added.
void Dictionary::order(Uses& uses) {
  Storage& s = *own_;
  std::vector<double>& counts = uses.counts;
  // The shipped lists come in this order already; other lists are sorted.
  std::vector<std::uint64_t> keys(s.words.size());
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = digit_key(s.words[i]);
  auto before = [&](std::size_t a, std::size_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : letters(s.words[a]) < letters(s.words[b]);
  };
  bool sorted = true;
  for (std::size_t i = 1; i < keys.size() && sorted; ++i) sorted = !before(i, i - 1);
  if (!sorted) {
    std::vector<std::uint32_t> by(s.words.size());
    for (std::uint32_t i = 0; i < by.size(); ++i) by[i] = i;
    std::stable_sort(by.begin(), by.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return before(a, b); });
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
    if (kept > 0 && letters(s.words[kept - 1]) == letters(s.words[i])) {
      if (counts[i] > 0) counts[kept - 1] = std::max(counts[kept - 1], 0.0) + counts[i];
      continue;
    }
    s.words[kept] = s.words[i];
    counts[kept] = counts[i];
    ++kept;
  }
  s.words.resize(kept);
  counts.resize(kept);
  make_trie();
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
    make_trie();
  }
}

// The nodes of level L are the distinct first L digits of the words of L letters or more, in
// order; the words are in the order of their digits, the shorter first, so the words of each node
// and the children of each node follow those of the node before it.
void Dictionary::make_trie() {
  Storage& s = *own_;
  std::vector<std::string> digits(s.words.size());
  for (std::size_t i = 0; i < digits.size(); ++i)
    for (const char c : letters(s.words[i])) digits[i] += keypad_->letter_digit(c);
  std::vector<std::string_view> distinct(digits.begin(), digits.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<std::vector<std::string_view>> levels(1, {std::string_view()});
  for (std::size_t length = 1; length <= kMaxWordLength; ++length) {
    std::vector<std::string_view> level;
    for (const std::string_view d : distinct)
      if (d.size() >= length && (level.empty() || level.back() != d.substr(0, length)))
        level.push_back(d.substr(0, length));
    if (level.empty()) break;
    levels.push_back(std::move(level));
  }
  std::size_t total = 0;
  for (const auto& level : levels) total += level.size();
  if (total >= std::size_t{1} << 28) throw std::length_error("too many words to index");
  s.nodes.clear();
  s.nodes.reserve(total + 1);
  std::size_t word = 0;        // the first word of the node's digits or after them
  std::size_t next_level = 0;  // where the next level's nodes begin
  const std::vector<std::string_view> none;
  for (std::size_t length = 0; length < levels.size(); ++length) {
    const std::vector<std::string_view>& level = levels[length];
    const std::vector<std::string_view>& below =
        length + 1 < levels.size() ? levels[length + 1] : none;
    next_level += level.size();
    std::size_t child = 0;
    for (const std::string_view prefix : level) {
      while (word < digits.size() && digits[word].size() == length && digits[word] < prefix) ++word;
      while (child < below.size() && below[child].substr(0, length) < prefix) ++child;
      const unsigned digit = length == 0 ? 0 : static_cast<unsigned>(prefix.back() - '0');
      s.nodes.push_back({static_cast<std::uint32_t>(word),
                         static_cast<std::uint32_t>((next_level + child) << 4 | digit)});
    }
    while (word < digits.size() && digits[word].size() == length) ++word;
  }
  s.nodes.push_back(
      {static_cast<std::uint32_t>(digits.size()), static_cast<std::uint32_t>(total << 4)});
  view();
}

void Dictionary::view() {
  letters_ = own_->letters;
  words_ = own_->words;
  nodes_ = own_->nodes;
  joints_ = own_->joints;
  filter_ = own_->filter;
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
// the cheapest link of them (kNoLink, none, is dearer than any); then in their table.
void Dictionary::sort_joints() {
  // The joints so far, and the empty slots of a table made before them.
  std::vector<JointEntry> joints = std::move(own_->joints);
  joints.erase(
      std::remove_if(joints.begin(), joints.end(), [](const JointEntry& j) { return j.empty(); }),
      joints.end());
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
  mark_joined(joints);
  std::size_t slots = joints.empty() ? 0 : 8;
  while (slots * 4 < joints.size() * 5) slots *= 2;
  std::vector<JointEntry>& table = own_->joints;
  table.assign(slots, JointEntry{JointEntry::kEmpty});
  std::size_t blocks = joints.empty() ? 0 : 1;
  while (blocks * 512 < joints.size() * 10) blocks *= 2;
  std::vector<FilterBlock>& filter = own_->filter;
  filter.assign(blocks, FilterBlock{});
  for (const JointEntry& j : joints) {
    std::size_t i = JointEntry::slot(j.key(), slots);
    while (!table[i].empty()) i = (i + 1) & (slots - 1);
    table[i] = j;
    FilterBlock& block = filter[FilterBlock::block(j.key(), blocks)];
    const std::uint64_t mix = FilterBlock::second_mix(j.key());
    for (int w = 0; w < 8; ++w) block.bits[w] |= std::uint64_t{1} << FilterBlock::bit(mix, w);
  }
  view();
}

void Dictionary::mark_joined(const std::vector<JointEntry>& joints) {
  std::vector<Word>& words = own_->words;
  for (Word& w : words) w.begins_joint = w.ends_joint = false;
  for (const JointEntry& j : joints) {
    words[j.first()].begins_joint = true;
    words[j.second()].ends_joint = true;
  }
}

Dictionary::Joint Dictionary::joint(WordId first, WordId second) const {
  const JointEntry* found =
      words_[first].begins_joint && words_[second].ends_joint ? entry(first, second) : nullptr;
  return found == nullptr ? Joint::Plain : found->joint();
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
  std::uint32_t node = 0;
  for (const char d : digits) {
    const unsigned digit = static_cast<unsigned>(d - '0');
    if (digit > 9 || (node = child(node, digit)) == 0) return {};
  }
  return words_of(node, digits);
}

void Dictionary::checked_words(std::uint32_t begin, std::uint32_t end,
                               std::string_view digits) const {
  if (begin > end || end > words_.size()) throw IndexDamaged("the index is damaged (a node)");
  check(words_.data() + begin, (end - begin) * sizeof(Word));
  for (std::uint32_t i = begin; i < end; ++i) {
    const Word& w = words_[i];
    if (!fits(w)) throw IndexDamaged("the index is damaged (a word)");
    check(letters_.data() + w.offset, w.length);
    // Its letters dial the digits it was found by, and its prefix is theirs.
    const std::string_view l = letters(w);
    if (l.size() != digits.size() || w.prefix != prefix_of(l) ||
        !std::equal(l.begin(), l.end(), digits.begin(),
                    [this](char c, char d) { return keypad_->number_of(c) == d; }))
      throw IndexDamaged("the index is damaged (a word)");
  }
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
