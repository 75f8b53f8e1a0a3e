#pragma once
// A word list, indexed by the digits its words dial on one keypad, for finding the words among a
// number's letter combinations and for spelling numbers with words. Each word carries what it
// costs in a spelling, from how common it is: the rarer the word, the dearer.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary_model.hpp"
#include "engine/keypad.hpp"

namespace ks {

// Words of this many letters and more are "long": every spelling needs one.
inline constexpr std::size_t kMinWordLength = 3;
// Longer words can never stand for part of a number this program takes.
inline constexpr std::size_t kMaxWordLength = 15;

// The parts of a word's cost in a spelling, in hundredths of a point.
inline constexpr int kWordCost = 300;      // each word, however common
inline constexpr int kShortWordCost = 50;  // more for a word of one or two letters
// More for a word that only joins others (AND, BUT, THE, OUR, UNDER ...): in a spelling it reads
// as filler.
inline constexpr int kFunctionWordCost = 150;
// Each step down the Zipf scale (log10 of a word's uses in a billion words, 3 for once in a
// million) costs kRarityCost below kCommonZipfStep: past that (300 in a million words), words are
// all about as common as words can be, and each step down only breaks ties, up to kTopZipf.
inline constexpr int kRarityCost = 120;
inline constexpr int kTieRarityCost = 10;
inline constexpr double kCommonZipfStep = 5.5;
inline constexpr double kTopZipf = 7.5;
// How common a word of a list without counts is taken to be: common enough that words beat
// digits.
inline constexpr double kPlainListZipf = kCommonZipfStep;
// Words at least this common (twice in a million words) count as common for the marks.
inline constexpr double kCommonZipf = 3.3;
inline constexpr int kPairBonus = 100;  // taken off for two words that people say together
// What a lone 2 and 4 read as, in a dictionary with a model (1-800-4-RENTAL).
inline constexpr const char* kReadingWords[2] = {"TO", "FOR"};

// A word list file is read only up to this size (the largest English lists are a few MB).
inline constexpr std::uintmax_t kMaxListBytes = 64u << 20;

// The texts a dictionary is made from.
struct WordLists {
  // One word a line, or "word<TAB>count" / "word count" where the count (a number, a fraction
  // allowed) says how often it is used; words without a count in a list that has counts are taken
  // as used less than once.
  std::string words;
  // "WORD WORD": two words people say together (DOG FOOD).
  std::string pairs;
  // One entry a line, never offered: a word, or words whose letters run together are one ("blow
  // job" is BLOWJOB); '#' begins a comment line.
  std::string exclude;
};

class Dictionary {
 public:
  // A line counts when, upper-cased, its word is made only of the letters A to Z; duplicates
  // after upper-casing count once, their counts added. Words that the keypad cannot dial (Q or Z on
  // the classic keypad), longer than kMaxWordLength or excluded are kept out of the index: nothing
  // could ever find them. A list with pairs or exclusions has at most kMaxJointWords words
  // (std::length_error otherwise; a file of kMaxListBytes holds fewer).
  Dictionary(const Keypad& keypad, std::string_view words);
  Dictionary(const Keypad& keypad, const WordLists& lists);

  // The files' words, pairs and exclusions (each list of paths read one after the other), or
  // nullopt with `error` saying which file could not be read and why.
  struct Files {
    std::vector<std::string> words, pairs, exclude;
  };
  static std::optional<Dictionary> load(const Keypad& keypad, const Files& files,
                                        std::string& error);
  static std::optional<Dictionary> load(const Keypad& keypad, const std::string& words_path,
                                        std::string& error);

