#pragma once
// The search through a number's spellings that spell() runs (engine/speller.hpp), shared by the
// files that make it: its states and steps here, the tables it reads in speller_tables.cpp, the
// spellings it gives in speller_results.cpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/speller.hpp"
#include "engine/typed_number.hpp"

namespace ks::detail {

// The spellings of a number as paths through its digits: at each place a digit stays, or a word
// of the dictionary stands for the digits from there. What a step costs depends on the step before
// it (a run of digits begun or continued, two words said together), so the search keeps that in
// its state. The cheapest finish and the number of finishes of every state are worked out first,
// back from the end.
//
// The steps from a state are taken in the byte order of the text they add, and no step's text
// begins another's but where every spelling after the shorter sorts first (a word, then "-" or
// the end, before a longer word with the same letters): so the spellings come in byte order
// along the paths, and the place of a state's first spelling in that order follows from the
// counts. The best few are then found best first, each partial spelling held as a state and the
// one before it, ordered by its cheapest finish and that place, so that they come out in the
// order they are given; all of them are gathered along the paths, in byte order, and put in the
// order of their costs, that order kept among equal ones.
class Speller {
 public:
  struct Space;
  // `space` holds the tables; a thread spells number after number in the same one, so that their
  // room is kept rather than asked for again each time.
  Speller(const Dictionary& dictionary, const TypedNumber& number, int keep, Space& space);

  std::uint64_t total() const { return start_.count; }

  // The best `limit` spellings (0: all), cheapest first and then in byte order, after those of
  // `out`.
  void best(std::size_t limit, std::vector<Spelling>& out) const;
  // Takes the texts of these spellings, for their room, and leaves the list empty.
  static void take_room(std::vector<Spelling>& spellings, Space& space) {
    for (Spelling& s : spellings) space.spare.push_back(std::move(s.text));
    spellings.clear();
  }

 private:
  static constexpr int kUnreachable = std::numeric_limits<int>::max() / 4;

  // Spellings are counted exactly in 64 bits: a number of 15 digits has 2^14 splits, and each part
  // of a split at most 5^k spellings (a word of k letters with up to four letters a key, or a
  // digit), so at most 2^14 * 5^15 (5 * 10^14) spellings in all, far fewer than 2^64. So the
  // counts, and the places of spellings in byte order worked out from them, never overflow on
  // either keypad; on a keypad of more letters a key they would stop at the most, as the total
  // does.
  using Count = std::uint64_t;

  enum class Token : std::uint8_t { None, Kept, Digit, Word };

  // What stands between two tokens of a spelling, given the separators typed between them: written
  // at `out`, which has room for the gap or three characters, whichever is more; returns its
  // length.
  static std::size_t join(char* out, const std::string& gap, Token before, Token after) {
    const bool digit_before = before == Token::Digit || before == Token::Kept;
    const bool digit_after = after == Token::Digit;
    auto typed = [&] {
      std::memcpy(out, gap.data(), gap.size());
      return gap.size();
    };
    if (before == Token::None) return digit_after ? typed() : 0;
    if (after == Token::None) return digit_before ? typed() : 0;
    if (digit_before && digit_after) return typed();
    // The kept digits keep the user's own punctuation after them: "(212) GOT-JUNK".
    if (before == Token::Kept && !gap.empty()) return typed();
    std::size_t length = 0;
    auto holds = [&gap](char c) { return gap.find(c) != std::string::npos; };
    if (before == Token::Digit && holds(')')) out[length++] = ')';
    out[length++] = '-';
    if (digit_after && holds('(')) out[length++] = '(';
    return length;
  }

