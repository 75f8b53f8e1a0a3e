#pragma once
// A word list, indexed by the digits its words dial on one keypad, for finding the words among a
// number's letter combinations and for spelling numbers with words. Each word carries what it
// costs in a spelling, from how common it is: the rarer the word, the dearer.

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
    std::uint64_t digits;  // the digits as packed by digit_key
    std::uint32_t offset;  // into the letters of all words
    std::uint8_t length;
    bool common;         // at least kCommonZipf
    std::uint16_t cost;  // as the list's counts price it, in hundredths of a point (kWordCost...)
    // In a spelling, in hundredths of a point: the first word of a run of words, a word after
    // one it has no link with (its back-off added), the last of a run. Without a language model
    // the first two are `cost` and the rest nothing.
    std::uint16_t opening, following, closing;
    std::int16_t backoff;
    bool long_word() const { return length >= kMinWordLength; }
  };
  using WordId = std::uint32_t;

  // Every indexed word that dials these digits ('2' to '9'), in byte order.
  std::span<const Word> dialling(std::string_view digits) const;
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

  // Digits as one number: four bits a digit behind a leading 1, so that lengths differ too.
  static std::uint64_t digit_key(std::string_view digits);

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
    bool empty() const { return size_ == 0; }

   private:
    friend class Dictionary;
    const void* begin_ = nullptr;
    std::size_t size_ = 0;
    WordId first_ = 0;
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
  // once. AsRead: the header, the source and the buckets at once, and each stretch of the rest
  // (a few kilobytes) the first time a look-up reads it, so that a process that spells one number
  // reads a few pages of the index rather than all of it; a look-up that reads damaged bytes
  // throws IndexDamaged before it gives anything from them. Structure: as AsRead, but of the
  // rest only that each word a look-up finds has its letters within the index and dialling its
  // digits, without reading the stretches around it: for an index that was checked whole where it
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
  // the model's link (14 bits: its cost, or kNoLink). Sorted, they are in the order of the ids.
  struct JointEntry {
    std::uint64_t bits;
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
  const JointEntry* entry(WordId first, WordId second) const;
  void sort_joints();
  // What an index is made of, while it is built and for a dictionary built here.
  struct Storage {
    std::string letters;
    std::vector<Word> words;
    std::vector<std::uint32_t> buckets;
    std::vector<JointEntry> joints;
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
  static std::size_t bucket_of(std::string_view digits);
  void bucket();
  void view();  // the views below look into own_
  // Throws IndexDamaged unless the bytes at `data` are whole; of an index checked AsRead, each
  // stretch that holds them is checked the first time.
  void check(const void* data, std::size_t size) const {
    if (unchecked_ != nullptr) check_stretches(data, size);
  }
  void check_stretches(const void* data, std::size_t size) const;
  void check_all() const;  // everything, as from_index's Whole does
  // The word's letters are within the index's.
  bool fits(const Word& w) const {
    return w.length > 0 && w.length <= kMaxWordLength && w.offset <= letters_.size() &&
           w.length <= letters_.size() - w.offset;
  }
  void mark_joined();

  const Keypad* keypad_;
  std::shared_ptr<Storage> own_;
  std::shared_ptr<const void> keep_;  // whatever holds the bytes the views look into
  std::string_view letters_;
  std::span<const Word> words_;  // by digits, then by letters
  static constexpr std::size_t kBuckets = (kMaxWordLength + 1) * 100;
  std::span<const std::uint32_t> buckets_;  // the first word of each bucket_of, and the end
  std::span<const JointEntry> joints_;      // sorted by key
  // Of an index checked AsRead: the stretches of its bytes, their sums, which are checked yet.
  struct Stretches;
  std::shared_ptr<Stretches> unchecked_;
  // Where the parts of an index lie in its bytes, and how from_index reads them.
  struct IndexFile;
  // Two bits for each word: it begins a joint, it ends one. Most words are in none, and their
  // joints with any word are known at once. Empty for an index checked as it is read.
  std::vector<std::uint64_t> joined_;
  // Where each word's joints with the words after it begin, and the end: of an index checked
  // whole, so that a word's followers are found at once rather than among millions of joints.
  std::vector<std::uint32_t> joint_starts_;
  bool modelled_ = false;
  bool check_words_ = false;  // each word a look-up finds is checked (AsRead, Structure)
  WordId reading_[2] = {};    // TO and FOR, their ids and one, 0 for none
  void find_readings();       // of a dictionary with a model
};

inline Dictionary::Joined Dictionary::joined(const Followers& first, WordId second) const {
  const JointEntry* at = static_cast<const JointEntry*>(first.begin_);
  std::size_t count = first.size_;
  // Most words have a few joints: a binary search of them, without branches.
  while (count > 1) {
    const std::size_t half = count / 2;
    at = at[half - 1].second() < second ? at + half : at;
    count -= half;
  }
  if (count == 1 && at->second() == second) return {at->joint(), at->link()};
  return {Joint::Plain, kNoLink};
}

}  // namespace ks