  struct Word {
    // The first eight letters, the first in the highest byte, zeros after the last: as numbers
    // they are in the byte order of the words, so that words are ordered without reading their
    // letters (two words of more than eight letters with the same eight compare the rest).
    std::uint64_t prefix;
    std::uint32_t offset;  // into the letters of all words
    std::uint16_t cost;    // as the list's counts price it, in hundredths of a point (kWordCost...)
    // In a spelling, in hundredths of a point: the first word of a run of words, a word after
    // one it has no link with (its back-off added), the last of a run. Without a language model
    // the first two are `cost` and the rest nothing.
    std::uint16_t opening, following, closing;
    std::int16_t backoff;
    std::uint8_t length;
    bool common : 1;  // at least kCommonZipf
    // The first word of some joint, and the second: a word that is not stands next to any word
    // plainly, which its entry tells without a look among the joints.
    bool begins_joint : 1;
    bool ends_joint : 1;
    bool long_word() const { return length >= kMinWordLength; }
  };
  static std::uint64_t prefix_of(std::string_view letters);
  // Whether the letters of one word come before another's in byte order, given their prefixes.
  static bool before(std::uint64_t a_prefix, std::string_view a, std::uint64_t b_prefix,
                     std::string_view b) {
    return a_prefix != b_prefix ? a_prefix < b_prefix : a < b;
  }
  using WordId = std::uint32_t;

  // Every indexed word that dials these digits ('2' to '9'), in byte order.
  std::span<const Word> dialling(std::string_view digits) const;
  // Calls found(length, words) with the words of each length that dial the first digits of
  // these, shortest first, each length's in byte order: the words that begin at a place of a
  // number. A digit without letters ends them.
  template <class Found>
  void each_dialling(std::string_view digits, Found&& found) const;
  std::string_view letters(const Word& w) const { return {letters_.data() + w.offset, w.length}; }
  WordId id(const Word& w) const { return static_cast<WordId>(&w - words_.data()); }
  // The word of the index with these upper-case letters, or nullptr.
  const Word* find(std::string_view word) const;
  bool contains(std::string_view word) const { return find(word) != nullptr; }

  // What standing next to each other does to two words: a pair that people say together costs
  // kPairBonus less; a pair whose letters together are an excluded word is never offered.
  enum class Joint : std::uint8_t { Plain, Pair, Excluded };
  Joint joint(WordId first, WordId second) const;

  static constexpr std::size_t kMaxJointWords = std::size_t{1} << 24;

  std::size_t size() const { return words_.size(); }  // words in the index
  std::span<const Word> all() const {
    check_all();
    return words_;
  }
  const Keypad& keypad() const { return *keypad_; }

  // The language model's part (dictionary_model.hpp, dictionary_model.cpp): its costs, given to
  // an index at build time, and what a word costs after another, as a spelling reads it.
  using Model = DictionaryModel;
  void apply(const Model& model);
  bool modelled() const { return modelled_; }  // a model was applied
  // Of a dictionary with a model: the word that a lone 2 or 4 between words reads as, TO or
  // FOR, where it has it; nullptr otherwise.
  const Word* reading(char digit) const {
    const WordId id = digit == '2' ? reading_[0] : digit == '4' ? reading_[1] : 0;
    return id == 0 ? nullptr : &words_[id - 1];
  }
  // What the second word costs in a spelling right after the first: the language model's link
  // between them where it has one, else the first's back-off and the second's `following`, a
  // pair people say together kPairBonus less (without a model); nullopt when the two together
  // are excluded.
  std::optional<int> after(WordId first, WordId second) const;
  // The same for many words after one: its joints found once.
  class Followers {
   public:
    bool empty() const { return !joined_; }

   private:
    friend class Dictionary;
    WordId first_ = 0;
    bool joined_ = false;  // the first word of some joint
  };
  Followers followers(WordId first) const;
  std::optional<int> after(const Followers& first, WordId second) const;
  // What after() reads: the joint of the two words and the model's link, kNoLink for none.
  struct Joined {
    Joint joint;
    int link;
  };
  Joined joined(const Followers& first, WordId second) const;
  // The cost after() gives, from what joined() read and the two words' back-off and `following`
  // (a caller that holds them already need not read the words again).
  std::optional<int> cost_after(const Joined& j, int first_backoff, int second_following) const {
    if (j.joint == Joint::Excluded) return std::nullopt;
    int cost = j.link != kNoLink ? j.link : first_backoff + second_following;
    // The model knows which words go together better than WordNet's compounds: the bonus made no
    // difference to the spellings of real advertised numbers there.
    if (j.joint == Joint::Pair && !modelled_) cost -= kPairBonus;
    return cost;
  }
  static constexpr int kNoLink = 0x3FFF;