  struct Occurrence {
    int end;  // the place after its last digit
    Dictionary::WordId id;
    int opening, following, closing, backoff;  // as the dictionary's Word has them
    bool long_word;
    bool plain;            // every word that may follow it costs its back-off and their `following`
    bool ends_joint;       // as the dictionary's Word has it
    std::uint64_t prefix;  // its first letters, as the dictionary's Word has them
    std::string_view letters;
  };
  // In the joints: the two words together are excluded.
  static constexpr int kExcludedStep = std::numeric_limits<int>::min();
  // Where a partial spelling stands: at the start (after the kept digits); after digits, before
  // any word (Lead) or after one (AfterWord); after a word (Word, `at` the occurrence); after a
  // 2 or a 4 that follows the start or a word and reads as TO or FOR (Read); finished.
  enum class Kind : std::uint8_t { Start, Lead, AfterWord, Word, Read, Done };
  struct State {
    Kind kind;
    bool long_seen;  // a word of three letters or more is in the spelling
    int at;          // a place, or for Word an occurrence
  };
  struct Finish {
    Count count = 0;
    int cost = kUnreachable;
  };
  static constexpr State kStart{Kind::Start, false, 0};

  const std::string& gap(int place) const {
    return number_.gaps[static_cast<std::size_t>(keep_ + place)];
  }
  char digit(int place) const { return number_.digits[static_cast<std::size_t>(keep_ + place)]; }
  const Occurrence& occurrence(int o) const { return occurrences_[static_cast<std::size_t>(o)]; }

  int position(const State& s) const { return s.kind == Kind::Word ? occurrence(s.at).end : s.at; }

  Token last_token(const State& s) const {
    switch (s.kind) {
      case Kind::Start:
        return keep_ > 0 ? Token::Kept : Token::None;
      case Kind::Word:
        return Token::Word;
      default:
        return Token::Digit;
    }
  }
  // Which of the tables of digit_first_ a state's steps use.
  static int after(const State& s) {
    return s.kind == Kind::Start ? 0 : s.kind == Kind::Word ? 2 : 1;
  }

  // Calls visit(next state, what the step costs, its finishes) for each step from the state
  // that some spelling takes, in the byte order of what they add to the spelling; for the end,
  // next is Done. Inlined into both searches: a call costs about as much as a step.
  template <class Visit>
  [[gnu::always_inline]] void steps(const State& s, Visit&& visit) const {
    static constexpr Finish kDone{1, 0};
    const int place = position(s);
    const int closing = s.kind == Kind::Word   ? occurrence(s.at).closing
                        : s.kind == Kind::Read ? read(s.at - 1).closing
                                               : 0;
    if (place == size_) {
      if (s.long_seen) visit(State{Kind::Done, true, 0}, closing, kDone);
      return;
    }
    const bool after_word =
        s.kind == Kind::Word || s.kind == Kind::AfterWord || s.kind == Kind::Read;
    const bool in_run = s.kind == Kind::Lead || s.kind == Kind::AfterWord;
    const std::size_t p = static_cast<std::size_t>(place);
    State digit{after_word ? Kind::AfterWord : Kind::Lead, s.long_seen, place + 1};
    int digit_step = costs_.digit + (in_run ? 0 : costs_.run) + closing;
    const Finish* after_digit = after_word ? &after_word_[p * 2 + 2 + s.long_seen] : &lead_[p + 1];
    if ((s.kind == Kind::Start || s.kind == Kind::Word) && reads(place)) {
      digit = {Kind::Read, s.long_seen, place + 1};
      digit_step = read_step(s, place);
      after_digit = &read_[p * 2 + 2 + s.long_seen];
    } else if (s.kind == Kind::Read && place == 1) {
      // The first digit was not a word after all: the two begin digits kept from the start.
      digit = {Kind::Lead, false, 2};
      digit_step = costs_.digit + unread();
      after_digit = &lead_[2];
    }
    const bool digit_first = digit_first_[p * 3 + static_cast<std::size_t>(after(s))] != 0;
    if (digit_first && after_digit->count != 0) visit(digit, digit_step, *after_digit);
    const int first = first_at_[p], last = first_at_[p + 1];
    const int extra = opening_extra(s.kind, place);
    // After a word whose joints are all plain, each word costs its back-off and their
    // `following`; after other words or a digit read as one, what their joints say.
    const Occurrence* before = s.kind == Kind::Word ? &occurrence(s.at) : nullptr;
    const int* joints = s.kind == Kind::Read ? read_joints_.data() + first
                        : before != nullptr && !before->plain
                            ? joints_.data() + joint_first_[static_cast<std::size_t>(s.at)]
                            : nullptr;
    for (int o = first; o < last; ++o) {
      const Occurrence& w = occurrence(o);
      int step = before != nullptr ? before->backoff + w.following : w.opening + extra;
      if (joints != nullptr) {
        step = joints[o - first];
        if (step == kExcludedStep) continue;
      }
      const bool long_seen = s.long_seen || w.long_word;
      const Finish& rest = word_[static_cast<std::size_t>(o) * 2 + long_seen];
      if (rest.count != 0) visit(State{Kind::Word, long_seen, o}, step, rest);
    }
    if (!digit_first && after_digit->count != 0) visit(digit, digit_step, *after_digit);
  }

