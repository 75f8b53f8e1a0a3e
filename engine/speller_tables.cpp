/*
 * Works out, as a Speller is constructed, what its search then reads: the words that fit at each
 * place of the number, what may follow each and at what cost, and the count and cheapest cost of
 * the finishes from each state. The parts hand their results on through the tables of the Space,
 * so their order is fixed: words, then joints and readings, then finishes. The finishes are summed
 * from the last place back to the first, and the start's count is the total. They must count and
 * cost the same steps that steps() visits, since the search relies on the two agreeing.
 */
#include "engine/speller_search.hpp"

#include <algorithm>
#include <optional>

namespace ks::detail {
namespace {

// What the word `next` costs after a word with these followers and this back-off; a word that
// ends no joint follows any word plainly, with no search of the joints.
template <class Next>
std::optional<int> cost_following(const Dictionary& dictionary,
                                  const Dictionary::Followers& followers, int backoff,
                                  const Next& next) {
  // An empty result means that the two words may not stand together, which only the lookup of the
  // joint can tell.
  return next.ends_joint
             ? dictionary.cost_after(dictionary.joined(followers, next.id), backoff, next.following)
             : backoff + next.following;
}

}  // namespace

// Binds the table names to the vectors of `space` and fills them at once, so a second Speller on
// the same Space overwrites what the first one reads. With every digit kept there is no place left
// to spell, and the total stays 0.
Speller::Speller(const Dictionary& dictionary, const TypedNumber& number, int keep, Space& space)
    : dictionary_(dictionary),
      costs_(digit_costs(dictionary)),
      number_(number),
      keep_(std::clamp(keep, 0, static_cast<int>(number.digits.size()))),
      size_(static_cast<int>(number.digits.size()) - keep_),
      space_(space),
      occurrences_(space.occurrences),
      first_at_(space.first_at),
      joint_first_(space.joint_first),
      joints_(space.joints),
      digit_first_(space.digit_first),
      lead_(space.lead),
      after_word_(space.after_word),
      word_(space.word),
      digit_on_(space.digit_on),
      follow_(space.follow),
      read_(space.read),
      read_at_(space.read_at),
      read_joints_(space.read_joints) {
  build();
}

void Speller::build() {
  keep_digits();
  find_words();
  find_joints();
  find_readings();
  settle();
}

void Speller::keep_digits() {
  for (const std::string& g : number_.gaps)
    parentheses_ = parentheses_ || g.find_first_of("()") != std::string::npos;
  std::string& kept = space_.kept;
  kept.clear();
  for (int i = 0; i < keep_; ++i) {
    // Gap i stands before digit i, so the gap after the last kept digit is left out here: the
    // first step writes it, as gap(0).
    kept += number_.gaps[static_cast<std::size_t>(i)];
    kept += number_.digits[static_cast<std::size_t>(i)];
  }
}

void Speller::find_words() {
  const std::size_t places = static_cast<std::size_t>(size_) + 1;
  occurrences_.clear();
  // One entry beyond the places lets the words at p run from first_at_[p] to first_at_[p + 1] even
  // at the end place, where the two are equal and a word that ends the number finds none after it.
  first_at_.resize(places + 1);
  digit_first_.resize(places * 3);
  const std::string_view digits =
      std::string_view(number_.digits).substr(static_cast<std::size_t>(keep_));
  for (int p = 0; p < size_; ++p) {
    const std::size_t first = occurrences_.size();
    first_at_[static_cast<std::size_t>(p)] = static_cast<int>(first);
    words_at(p, digits.substr(static_cast<std::size_t>(p)));
    // Where no word starts, the three entries may be left from an earlier number. That does no
    // harm: the digit is then the one step, visited once whether it goes before the words or after
    // them.
    if (occurrences_.size() != first) order_digit_step(p);
  }
  first_at_[static_cast<std::size_t>(size_)] = static_cast<int>(occurrences_.size());
  first_at_[places] = static_cast<int>(occurrences_.size());
}

void Speller::words_at(int p, std::string_view rest) {
  const std::size_t first = occurrences_.size();
  dictionary_.each_dialling(rest, [&](std::size_t length, std::span<const Dictionary::Word> words) {
    for (const Dictionary::Word& w : words) add_occurrence(p + static_cast<int>(length), w);
  });
  // Those of one length are in byte order already; their prefixes order them but for two words
  // with the same eight letters.
  const auto before = [](const Occurrence& a, const Occurrence& b) {
    return Dictionary::before(a.prefix, a.letters, b.prefix, b.letters);
  };
  // An insertion sort that starts at `first`, so the words of earlier places stay where first_at_
  // says they are.
  for (std::size_t i = first + 1; i < occurrences_.size(); ++i)
    for (std::size_t j = i; j > first && before(occurrences_[j], occurrences_[j - 1]); --j)
      std::swap(occurrences_[j], occurrences_[j - 1]);
}

void Speller::order_digit_step(int p) {
  // The digit's step and the words' differ before a word's letters begin, or the digit's goes
  // on with a separator or a digit where the word's has a letter.
  const Token before[] = {keep_ > 0 ? Token::Kept : Token::None, Token::Digit, Token::Word};
  std::uint8_t* first_here = digit_first_.data() + static_cast<std::size_t>(p) * 3;
  if (gap(p).empty()) {
    // The digit alone after the start and "-" and the digit after a word, before a word's
    // letters; after the kept digits or a digit, the word's "-" first.
    first_here[0] = keep_ == 0;
    first_here[1] = false;
    first_here[2] = true;
    return;
  }
  std::string& by_digit = space_.by_digit;
  std::string& by_word = space_.by_word;
  const std::size_t room = std::max<std::size_t>(gap(p).size(), 3) + 1;
  by_digit.resize(room);
  by_word.resize(room);
  // Only place 0 is reached from the start, so at later places the first entry is neither set here
  // nor read.
  for (std::size_t a = p == 0 ? 0 : 1; a < 3; ++a) {
    const std::size_t d = join(by_digit.data(), gap(p), before[a], Token::Digit);
    by_digit[d] = digit(p);
    const std::size_t w = join(by_word.data(), gap(p), before[a], Token::Word);
    // Any letter would do, since digits sort before them all. With "." typed, after a digit, ".2"
    // sorts after "-A" and the words go first; with a space typed, " 2" sorts before "-A" and the
    // digit does.
    by_word[w] = 'A';
    first_here[a] =
        std::string_view(by_digit.data(), d + 1) < std::string_view(by_word.data(), w + 1);
  }
}

void Speller::find_joints() {
  joint_first_.resize(occurrences_.size());
  joints_.clear();
  for (std::size_t o = 0; o < occurrences_.size(); ++o) {
    joint_first_[o] = static_cast<int>(joints_.size());
    Occurrence& w = occurrences_[o];
    w.plain = true;
    const std::size_t end = static_cast<std::size_t>(w.end);
    if (first_at_[end] == first_at_[end + 1]) continue;
    const Dictionary::Followers followers = dictionary_.followers(w.id);
    if (followers.empty()) continue;  // plain
    for (int next = first_at_[end]; next < first_at_[end + 1]; ++next) {
      const Occurrence& v = occurrence(next);
      const std::optional<int> cost = cost_following(dictionary_, followers, w.backoff, v);
      // Excluded words get an entry too, because a joint is found by the following word's distance
      // from first_at_[end].
      joints_.push_back(cost ? *cost : kExcludedStep);
      // An excluded word has no cost to equal the sum, so it ends plainness as well. With a
      // back-off of 3 and a `following` of 5, a joint of 8 leaves the word plain and one of 6 does
      // not.
      w.plain = w.plain && cost == w.backoff + v.following;
    }
  }
}

void Speller::find_readings() {
  const std::size_t places = static_cast<std::size_t>(size_) + 1;
  read_at_.assign(places, 0);
  read_joints_.resize(occurrences_.size());
  // Where one of these is null, its digit is not marked in read_at_ and its reading_ entry is not
  // filled, so read() may be used only where reads() holds.
  const Dictionary::Word* read_words[2] = {dictionary_.reading('2'), dictionary_.reading('4')};
  for (std::size_t r = 0; r < 2; ++r)
    if (read_words[r] != nullptr) {
      const Dictionary::Word& w = *read_words[r];
      // One entry serves every place, so its end is a mere 0. The text keeps the digit, and FOR
      // does not count as a word of three letters.
      reading_[r] = {0,     dictionary_.id(w), w.opening, w.following, w.closing, w.backoff, false,
                     false, w.ends_joint,      w.prefix,  {}};
    }
  for (int p = 0; p < size_; ++p) {
    const char d = digit(p);
    if ((d != '2' && d != '4') || read_words[d == '2' ? 0 : 1] == nullptr) continue;
    read_at_[static_cast<std::size_t>(p)] = 1;
    const std::size_t next = static_cast<std::size_t>(p) + 1;
    const Dictionary::Followers followers = dictionary_.followers(read(p).id);
    const Occurrence& r = read(p);
    for (int n = first_at_[next]; n < first_at_[next + 1]; ++n) {
      const Occurrence& v = occurrence(n);
      const std::optional<int> cost = cost_following(dictionary_, followers, r.backoff, v);
      // The following word alone is index enough, as a single digit stands before its place.
      // Entries of words that follow no such digit may be old ones, and are not read.
      read_joints_[static_cast<std::size_t>(n)] = cost ? *cost : kExcludedStep;
    }
  }
}

void Speller::settle() {
  const std::size_t places = static_cast<std::size_t>(size_) + 1;
  lead_.assign(places, {});
  after_word_.assign(places * 2, {});
  digit_on_.assign(places * 2, {});
  follow_.assign(places * 2, {});
  word_.assign(occurrences_.size() * 2, {});
  read_.assign(places * 2, {});
  constexpr Finish done{1, 0};
  // The last entries are those of the end place with a long word seen. Without one, the counts
  // there stay 0, as they do in lead_, so digits alone or short words alone make no spelling.
  after_word_[places * 2 - 1] = digit_on_[places * 2 - 1] = done;
  settle_read(places - 1);
  for (std::size_t at = places - 1; at-- > 0;) {
    // The order within a place matters: settle_digit takes the sums over the words, and
    // settle_read needs the word_ and digit_on_ entries of this same place.
    const WordsFrom words = settle_words(at);
    settle_digit(at, words);
    settle_read(at);
    if (at == 0) settle_start(words);
  }
}

void Speller::settle_read(std::size_t at) {
  if (at == 0 || !reads(static_cast<int>(at) - 1)) return;
  const std::size_t places = static_cast<std::size_t>(size_) + 1;
  const Occurrence& r = read(static_cast<int>(at) - 1);
  for (const std::size_t long_seen : {0, 1}) {
    Finish& f = read_[at * 2 + long_seen];
    // The start has already charged for the reading, so it is given back. With digit 3, run 4,
    // read 1 and opening 2, unread() is 4, and 3 + 3 + 4 makes 10, the price of a run of two
    // digits.
    if (at == 1 && at < places - 1) {
      if (long_seen == 0) add(f, costs_.digit + unread(), lead_[2]);
    } else {
      // digit_on_ covers both the end of the number and a digit kept as such, so two readings
      // never stand side by side.
      add(f, r.closing, digit_on_[at * 2 + long_seen]);
    }
    for (int n = first_at_[at]; n < first_at_[at + 1]; ++n) {
      const int step = read_joints_[static_cast<std::size_t>(n)];
      if (step != kExcludedStep)
        add(f, step,
            word_[static_cast<std::size_t>(n) * 2 + (long_seen | occurrence(n).long_word)]);
    }
  }
}

Speller::WordsFrom Speller::settle_words(std::size_t at) {
  WordsFrom words;
  for (int o = first_at_[at]; o < first_at_[at + 1]; ++o) {
    settle_word(o);
    const Occurrence& w = occurrence(o);
    for (const std::size_t long_seen : {0, 1}) {
      const Finish& rest = word_[static_cast<std::size_t>(o) * 2 + (long_seen | w.long_word)];
      // Summed without what the step before adds, which is the same for all the words: costs of 5
      // and 7 with 2 added later still have 7 as their cheapest. One pass over the words thus
      // serves several states.
      add(words.opening[long_seen], w.opening, rest);
      add(words.following[long_seen], w.following, rest);
    }
  }
  return words;
}

void Speller::settle_word(int o) {
  const std::size_t places = static_cast<std::size_t>(size_) + 1;
  const Occurrence& w = occurrence(o);
  const std::size_t end = static_cast<std::size_t>(w.end);
  // After a word of three letters or more, a word of three letters or more has been seen.
  for (std::size_t long_seen = w.long_word; long_seen < 2; ++long_seen) {
    Finish& f = word_[static_cast<std::size_t>(o) * 2 + long_seen];
    // A digit that can be read is counted only as read here, else the same text would be counted
    // twice. The cost must match read_step().
    if (end < places - 1 && reads(w.end))
      add(f, costs_.read + w.backoff + read(w.end).following, read_[end * 2 + 2 + long_seen]);
    else
      add(f, w.closing, digit_on_[end * 2 + long_seen]);
    if (w.plain) {
      add(f, w.backoff, follow_[end * 2 + long_seen]);
      continue;
    }
    const int* joints = joints_.data() + joint_first_[static_cast<std::size_t>(o)];
    for (int next = first_at_[end]; next < first_at_[end + 1]; ++next) {
      const int step = joints[next - first_at_[end]];
      if (step == kExcludedStep) continue;
      add(f, step,
          word_[static_cast<std::size_t>(next) * 2 + (long_seen | occurrence(next).long_word)]);
    }
  }
}

void Speller::settle_digit(std::size_t at, const WordsFrom& words) {
  add(lead_[at], costs_.digit, lead_[at + 1]);
  // At a typed separator, the group's cost replaces that of its digits. With digit 3, run 4 and
  // group 5, three digits cost 13 and the extra is -8, which leaves 5.
  add(lead_[at], opening_extra(Kind::Lead, static_cast<int>(at)), words.opening[0]);
  for (const std::size_t long_seen : {0, 1}) {
    const Finish& digit_next = after_word_[at * 2 + 2 + long_seen];
    add(after_word_[at * 2 + long_seen], costs_.digit, digit_next);
    add(after_word_[at * 2 + long_seen], costs_.inner, words.opening[long_seen]);
    // Here the digit begins a run after a word and pays for it; in after_word_ the run has been
    // paid for.
    add(digit_on_[at * 2 + long_seen], costs_.digit + costs_.run, digit_next);
    follow_[at * 2 + long_seen] = words.following[long_seen];
  }
}

void Speller::settle_start(const WordsFrom& words) {
  start_ = {};
  // Read_[2] also holds the spellings that keep this digit in a run, so adding lead_[1] as well
  // would count them twice.
  if (reads(0))
    add(start_, costs_.read + read(0).opening, read_[2]);
  else
    add(start_, costs_.digit + costs_.run, lead_[1]);
  add(start_, 0, words.opening[0]);
}

}  // namespace ks::detail
