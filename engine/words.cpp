#include "engine/words.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <type_traits>

namespace ks {
namespace {

bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The common words of each stretch [begin, end) of a result text. The results of one conversion
// dial the same digits at every place, so the words of each stretch are looked up once for as
// long as the digits stay the same.
class StretchWords {
 public:
  explicit StretchWords(const Dictionary& d) : dictionary_(d) {}

  // The digits that the letters of the next text dial ('\0' where it has no letter).
  void dial(const char (&digits)[SlotSize]) {
    if (std::memcmp(digits, digits_, SlotSize) == 0) return;
    std::memcpy(digits_, digits, SlotSize);
    for (auto& row : known_) row.fill(false);
  }

  const std::vector<const Dictionary::Word*>& at(int begin, int end) {
    const std::size_t b = static_cast<std::size_t>(begin), e = static_cast<std::size_t>(end);
    std::vector<const Dictionary::Word*>& words = words_[b][e];
    if (!known_[b][e]) {
      words.clear();
      for (const Dictionary::Word& w :
           dictionary_.dialling(std::string_view(digits_ + begin, e - b)))
        if (w.common) words.push_back(&w);
      known_[b][e] = true;
    }
    return words;
  }

 private:
  const Dictionary& dictionary_;
  char digits_[SlotSize] = {};
  std::array<std::array<bool, SlotSize + 1>, SlotSize> known_{};
  std::array<std::array<std::vector<const Dictionary::Word*>, SlotSize + 1>, SlotSize> words_{};
};

// The cheapest split of the run of letters text[begin, end) into common words, scored as a
// spelling's words are, and the cheapest with a word of three letters or more among them;
// kNoSplit where there is none.
constexpr int kNoSplit = std::numeric_limits<int>::max() / 4;
struct RunSplit {
  int any = kNoSplit, with_long = kNoSplit;
};

RunSplit split_run(const Dictionary& dictionary, StretchWords& stretches, const char* text,
                   int begin, int end) {
  // reached[j]: the splits of text[begin, j) by their last word and whether a long word is among
  // them, each at its lowest cost. A word follows another unless the two together are an excluded
  // word; two that people say together cost less.
  struct Reach {
    Dictionary::WordId last;
    bool long_seen;
    int cost;
  };
  std::array<std::vector<Reach>, SlotSize + 1> reached;
  for (int j = begin + 1; j <= end; ++j)
    for (int i = begin; i < j; ++i) {
      if (i > begin && reached[static_cast<std::size_t>(i)].empty()) continue;
      for (const Dictionary::Word* w : stretches.at(i, j)) {
        if (std::memcmp(dictionary.letters(*w).data(), text + i, static_cast<std::size_t>(j - i)))
          continue;
        const Dictionary::WordId id = dictionary.id(*w);
        std::vector<Reach>& here = reached[static_cast<std::size_t>(j)];
        auto reach = [&](bool long_seen, int cost) {
          long_seen = long_seen || w->long_word();
          cost += w->cost;
          for (Reach& r : here)
            if (r.last == id && r.long_seen == long_seen) {
              r.cost = std::min(r.cost, cost);
              return;
            }
          here.push_back({id, long_seen, cost});
        };
        if (i == begin) {
          reach(false, 0);
        } else {
          for (const Reach& r : reached[static_cast<std::size_t>(i)]) {
            const Dictionary::Joint joint = dictionary.joint(r.last, id);
            if (joint != Dictionary::Joint::Excluded)
              reach(r.long_seen, r.cost - (joint == Dictionary::Joint::Pair ? kPairBonus : 0));
          }
        }
      }
    }
  RunSplit split;
  for (const Reach& r : reached[static_cast<std::size_t>(end)]) {
    split.any = std::min(split.any, r.cost);
    if (r.long_seen) split.with_long = std::min(split.with_long, r.cost);
  }
  return split;
}

}  // namespace

std::vector<std::uint8_t> mark_words(const Dictionary& dictionary, const ResultList& list) {
  const Keypad& keypad = dictionary.keypad();
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(std::max<int>(list.count, 0)));
  StretchWords stretches(dictionary);
  for (int i = 1; i <= list.count; ++i) {
    char text[SlotSize + 1] = {};
    std::memcpy(text, list.slot(i), SlotSize);
    char digits[SlotSize] = {};
    bool all_carried = true;
    for (int p = 0; p < EntryLength && text[p] != '\0'; ++p)
      if (is_letter(text[p])) {
        digits[p] = keypad.letter_digit(text[p]);
        // A letter that no key carries dials nothing: its run cannot be words.
        all_carried = all_carried && keypad.carries(text[p]);
      }
    if (!all_carried) continue;
    stretches.dial(digits);
    // The cheapest reading of all runs, one of them with a long word.
    int letters = 0, cost = 0, long_extra = kNoSplit;
    for (int p = 0; p < EntryLength && text[p] != '\0' && cost < kNoSplit;) {
      if (!is_letter(text[p])) {
        ++p;
        continue;
      }
      int q = p;
      while (q < EntryLength && is_letter(text[q])) ++q;
      const RunSplit split = split_run(dictionary, stretches, text, p, q);
      letters += q - p;
      cost = split.any >= kNoSplit ? kNoSplit : cost + split.any;
      if (split.with_long < kNoSplit)
        long_extra = std::min(long_extra, split.with_long - split.any);
      p = q;
    }
    marks[static_cast<std::size_t>(i - 1)] = letters > 0 && cost < kNoSplit &&
                                             long_extra < kNoSplit &&
                                             cost + long_extra <= kMarkCostPerLetter * letters;
  }
  return marks;
}