  // The word that the digit at a place reads as, where it does (reads()).
  const Occurrence& read(int place) const {
    return reading_[static_cast<std::size_t>(digit(place) == '2' ? 0 : 1)];
  }
  bool reads(int place) const { return read_at_[static_cast<std::size_t>(place)] != 0; }
  // What reading the first digit as a word costs less than keeping it as a digit, given back
  // when a digit follows it.
  int unread() const { return costs_.digit + costs_.run - (costs_.read + read(0).opening); }
  // What the step to a digit that reads as a word costs, from the start or a word.
  int read_step(const State& s, int place) const {
    const Occurrence& r = read(place);
    return costs_.read +
           (s.kind == Kind::Start ? r.opening : occurrence(s.at).backoff + r.following);
  }

  // What a word that opens a run of words costs beyond its own `opening`: more after digits that
  // follow a word; after digits kept whole up to a place where the number has a separator
  // (1-800-347-xxxx), a group its owner keeps, what such a group costs in place of its digits'.
  int opening_extra(Kind kind, int place) const {
    if (kind == Kind::AfterWord) return costs_.inner;
    if (kind == Kind::Lead && costs_.group != kNoGroup && !gap(place).empty())
      return costs_.group - (costs_.run + costs_.digit * place);
    return 0;
  }

  // Takes into `f` the finishes of a step that costs `step` and leads to `rest`.
  static void add(Finish& f, int step, const Finish& rest) {
    if (rest.count == 0) return;
    f.cost = std::min(f.cost, step + rest.cost);
    if (__builtin_add_overflow(f.count, rest.count, &f.count))
      f.count = std::numeric_limits<Count>::max();
  }

  // The tables that the steps read, each from those before it (speller_tables.cpp), in the parts
  // below. Each part is inlined into build(), its one caller: as one function the compiler keeps
  // the tables' addresses in registers from place to place, some 4% of what a spelling takes.
  void build();
  // The kept digits and what was typed between them, as every spelling begins.
  [[gnu::always_inline]] inline void keep_digits();
  // The words at each place, in byte order (no word dials 0 or 1), and where among their steps
  // the digit's comes (order_digit_step).
  [[gnu::always_inline]] inline void find_words();
  [[gnu::always_inline]] inline void words_at(int place, std::string_view rest);
  void add_occurrence(int end, const Dictionary::Word& w) {
    occurrences_.push_back({end, dictionary_.id(w), w.opening, w.following, w.closing, w.backoff,
                            w.long_word(), true, w.ends_joint, w.prefix, dictionary_.letters(w)});
  }
  [[gnu::always_inline]] inline void order_digit_step(int place);
  // Each occurrence's joint with the words that may follow it, looked up once.
  [[gnu::always_inline]] inline void find_joints();
  // A lone 2 or 4 after the start or a word is read as TO or FOR (KARS-4-KIDS, HOME-4U), where
  // the words have a language model to say what that reading costs.
  [[gnu::always_inline]] inline void find_readings();
  // The finishes of every state, back from the end, place by place: a digit goes on to the next
  // place and a word to where it ends, so whatever a state at a place leads to is settled before
  // it.
  [[gnu::always_inline]] inline void settle();
  // After a digit read as a word, ending at `at`: that word ends the run, or a word follows it.
  [[gnu::always_inline]] inline void settle_read(std::size_t at);
  // The words from a place, each settled where it ends (settle_word); the cheapest and all of
  // them together, opening a run of words and following another, without a word of three letters
  // or more before them and with one.
  struct WordsFrom {
    Finish opening[2], following[2];
  };
  [[gnu::always_inline]] inline WordsFrom settle_words(std::size_t at);
  [[gnu::always_inline]] inline void settle_word(int o);
  // A digit at the place, after digits before any word, after a word's run of digits, or going
  // on with a run; and what follows a word with only plain joints that ends there.
  [[gnu::always_inline]] inline void settle_digit(std::size_t at, const WordsFrom& words);
  [[gnu::always_inline]] inline void settle_start(const WordsFrom& words);

