// The conversions side by side with a plain implementation (a recursive product into
// std::vector<std::string>, std::sort and std::unique) and with a memcpy of as many bytes as the
// results fill. After the usual report, a table gives every input's three times and the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace {

using ks::Keypad;

struct Input {
  const char* label;
  const Keypad* keypad;
  const char* entry;
  bool words;  // number to words; false: word to number
};

const Input kInputs[] = {
    {"4247288", &ks::ClassicKeypad, "4247288", true},
    {"7777777", &ks::ClassicKeypad, "7777777", true},
    {"1234567", &ks::ClassicKeypad, "1234567", true},
    {"1010101", &ks::ClassicKeypad, "1010101", true},
    {"42", &ks::ClassicKeypad, "42", true},
    {"seven blanks", &ks::ClassicKeypad, "       ", true},
    {"7777777 modern", &ks::ModernKeypad, "7777777", true},
    {"9999999 modern", &ks::ModernKeypad, "9999999", true},
    {"HAIRCUT to number", &ks::ClassicKeypad, "HAIRCUT", false},
};

void ours(benchmark::State& state, const Input& in) {
  ks::ResultList list(in.keypad->ResultCapacity);
  const ks::Entry entry = ks::make_entry(in.entry);
  for (auto _ : state) {
    if (in.words)
      ks::number_to_words(*in.keypad, entry, list);
    else
      ks::word_to_number(*in.keypad, entry, list);
    benchmark::DoNotOptimize(list.count);
    benchmark::ClobberMemory();
  }
}

void product(const Keypad& keypad, const std::string& entry, std::size_t p, std::string& word,
             std::vector<std::string>& out) {
  if (p == entry.size()) {
    out.push_back(word);
    return;
  }
  const std::string_view letters = keypad.letters(entry[p]);
  if (letters.empty()) {
    word.push_back(entry[p]);
    product(keypad, entry, p + 1, word, out);
    word.pop_back();
    return;
  }
  for (char c : letters) {
    word.push_back(c);
    product(keypad, entry, p + 1, word, out);
    word.pop_back();
  }
}

void plain(benchmark::State& state, const Input& in) {
  const std::string entry = ks::make_entry(in.entry).data();
  for (auto _ : state) {
    std::vector<std::string> words;
    if (in.words) {
      std::string word;
      product(*in.keypad, entry, 0, word, words);
      std::sort(words.begin(), words.end());
      words.erase(std::unique(words.begin(), words.end()), words.end());
    } else {
      std::string number = entry;
      for (char& c : number)
        if (c >= 'A' && c <= 'Z') c = in.keypad->letter_digit(c);
      words.push_back(std::move(number));
    }
    benchmark::DoNotOptimize(words.data());
    benchmark::ClobberMemory();
  }
}

void copy(benchmark::State& state, const Input& in) {
  ks::ResultList list(in.keypad->ResultCapacity);
  if (in.words)
    ks::number_to_words(*in.keypad, ks::make_entry(in.entry), list);
  else
    ks::word_to_number(*in.keypad, ks::make_entry(in.entry), list);
  std::size_t bytes = static_cast<std::size_t>(list.count) * ks::SlotSize;
  std::vector<char> from(bytes, 'A'), to(bytes);
  benchmark::DoNotOptimize(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// Prints the usual lines and keeps each run's time per iteration for the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-18s %12s %12s %12s %10s %12s\n", "input", "ours ns", "plain ns", "memcpy ns",
                "plain/ours", "ours/memcpy");
    for (const Input& in : kInputs) {
      const double o = times_["ours/" + std::string(in.label)];
      const double p = times_["plain/" + std::string(in.label)];
      const double m = times_["memcpy/" + std::string(in.label)];
      std::printf("%-18s %12.1f %12.1f %12.1f %10.1f %12.1f\n", in.label, o, p, m, p / o, o / m);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Input& in : kInputs) {
    const std::string label = in.label;
    benchmark::RegisterBenchmark(("ours/" + label).c_str(), ours, in);
    benchmark::RegisterBenchmark(("plain/" + label).c_str(), plain, in);
    benchmark::RegisterBenchmark(("memcpy/" + label).c_str(), copy, in);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