namespace {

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
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '(' || c == ')'; }))
    return text;
  std::vector<std::size_t> open;
  std::vector<bool> drop(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') {
      open.push_back(i);
    } else if (text[i] == ')') {
      if (open.empty())
        drop[i] = true;
      else
        open.pop_back();
    }
  }
  for (const std::size_t i : open) drop[i] = true;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!drop[i]) out += text[i];
  return out;
}

namespace {

constexpr int kUnreachable = std::numeric_limits<int>::max() / 4;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

enum class Token : std::uint8_t { None, Kept, Digit, Word };

// What stands between two tokens of a spelling, given the separators typed between them.
void join(std::string& out, const std::string& gap, Token before, Token after) {
  const bool digit_before = before == Token::Digit || before == Token::Kept;
  const bool digit_after = after == Token::Digit;
  if (before == Token::None) {
    if (digit_after) out += gap;
  } else if (after == Token::None) {
    if (digit_before) out += gap;
  } else if (digit_before && digit_after) {
    out += gap;
  } else if (before == Token::Kept) {
    // The kept digits keep the user's own punctuation after them: "(212) GOT-JUNK".
    out += gap.empty() ? std::string_view("-") : std::string_view(gap);
  } else {
    auto holds = [&gap](char c) { return std::find(gap.begin(), gap.end(), c) != gap.end(); };
    if (digit_before && holds(')')) out += ')';
    out += '-';
    if (digit_after && holds('(')) out += '(';
  }
}

// The spellings of a number as paths through its digits: at each place a digit stays, or a word
// of the dictionary stands for the digits from there. What a step costs depends on the step before
// it (a run of digits begun or continued, two words said together), so the search keeps that in
// its state; the cheapest finish from every state is worked out first, back from the end, so that
// the best-first search never takes a step it must undo.
class Speller {
 public:
  struct Space;
  // `space` holds the tables; a thread spells number after number in the same one, so that their
  // room is kept rather than asked for again each time.
  Speller(const Dictionary& dictionary, const TypedNumber& number, int keep, Space& space);
  void build() {
    occurrences_.clear();
    joints_.clear();
    first_at_.assign(static_cast<std::size_t>(size_) + 1, 0);
    for (int p = 0; p < size_; ++p) {
      first_at_[static_cast<std::size_t>(p)] = static_cast<int>(occurrences_.size());
      const std::string_view rest =
          std::string_view(number_.digits).substr(static_cast<std::size_t>(keep_ + p));
      for (std::size_t length = 1; length <= std::min(rest.size(), kMaxWordLength); ++length) {
        if (rest[length - 1] < '2') break;  // no word dials 0 or 1
        for (const Dictionary::Word& w : dictionary_.dialling(rest.substr(0, length)))
          occurrences_.push_back({p, p + static_cast<int>(length), &w, dictionary_.id(w)});
      }
    }
    first_at_[static_cast<std::size_t>(size_)] = static_cast<int>(occurrences_.size());
    occurrences_.push_back({size_, size_, nullptr, 0});  // the end of the last list

    // Back from the end: the cheapest finish and the number of finishes of every state.
    const std::size_t places = static_cast<std::size_t>(size_) + 1;
    lead_.assign(places, {});
    after_word_.assign(places * 2, {});
    word_.assign(occurrences_.size() * 2, {});
    // Each occurrence's joint with the words that may follow it, looked up once.
    joint_first_.assign(occurrences_.size(), 0);
    for (std::size_t o = 0; o + 1 < occurrences_.size(); ++o) {
      joint_first_[o] = static_cast<int>(joints_.size());
      const std::size_t end = static_cast<std::size_t>(occurrences_[o].end);
      if (end == static_cast<std::size_t>(size_)) continue;  // nothing follows the last word
      for (int next = first_at_[end]; next < first_at_[end + 1]; ++next)
        joints_.push_back(
            dictionary_.joint(occurrences_[o].id, occurrences_[static_cast<std::size_t>(next)].id));
    }
    // The occurrences by where they end, last first.
    std::vector<int>& by_end = space_.by_end;
    by_end.resize(occurrences_.size() - 1);
    for (std::size_t o = 0; o < by_end.size(); ++o) by_end[o] = static_cast<int>(o);
    std::stable_sort(by_end.begin(), by_end.end(), [this](int a, int b) {
      return occurrences_[static_cast<std::size_t>(a)].end >
             occurrences_[static_cast<std::size_t>(b)].end;
    });
    std::size_t next_ending = 0;
    for (int p = size_; p >= 0; --p) {
      for (; next_ending < by_end.size() &&
             occurrences_[static_cast<std::size_t>(by_end[next_ending])].end == p;
           ++next_ending)
        for (const bool long_seen : {false, true})
          settle({Kind::Word, by_end[next_ending], long_seen});
      for (const bool long_seen : {false, true}) settle({Kind::AfterWord, p, long_seen});
      if (p > 0) settle({Kind::Lead, p, false});
    }
    settle({Kind::Start, 0, false});
  }

