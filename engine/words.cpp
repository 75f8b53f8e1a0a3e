#include "engine/words.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

}  // namespace ks
