// The conversions, beside a plain implementation with std::string, std::sort and std::unique.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/keypad.hpp"

namespace {

struct Engine {
  Engine() {
    keypad.obtain_buffers(memory);
    keypad.obtain_results(memory);
  }
  pc::Memory memory;
  ks::Keypad keypad;
};

void number_to_words(benchmark::State& state, const char* entry) {
  Engine e;
  e.keypad.set_entry(entry);
  for (auto _ : state) {
    e.keypad.number_to_words();
    benchmark::DoNotOptimize(e.keypad.results.count);
  }
}
BENCHMARK_CAPTURE(number_to_words, distinct_4247288, "4247288");
BENCHMARK_CAPTURE(number_to_words, repeats_2345670, "2345670");

void word_to_number(benchmark::State& state) {
  Engine e;
  e.keypad.set_entry("HAIRCUT");
  for (auto _ : state) {
    e.keypad.word_to_number();
    benchmark::DoNotOptimize(e.keypad.results.slot(1)[0]);
  }
}
BENCHMARK(word_to_number);

std::vector<std::string> plain_number_to_words(const std::string& entry) {
  std::vector<std::string> words = {""};
  for (char c : entry) {
    std::vector<std::string> next;
    next.reserve(words.size() * 3);
    for (const std::string& w : words)
      for (int r = 0; r < 3; ++r)
        next.push_back(w + (c >= '0' && c <= '9' ? ks::digit_letter(r, c) : c));
    words = std::move(next);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

void plain_reference(benchmark::State& state, const char* entry) {
  for (auto _ : state) {
    auto words = plain_number_to_words(entry);
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK_CAPTURE(plain_reference, distinct_4247288, "4247288");
BENCHMARK_CAPTURE(plain_reference, repeats_2345670, "2345670");

}  // namespace

BENCHMARK_MAIN();
