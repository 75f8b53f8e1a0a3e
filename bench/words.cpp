// Dictionary words: loading the word lists shipped with the program, vanity spellings beside the
// plain search of every split (per number, at every length), and marking the words among a full
// classic (2187) and a full modern (16384) list of results.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/plain_speller.hpp"
#include "bench/shipped_index.hpp"
#include "engine/speller.hpp"
#include "engine/typed_number.hpp"
#include "engine/words.hpp"

namespace {

// Every allocation of the program, counted so that the benchmarks can say how many a number
// takes. The one global of the program: operator new has no object to keep it in.
std::atomic<std::uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// What the replaced operator new gave is malloc's, which gcc cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// The text lists: the words, the pairs and the exclusions, as the build made them.
const ks::Dictionary::Files kShipped{{KEYPADSPELL_WORD_LISTS "/words"},
                                     {KEYPADSPELL_WORD_LISTS "/pairs"},
                                     {KEYPADSPELL_WORD_LISTS "/exclude"}};

// What --spell maps: the index of them that the build made, with the language model's costs.
const ks::Dictionary& dictionary(const ks::Keypad& keypad) {
  static const ks::Dictionary classic =
      ks::bench::shipped_index(KEYPADSPELL_WORD_LISTS, ks::ClassicKeypad);
  static const ks::Dictionary modern =
      ks::bench::shipped_index(KEYPADSPELL_WORD_LISTS, ks::ModernKeypad);
  return &keypad == &ks::ModernKeypad ? modern : classic;
}

// The model's share of a spelling's time: the same words with the model's costs of each word but
// none of its links between two (what the pairs' costs take: their look-ups), and the text lists
// alone, priced by their counts, as before the model.
const ks::Dictionary& without_links() {
  static const ks::Dictionary d = [] {
    const ks::Dictionary& shipped = dictionary(ks::ModernKeypad);
    ks::Dictionary::Model words_only;
    for (const ks::Dictionary::Word& w : shipped.all())
      words_only.words[std::string(shipped.letters(w))] = {w.opening, w.following, w.closing,
                                                           w.backoff, w.common};
    std::string error;
    std::optional<ks::Dictionary> lists = ks::Dictionary::load(ks::ModernKeypad, kShipped, error);
    if (!lists) throw std::runtime_error(error);
    lists->apply(words_only);
    return std::move(*lists);
  }();
  return d;
}
const ks::Dictionary& lists_only() {
  static const ks::Dictionary d = [] {
    std::string error;
    std::optional<ks::Dictionary> lists = ks::Dictionary::load(ks::ModernKeypad, kShipped, error);
    if (!lists) throw std::runtime_error(error);
    return std::move(*lists);
  }();
  return d;
}
using Words = const ks::Dictionary& (*)();
const ks::Dictionary& with_model() {
  return dictionary(ks::ModernKeypad);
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

// Numbers of every length, as they come: random digits, a 0 or 1 among them now and then. As many
// as a batch brings before the same come again: a few dozen would be learnt by the processor's
// branch predictors and kept whole in its caches, as no real list of numbers is.
constexpr int kNumbers = 4096;
std::vector<ks::TypedNumber> numbers_of_length(int length) {
  std::mt19937 random(static_cast<unsigned>(length));
  std::vector<ks::TypedNumber> numbers;
  std::string error;
  for (int n = 0; n < kNumbers; ++n) {
    std::string digits;
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + random() % 10);
    numbers.push_back(*ks::parse_typed_number(digits, error));
  }
  return numbers;
}

// What the loop of a benchmark allocated, a number.
class CountedAllocations {
 public:
  explicit CountedAllocations(benchmark::State& state)
      : state_(state), before_(allocations.load(std::memory_order_relaxed)) {}
  ~CountedAllocations() {
    state_.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before_),
        benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  std::uint64_t before_;
};

// Per number, the speller against the plain search of every split (bench/plain_speller.hpp), with
// the default limit (20) and with every spelling (0), as a thread spells number after number into
// the same room (after one round of the numbers, it asks for none).
void spell_length(benchmark::State& state, Words words) {
  const ks::Dictionary& d = words();
  const auto numbers = numbers_of_length(static_cast<int>(state.range(0)));
  const std::size_t limit = static_cast<std::size_t>(state.range(1));
  ks::Spellings s;
  for (const ks::TypedNumber& number : numbers)
    ks::spell(d, number, limit, ks::default_kept_digits(number), s);
  std::size_t i = 0;
  const CountedAllocations counted(state);
  for (auto _ : state) {
    const ks::TypedNumber& number = numbers[i++ % numbers.size()];
    ks::spell(d, number, limit, ks::default_kept_digits(number), s);
    benchmark::DoNotOptimize(s.best.data());
  }
}
void plain_length(benchmark::State& state, Words words) {
  static std::map<Words, ks::bench::PlainSpeller> plains;
  const ks::bench::PlainSpeller& plain = plains.try_emplace(words, words()).first->second;
  const auto numbers = numbers_of_length(static_cast<int>(state.range(0)));
  const std::size_t limit = static_cast<std::size_t>(state.range(1));
  std::size_t i = 0;
  const CountedAllocations counted(state);
  for (auto _ : state) {
    const ks::TypedNumber& number = numbers[i++ % numbers.size()];
    auto s = plain.spell(number, limit, ks::default_kept_digits(number));
    benchmark::DoNotOptimize(s.data());
  }
}
// Every length with the model; the lengths of the figures without its links and without it.
BENCHMARK_CAPTURE(spell_length, model, with_model)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 15, 1), {20, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plain_length, model, with_model)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 15, 1), {20, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spell_length, no_links, without_links)
    ->ArgsProduct({{3, 5, 7, 10, 15}, {20}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plain_length, no_links, without_links)
    ->ArgsProduct({{3, 5, 7, 10, 15}, {20}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(spell_length, lists, lists_only)
    ->ArgsProduct({{3, 5, 7, 10, 15}, {20}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plain_length, lists, lists_only)
    ->ArgsProduct({{3, 5, 7, 10, 15}, {20}})
    ->Unit(benchmark::kMicrosecond);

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