  std::uint64_t total() const { return finish({Kind::Start, 0, false}).count; }

  // The best `limit` spellings (0: all), cheapest first and then in byte order. A search in depth
  // that follows the steps from each state cheapest finish first and leaves a step as soon as even
  // its cheapest finish costs more than the worst of the `limit` best found so far: with the
  // finishes known exactly, it walks little more than the spellings it gives.
  void best(std::size_t limit, std::vector<Spelling>& out) const {
    if (finish({Kind::Start, 0, false}).cost >= kUnreachable) return;
    Search& s = space_.search;
    s.limit = limit;
    s.found.clear();
    s.text.clear();
    for (int i = 0; i < keep_; ++i) s.text += gap(i) + number_.digits[static_cast<std::size_t>(i)];
    walk(s, {Kind::Start, 0, false}, 0, keep_, 0, 0);
    std::sort(s.found.begin(), s.found.end(), worse);
    out.reserve(out.size() + s.found.size());
    for (Found& f : s.found)
      out.push_back({without_unmatched_parentheses(std::move(f.text)), f.digits, f.words, f.cost});
  }

 private:
  struct Occurrence {
    int start, end;  // places in the spelled digits
    const Dictionary::Word* word;
    Dictionary::WordId id;
  };
  // Where a partial spelling stands: at the start (after the kept digits); after digits, before
  // any word (Lead) or after one (AfterWord); after a word (Word, `at` the occurrence); finished.
  enum class Kind : std::uint8_t { Start, Lead, AfterWord, Word, Done };
  struct State {
    Kind kind;
    int at;          // a place, or for Word an occurrence
    bool long_seen;  // a word of three letters or more is in the spelling
  };
  struct Finish {
    int cost = kUnreachable;
    std::uint64_t count = 0;
  };

  const std::string& gap(int digit) const { return number_.gaps[static_cast<std::size_t>(digit)]; }