  // Writes the text of a step from a state at `place` at `out`; returns its length. Room for the
  // whole of a spelling is kept (text_room).
  std::size_t put_step(char* out, Token last, int place, const State& next) const {
    const Token token = next.kind == Kind::Done   ? Token::None
                        : next.kind == Kind::Word ? Token::Word
                                                  : Token::Digit;
    const std::string& typed = gap(next.kind == Kind::Done ? size_ : place);
    std::size_t length = 0;
    if (!typed.empty()) {
      length = join(out, typed, last, token);
    } else if (last != Token::None && token != Token::None &&
               !(token == Token::Digit && last != Token::Word)) {
      out[length++] = '-';  // what join gives where nothing was typed
    }
    if (token == Token::Word) {
      const std::string_view letters = occurrence(next.at).letters;
      std::memcpy(out + length, letters.data(), letters.size());
      length += letters.size();
    } else if (token == Token::Digit) {
      out[length++] = digit(place);
    }
    return length;
  }
  // Room for any spelling of the number: the kept digits, and for each place its gap or three
  // characters, and a digit or a letter.
  std::size_t text_room() const {
    std::size_t room = space_.kept.size();
    for (std::size_t i = static_cast<std::size_t>(keep_); i < number_.gaps.size(); ++i)
      room += std::max<std::size_t>(number_.gaps[i].size(), 3) + 1;
    return room;
  }

  // Puts a spelling at the end of `out`, its text in room that an earlier one left where there
  // is some (Space::spare).
  void add_spelling(std::vector<Spelling>& out, const char* text, std::size_t length, int digits,
                    int words, int cost) const {
    Spelling& s = out.emplace_back();
    if (!space_.spare.empty()) {
      s.text.swap(space_.spare.back());
      space_.spare.pop_back();
    }
    s.text.assign(text, length);
    if (parentheses_) s.text.resize(drop_unmatched_parentheses(s.text.data(), s.text.size()));
    s.digits = digits;
    s.words = words;
    s.score = cost;
  }

  // Every spelling, gathered along the paths in byte order, then put in the order of their costs.
  struct Leaf {
    std::size_t end;  // of its text in the texts of all
    int cost, digits, words;
  };
  // `text` holds the spelling so far, `length` long.
  void gather(const State& s, int cost, int digits, int words, char* text,
              std::size_t length) const;
  // Of many spellings, a state that few go through is reached from many beginnings: the ends of
  // its spellings (their texts after it, and what they add to the cost and the counts) are kept
  // the first time, and the next times only put after the beginning.
  static constexpr Count kKeptEnds = 64;
  struct End {
    std::size_t offset, length;  // in the texts of the ends
    int cost, digits, words;
  };
  std::size_t state_index(const State& s) const {
    const std::size_t places = static_cast<std::size_t>(size_) + 1;
    const std::size_t at = static_cast<std::size_t>(s.at);
    switch (s.kind) {
      case Kind::Lead:
        return at;
      case Kind::AfterWord:
        return places + at * 2 + s.long_seen;
      case Kind::Read:
        return places * 3 + occurrences_.size() * 2 + at * 2 + s.long_seen;
      default:
        return places * 3 + at * 2 + s.long_seen;
    }
  }
  void gather_ends(const State& s, std::size_t count, int cost, int digits, int words, char* text,
                   std::size_t length) const;
  static constexpr std::size_t kNoEnds = std::numeric_limits<std::size_t>::max();
  void gather_all(std::vector<Spelling>& out) const;
  // The leaves' order in space_.order: the order of their costs, the byte order kept among equal
  // ones; counted out by cost when there are more of them than costs, else sorted by cost and
  // place.
  void put_in_cost_order() const;