  // The index file (dictionary_index.cpp): a dictionary as bytes to be mapped and found again.
  //
  // What an index made from these files keeps to be found again: the keypad, and each file's name
  // and size, and with `exact` its whole path and the time it was written.
  static std::string index_source(const Keypad& keypad, const Files& files, bool exact);
  // The index as bytes that from_index takes back, with `source` (what it was made from) kept in
  // them, to be compared when they are found again.
  std::string to_index(std::string_view source) const;
  // How much of an index from_index checks before it gives the dictionary. Whole: every byte, at
  // once. AsRead: the header and the source at once, and each stretch of the rest
  // (a few kilobytes) the first time a look-up reads it, so that a process that spells one number
  // reads a few pages of the index rather than all of it; a look-up that reads damaged bytes
  // throws IndexDamaged before it gives anything from them. Structure: as AsRead, but of the
  // rest only that each node a look-up walks lies within the index and each word it finds has its
  // letters within the index and dialling its digits, without reading the stretches around them:
  // for an index that was checked whole where it
  // was made (the build reads the shipped ones back whole): the sums of the pages one number
  // reads are nearly half the instructions of a process that spells it.
  enum class Check : std::uint8_t { Whole, AsRead, Structure };
  // A dictionary over index bytes that `keep` holds (a mapped file, say) for as long as the
  // dictionary or a copy lives; nullopt with `error` saying why when they are damaged, or were
  // made for another keypad or from another source.
  static std::optional<Dictionary> from_index(const Keypad& keypad,
                                              std::span<const std::byte> bytes,
                                              std::shared_ptr<const void> keep,
                                              std::string_view source, std::string& error,
                                              Check check = Check::Whole);
  // What a look-up of a dictionary over an index checked AsRead throws when the bytes it reads are
  // damaged; what() says so as from_index's error does.
  class IndexDamaged : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