  int position(const State& s) const {
    return s.kind == Kind::Word ? occurrences_[static_cast<std::size_t>(s.at)].end : s.at;
  }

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

  // Calls visit(next state, what the step costs, the word or nullptr for a digit) for each step
  // from the state; for the end, next is Done.
  template <class Visit>
  void moves(const State& s, Visit visit) const {
    const int place = position(s);
    if (place == size_) {
      if (s.long_seen) visit(State{Kind::Done, 0, true}, 0, nullptr);
      return;
    }
    const bool after_word = s.kind == Kind::Word || s.kind == Kind::AfterWord;
    const bool in_run = s.kind == Kind::Lead || s.kind == Kind::AfterWord;
    visit(State{after_word ? Kind::AfterWord : Kind::Lead, place + 1, s.long_seen},
          kDigitCost + (in_run ? 0 : kDigitRunCost), nullptr);
    const Dictionary::Joint* joints =
        s.kind == Kind::Word ? joints_.data() + joint_first_[static_cast<std::size_t>(s.at)]
                             : nullptr;
    for (int o = first_at_[static_cast<std::size_t>(place)];
         o < first_at_[static_cast<std::size_t>(place) + 1]; ++o) {
      const Occurrence& w = occurrences_[static_cast<std::size_t>(o)];
      int cost = w.word->cost + (s.kind == Kind::AfterWord ? kInnerRunCost : 0);
      if (joints != nullptr) {
        const Dictionary::Joint joint = joints[o - first_at_[static_cast<std::size_t>(place)]];
        if (joint == Dictionary::Joint::Excluded) continue;
        if (joint == Dictionary::Joint::Pair) cost -= kPairBonus;
      }
      visit(State{Kind::Word, o, s.long_seen || w.word->long_word()}, cost, &w);
    }
  }

  // The finish of a state, in the table that holds it.
  template <class Self>
  static std::conditional_t<std::is_const_v<Self>, const Finish&, Finish&> finish_of(
      Self& self, const State& s) {
    const std::size_t at = static_cast<std::size_t>(s.at) * 2 + s.long_seen;
    switch (s.kind) {
      case Kind::Start:
        return self.start_;
      case Kind::Lead:
        return self.lead_[static_cast<std::size_t>(s.at)];
      case Kind::AfterWord:
        return self.after_word_[at];
      default:
        return self.word_[at];
    }
  }
  Finish finish(const State& s) const {
    return s.kind == Kind::Done ? Finish{0, 1} : finish_of(*this, s);
  }

  struct Found {
    int cost;
    std::string text;
    int digits, words;
  };
  // Orders found spellings: cheaper first, then in byte order. As a heap's order, the worst on top.
  static bool worse(const Found& a, const Found& b) {
    return a.cost != b.cost ? a.cost < b.cost : a.text < b.text;
  }
  struct Move {
    int f;  // the step's cost and the cheapest finish after it
    int step;
    State next;
    const Occurrence* word;
  };
  struct Search {
    std::size_t limit;
    std::vector<Found> found;  // with a limit, a heap of the best so far, the worst on top
    std::string text;          // the spelling so far
    std::deque<std::vector<Move>> moves;  // one list a depth, kept for their room
  };