  // The best `limit`, best first: each partial spelling a node, its state and the node before it;
  // the open ones in a heap by their cheapest finish and the place of their first spelling in byte
  // order. Each step leaves both as they were or later, so the finished ones come out in order.
  struct Node {
    State state;
    int before;
    int cost;
  };
  struct Open {
    Count first;  // the place of its first spelling in byte order
    int cost;     // with the cheapest finish
    int node;
  };
  struct Later {
    bool operator()(const Open& a, const Open& b) const {
      return a.cost != b.cost ? a.cost > b.cost : a.first > b.first;
    }
  };
  void best_first(std::size_t limit, std::vector<Spelling>& out) const;
  // The spelling that a finished node stands for, from its steps, with its cost to the end.
  void add_spelling_of(std::vector<Spelling>& out, int node, int cost) const;

  const Dictionary& dictionary_;
  const DigitCosts& costs_;
  const TypedNumber& number_;
  int keep_;
  int size_;                  // the digits spelled, after the kept ones
  bool parentheses_ = false;  // typed: a spelling may have one to leave out

 public:
  struct Space {
    std::vector<Occurrence> occurrences;  // by where they start, then by their letters
    std::vector<int> first_at;            // the first occurrence starting at each place
    // For each occurrence, where its joints with the occurrences starting where it ends begin.
    std::vector<int> joint_first;
    std::vector<int> joints;  // what the word that follows costs after it, or kExcludedStep
    // Where the digit reads as a word (TO for 2, FOR for 4), and for each occurrence what it
    // costs after the word that the digit before it reads as.
    std::vector<std::uint8_t> read_at;
    std::vector<int> read_joints;
    // For each place, whether the digit's step comes before the words' there, after the start,
    // a digit and a word.
    std::vector<std::uint8_t> digit_first;
    // The finishes of the states: after digits before any word, after digits after one, after
    // each occurrence; and at each place, what follows a word with only plain joints that ends
    // there, a digit on or a word.
    std::vector<Finish> lead, after_word, word, digit_on, follow, read;
    std::string kept;  // the kept digits and what was typed between them
    std::string by_digit, by_word;
    // The search's: the spelling so far, all of them and their ends, and their order.
    std::string text, texts;
    std::vector<Leaf> leaves;
    // The ends of the spellings of the states that few go through, where each state's begin.
    std::vector<End> ends;
    std::string end_texts;
    std::vector<std::size_t> first_end;
    bool keep_ends = false;
    std::vector<std::size_t> order, first_of_cost;
    std::vector<std::uint64_t> keys;
    std::vector<Node> nodes;
    std::vector<Open> open;
    // The texts of the spellings given before, kept for their room.
    std::vector<std::string> spare;
  };

 private:
  Space& space_;
  std::vector<Occurrence>& occurrences_;
  std::vector<int>& first_at_;
  std::vector<int>& joint_first_;
  std::vector<int>& joints_;
  std::vector<std::uint8_t>& digit_first_;
  std::vector<Finish>&lead_, &after_word_, &word_, &digit_on_, &follow_, &read_;
  std::vector<std::uint8_t>& read_at_;
  std::vector<int>& read_joints_;
  Occurrence reading_[2];  // TO and FOR
  Finish start_;
};

}  // namespace ks::detail
