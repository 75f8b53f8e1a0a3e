// Dictionary words: loading the word lists shipped with the program, vanity spellings beside a
// plain recursive search that tries every dictionary word at every place, and marking the words
// among a full classic (2187) and a full modern (16384) list of results.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/words.hpp"

namespace {

// What --spell reads: the words, the pairs and the exclusions, as the build made them.
const ks::Dictionary::Files kShipped{{KEYPADSPELL_WORD_LISTS "/words"},
                                     {KEYPADSPELL_WORD_LISTS "/pairs"},
                                     {KEYPADSPELL_WORD_LISTS "/exclude"}};

const ks::Dictionary& dictionary(const ks::Keypad& keypad) {
  static std::string error;
  static const ks::Dictionary classic = *ks::Dictionary::load(ks::ClassicKeypad, kShipped, error);
  static const ks::Dictionary modern = *ks::Dictionary::load(ks::ModernKeypad, kShipped, error);
  return &keypad == &ks::ModernKeypad ? modern : classic;
}

void load(benchmark::State& state, const ks::Keypad* keypad, ks::Dictionary::Files files) {
  std::string error;
  for (auto _ : state) {
    auto d = ks::Dictionary::load(*keypad, files, error);
    if (!d) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK_CAPTURE(load, modern_all, &ks::ModernKeypad, kShipped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, classic_all, &ks::ClassicKeypad, kShipped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load, modern_words_only, &ks::ModernKeypad,
                  ks::Dictionary::Files{kShipped.words, {}, {}})
    ->Unit(benchmark::kMillisecond);

void spell(benchmark::State& state, const char* typed) {
  const ks::Dictionary& d = dictionary(ks::ModernKeypad);
  std::string error;
  const ks::TypedNumber number = *ks::parse_typed_number(typed, error);
  for (auto _ : state) {
    ks::Spellings s = ks::spell(d, number, 20, ks::default_kept_digits(number));
    benchmark::DoNotOptimize(s.best.data());
  }
}
BENCHMARK_CAPTURE(spell, 4247288, "4247288")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spell, 1_800_724_6837, "1-800-724-6837")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spell, 15_digits, "234567892345678")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spell, 15_sevens, "777777777777777")->Unit(benchmark::kMicrosecond);

// The plain way: at every place, keep the digit or try every word of the list; gather every
// spelling, rank them all and keep the best 20.
struct PlainWord {
  std::string letters, digits;
};

void plain_search(const std::vector<PlainWord>& words, const std::string& number, std::size_t at,
                  std::string& text, int digits, int used,
                  std::vector<std::tuple<int, int, std::string>>& out) {
  if (at == number.size()) {
    if (used > 0) out.emplace_back(digits, used, text);
    return;
  }
  const std::size_t mark = text.size();
  if (!text.empty()) text += '-';
  text += number[at];
  plain_search(words, number, at + 1, text, digits + 1, used, out);
  text.resize(mark);
  for (const PlainWord& w : words) {
    if (number.compare(at, w.digits.size(), w.digits) != 0) continue;
    if (!text.empty()) text += '-';
    text += w.letters;
    plain_search(words, number, at + w.digits.size(), text, digits, used + 1, out);
    text.resize(mark);
  }
}

void plain_spell(benchmark::State& state, const char* number) {
  const ks::Dictionary& d = dictionary(ks::ModernKeypad);
  std::vector<PlainWord> words;
  for (const ks::Dictionary::Word& w : d.all()) {
    PlainWord p{std::string(d.letters(w)), {}};
    for (char c : p.letters) p.digits += ks::ModernKeypad.letter_digit(c);
    words.push_back(std::move(p));
  }
  std::string digits;
  for (const char* c = number; *c != '\0'; ++c)
    if (*c >= '0' && *c <= '9') digits += *c;
  for (auto _ : state) {
    std::vector<std::tuple<int, int, std::string>> out;
    std::string text;
    plain_search(words, digits, 0, text, 0, 0, out);
    std::sort(out.begin(), out.end());
    if (out.size() > 20) out.resize(20);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(plain_spell, 4247288, "4247288")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plain_spell, 1_800_724_6837, "1-800-724-6837")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plain_spell, 15_digits, "234567892345678")->Unit(benchmark::kMicrosecond);

void mark(benchmark::State& state, const ks::Keypad* keypad, const char* entry) {
  ks::ResultList list(keypad->ResultCapacity);
  ks::number_to_words(*keypad, ks::make_entry(entry), list);
  const ks::Dictionary& d = dictionary(*keypad);
  for (auto _ : state) {
    auto marks = ks::mark_words(d, list);
    benchmark::DoNotOptimize(marks.data());
  }
  state.counters["results"] = list.count;
}
BENCHMARK_CAPTURE(mark, classic_4247288, &ks::ClassicKeypad, "4247288")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mark, modern_7777777, &ks::ModernKeypad, "7777777")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mark, modern_2665687, &ks::ModernKeypad, "2665687")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