  void walk(Search& s, const State& state, int cost, int digits, int words,
            std::size_t depth) const {
    if (s.moves.size() <= depth) s.moves.emplace_back();
    std::vector<Move>& steps = s.moves[depth];
    steps.clear();
    moves(state, [&](const State& next, int step, const Occurrence* word) {
      const int rest = finish(next).cost;
      if (rest < kUnreachable) steps.push_back({step + rest, step, next, word});
    });
    // Cheapest finish first; of equal ones, the digit, then the words in byte order, so that the
    // first spellings found are mostly the first in order too and the rest is soon left. All of
    // them are sorted at the end anyway.
    if (s.limit != 0)
      std::sort(steps.begin(), steps.end(), [this](const Move& a, const Move& b) {
        if (a.f != b.f) return a.f < b.f;
        if ((a.word == nullptr) != (b.word == nullptr)) return a.word == nullptr;
        return a.word != nullptr &&
               dictionary_.letters(*a.word->word) < dictionary_.letters(*b.word->word);
      });
    const Token last = last_token(state);
    const int place = position(state);
    for (std::size_t m = 0; m < steps.size(); ++m) {
      const Move move = steps[m];
      const bool full = s.limit != 0 && s.found.size() == s.limit;
      if (full && cost + move.f > s.found.front().cost) break;  // nor any step after it
      const std::size_t mark = s.text.size();
      if (move.next.kind == Kind::Done) {
        join(s.text, gap(keep_ + size_), last, Token::None);
      } else if (move.word == nullptr) {
        join(s.text, gap(keep_ + place), last, Token::Digit);
        s.text += number_.digits[static_cast<std::size_t>(keep_ + place)];
      } else {
        join(s.text, gap(keep_ + place), last, Token::Word);
        s.text += dictionary_.letters(*move.word->word);
      }
      // At the cost of the worst kept, only a spelling earlier in byte order can take its place,
      // and every spelling from here begins with the text so far.
      if (full && cost + move.f == s.found.front().cost && s.text > s.found.front().text) {
        s.text.resize(mark);
        continue;
      }
      if (move.next.kind == Kind::Done)
        keep_found(s, {cost, s.text, digits, words});
      else
        walk(s, move.next, cost + move.step, digits + (move.word == nullptr ? 1 : 0),
             words + (move.word == nullptr ? 0 : 1), depth + 1);
      s.text.resize(mark);
    }
  }

  static void keep_found(Search& s, Found f) {
    if (s.limit == 0) {
      s.found.push_back(std::move(f));
    } else if (s.found.size() < s.limit) {
      s.found.push_back(std::move(f));
      std::push_heap(s.found.begin(), s.found.end(), worse);
    } else if (worse(f, s.found.front())) {
      std::pop_heap(s.found.begin(), s.found.end(), worse);
      s.found.back() = std::move(f);
      std::push_heap(s.found.begin(), s.found.end(), worse);
    }
  }

  void settle(const State& s) {
    Finish f;
    moves(s, [&](const State& next, int step, const Occurrence*) {
      const Finish rest = finish(next);
      if (rest.count == 0) return;
      f.cost = std::min(f.cost, step + rest.cost);
      f.count = saturating_add(f.count, rest.count);
    });
    finish_of(*this, s) = f;
  }

  const Dictionary& dictionary_;
  const TypedNumber& number_;
  int keep_;
  int size_;  // the digits spelled, after the kept ones

 public:
  struct Space {
    std::vector<Occurrence> occurrences;  // by where they start
    std::vector<int> first_at;            // the first occurrence starting at each place
    // For each occurrence, where its joints with the occurrences starting where it ends begin.
    std::vector<int> joint_first;
    std::vector<Dictionary::Joint> joints;
    std::vector<int> by_end;
    std::vector<Finish> lead, after_word, word;
    Search search;
  };

 private:
  Space& space_;
  std::vector<Occurrence>& occurrences_;
  std::vector<int>& first_at_;
  std::vector<int>& joint_first_;
  std::vector<Dictionary::Joint>& joints_;
  std::vector<Finish>&lead_, &after_word_, &word_;
  Finish start_;
};

Speller::Speller(const Dictionary& dictionary, const TypedNumber& number, int keep, Space& space)
    : dictionary_(dictionary),
      number_(number),
      keep_(std::clamp(keep, 0, static_cast<int>(number.digits.size()))),
      size_(static_cast<int>(number.digits.size()) - keep_),
      space_(space),
      occurrences_(space.occurrences),
      first_at_(space.first_at),
      joint_first_(space.joint_first),
      joints_(space.joints),
      lead_(space.lead),
      after_word_(space.after_word),
      word_(space.word) {
  build();
}

}  // namespace

Spellings spell(const Dictionary& dictionary, const TypedNumber& number, std::size_t limit,
                int keep) {
  // Every spelling holds a word of three letters or more.
  const int digits = static_cast<int>(number.digits.size());
  if (digits - std::clamp(keep, 0, digits) < static_cast<int>(kMinWordLength)) return {};
  thread_local Speller::Space space;
  const Speller speller(dictionary, number, keep, space);
  Spellings result;
  result.total = speller.total();
  speller.best(limit, result.best);
  return result;
}

}  // namespace ks