 private:
  // Two words' joint in 64 bits, as the index holds millions of them: the first word's id and
  // the second's (24 bits each: a list of at most kMaxListBytes has fewer words), the Joint, and
  // the model's link (14 bits: its cost, or kNoLink). The index holds them in a table by the two
  // ids (`slot`), open and probed a slot at a time, four fifths full at most, behind a filter
  // (FilterBlock) that says at once of almost every two words without one that they have none.
  struct JointEntry {
    std::uint64_t bits;
    // No joint: a Joint of 3, which none has.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    bool empty() const { return bits == kEmpty; }
    static std::size_t slot(std::uint64_t key, std::size_t slots) {
      return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & (slots - 1);
    }
    static JointEntry make(WordId first, WordId second, Joint joint, int link) {
      return {std::uint64_t{first} << 40 | std::uint64_t{second} << 16 |
              std::uint64_t{static_cast<std::uint8_t>(joint)} << 14 |
              static_cast<std::uint64_t>(link)};
    }
    static std::uint64_t key(WordId first, WordId second) {
      return std::uint64_t{first} << 24 | second;
    }
    std::uint64_t key() const { return bits >> 16; }
    WordId first() const { return static_cast<WordId>(bits >> 40); }
    WordId second() const { return static_cast<WordId>(bits >> 16 & 0xFFFFFF); }
    Joint joint() const { return static_cast<Joint>(bits >> 14 & 3); }
    int link() const { return static_cast<int>(bits & kNoLink); }
  };
  // A blocked Bloom filter of the joints' keys: a cache line of eight words for each key, with a
  // bit of each set; about ten bits a joint, so that some 1% of the keys of no joint pass. Most
  // words that begin a joint and words that end one have none with each other, and the filter is
  // a sixteenth of the table: it stays in the cache where the table would not. (A mapped index
  // puts each block on a cache line of its own, kPart in dictionary_index.cpp.)
  struct FilterBlock {
    std::uint64_t bits[8];
    static std::uint64_t mixed(std::uint64_t key) {
      key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9u;
      key = (key ^ (key >> 27)) * 0x94D049BB133111EBu;
      return key ^ (key >> 31);
    }
    static std::size_t block(std::uint64_t key, std::size_t blocks) {
      return static_cast<std::size_t>(mixed(key)) & (blocks - 1);
    }
    // The bit of each word: six bits apiece of a second mix of the key.
    static unsigned bit(std::uint64_t mix, int word) {
      return static_cast<unsigned>(mix >> (word * 6) & 63);
    }
    static std::uint64_t second_mix(std::uint64_t key) { return mixed(key ^ 0x5851F42D4C957F2Du); }
    // Without a branch: the words' bits taken together.
    bool holds(std::uint64_t key) const {
      const std::uint64_t mix = second_mix(key);
      std::uint64_t all = 1;
      for (int w = 0; w < 8; ++w) all &= bits[w] >> bit(mix, w);
      return (all & 1) != 0;
    }
  };
  // The joint of the two words, or nullptr; of an index checked AsRead, each block and slot read is
  // checked.
  const JointEntry* entry(WordId first, WordId second) const {
    const std::size_t slots = joints_.size();
    const std::uint64_t key = JointEntry::key(first, second);
    if (slots == 0) return nullptr;
    const FilterBlock& block = filter_[FilterBlock::block(key, filter_.size())];
    check(&block, sizeof block);
    if (!block.holds(key)) return nullptr;
    for (std::size_t i = JointEntry::slot(key, slots), probes = 0; probes < slots;
         i = (i + 1) & (slots - 1), ++probes) {
      const JointEntry& j = joints_[i];
      check(&j, sizeof j);
      if (j.empty()) return nullptr;
      if (j.key() == key) return &j;
    }
    return nullptr;
  }
  // The joints each once, then in their table.
  void sort_joints();
  // The digits of the words as a trie, level by level, each level in the order of its digits,
  // so that the children of a node follow each other and the words of a node, which all dial its
  // digits, are those from its `words` to the next node's: the root first, and after the last
  // node one that holds where the words and the children end. A look-up reads a node or two a
  // digit, and a node's children share a cache line or two.
  struct Node {
    std::uint32_t words;  // its first word
    std::uint32_t links;  // its first child << 4 | the digit it stands for
    std::uint32_t first_child() const { return links >> 4; }
    unsigned digit() const { return links & 15; }
  };
  // The child of node `at` for the digit, or 0 for none; of an index checked AsRead or for its
  // Structure, throws IndexDamaged for nodes that are damaged or out of their places.
  std::uint32_t child(std::uint32_t at, unsigned digit) const {
    const Node* node = nodes_.data() + at;
    check(node, 2 * sizeof(Node));
    std::uint32_t c = node[0].first_child();
    const std::uint32_t end = node[1].first_child();
    if (check_words_ && (c > end || end >= nodes_.size()))
      throw IndexDamaged("the index is damaged (a node)");
    check(nodes_.data() + c, (end - c + 1) * sizeof(Node));
    while (c < end && nodes_[c].digit() < digit) ++c;
    return c < end && nodes_[c].digit() == digit ? c : 0;
  }
  // The words of a node, which dial these digits; of an index checked AsRead or for its Structure,
  // checked first.
  std::span<const Word> words_of(std::uint32_t node, std::string_view digits) const {
    const std::uint32_t begin = nodes_[node].words, end = nodes_[node + 1].words;
    if (check_words_) checked_words(begin, end, digits);
    return words_.subspan(begin, end - begin);
  }
  void checked_words(std::uint32_t begin, std::uint32_t end, std::string_view digits) const;
  // What an index is made of, while it is built and for a dictionary built here.
  struct Storage {
    std::string letters;
    std::vector<Word> words;
    std::vector<Node> nodes;
    std::vector<JointEntry> joints;
    std::vector<FilterBlock> filter;
  };
  Dictionary(const Keypad& keypad) : keypad_(&keypad) {}

