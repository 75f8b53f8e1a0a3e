// The plain search of every split (bench/plain_speller.hpp) as a whole process, beside
// `keypadspell --spell=- --jobs=1`: the shipped index read, its words put in a hash map by the
// digits they dial, then each line of standard input spelled and written as the program writes a
// batch's text ("input<TAB>spelling" a line, "input<TAB>" for a number without one), so that the
// two outputs can be compared byte for byte (bench/batch.sh).
//
//   bench_plain_batch [LIMIT] <numbers >spellings      (LIMIT: 20; 0 for all)
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/plain_speller.hpp"
#include "bench/shipped_index.hpp"
#include "engine/typed_number.hpp"

int main(int argc, char** argv) {
  const std::size_t limit = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  const ks::Dictionary d = ks::bench::shipped_index(KEYPADSPELL_WORD_LISTS);
  // Never destroyed: the process ends with it, as it would in any program of this kind.
  const ks::bench::PlainSpeller& plain = *new ks::bench::PlainSpeller(d);
  std::ios::sync_with_stdio(false);
  std::string line, out, error;
  while (std::getline(std::cin, line)) {
    const auto number = ks::parse_typed_number(line, error);
    const auto found = number ? plain.spell(*number, limit, ks::default_kept_digits(*number))
                              : std::vector<ks::Spelling>{};
    for (const ks::Spelling& s : found) out.append(line).append(1, '\t').append(s.text) += '\n';
    if (found.empty()) out.append(line) += "\t\n";
    if (out.size() > (1u << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