  // How often the words of a list are used: each one's count (-1 for none) and all of them.
  struct Uses {
    std::vector<double> counts;
    double total = 0;
    bool counted = false;  // some line has a count
  };
  void index(std::string_view words, std::string_view exclude);
  void parse(std::string_view text, Uses& uses);
  void order(Uses& uses);
  void price(const Uses& uses);
  void leave_out(std::string_view exclude);
  void join(std::string_view pairs, std::string_view exclude);
  // The digits of a word as one number: four bits a digit behind a leading 1, so that lengths
  // differ too; the words of an index are in the order of these, then of their letters.
  std::uint64_t digit_key(const Word& w) const;
  // The trie of the words' digits (nodes_), from words in the order of their digit keys.
  void make_trie();
  void view();  // the views below look into own_
  // Throws IndexDamaged unless the bytes at `data` are whole; of an index checked AsRead, each
  // stretch that holds them is checked the first time.
  void check(const void* data, std::size_t size) const {
    if (unchecked_ != nullptr) check_stretches(data, size);
  }
  void check_stretches(const void* data, std::size_t size) const;
  void check_all() const;  // everything, as from_index's Whole does
  // Which words begin a joint and which end one.
  void mark_joined(const std::vector<JointEntry>& joints);
  // The word's letters are within the index's.
  bool fits(const Word& w) const {
    return w.length > 0 && w.length <= kMaxWordLength && w.offset <= letters_.size() &&
           w.length <= letters_.size() - w.offset;
  }

  const Keypad* keypad_;
  std::shared_ptr<Storage> own_;
  std::shared_ptr<const void> keep_;  // whatever holds the bytes the views look into
  std::string_view letters_;
  std::span<const Word> words_;  // by digits, then by letters
  std::span<const Node> nodes_;
  std::span<const JointEntry> joints_;   // the table: a power of two slots, or none
  std::span<const FilterBlock> filter_;  // a power of two blocks, none without joints
  // Of an index checked AsRead: the stretches of its bytes, their sums, which are checked yet.
  struct Stretches;
  std::shared_ptr<Stretches> unchecked_;
  // Where the parts of an index lie in its bytes, and how from_index reads them.
  struct IndexFile;
  bool modelled_ = false;
  // Each node and word a look-up reads is checked for its place and its letters (AsRead,
  // Structure).
  bool check_words_ = false;
  WordId reading_[2] = {};  // kReadingWords' ids and one, 0 for none
  void find_readings();     // of a dictionary with a model
};

template <class Found>
void Dictionary::each_dialling(std::string_view digits, Found&& found) const {
  std::uint32_t node = 0;
  const std::size_t most = std::min(digits.size(), kMaxWordLength);
  for (std::size_t length = 1; length <= most; ++length) {
    const unsigned digit = static_cast<unsigned>(digits[length - 1] - '0');
    if (digit > 9 || (node = child(node, digit)) == 0) return;
    const std::span<const Word> words = words_of(node, digits.substr(0, length));
    if (!words.empty()) found(length, words);
  }
}

inline Dictionary::Joined Dictionary::joined(const Followers& first, WordId second) const {
  const JointEntry* found = first.joined_ ? entry(first.first_, second) : nullptr;
  return found == nullptr ? Joined{Joint::Plain, kNoLink} : Joined{found->joint(), found->link()};
}

}  // namespace ks
