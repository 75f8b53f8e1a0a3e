// Every seed of the fuzz corpus and every input that once found a fault, run through its
// target: a target aborts when the program breaks a promise, which fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets.hpp"

namespace {

namespace fs = std::filesystem;

class FuzzInputs : public ::testing::TestWithParam<ks::fuzz::Target> {};

TEST_P(FuzzInputs, SeedsAndRegressionsKeepEveryPromise) {
  const ks::fuzz::Target& target = GetParam();
  std::size_t inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(KEYPADSPELL_FUZZ_DIR) / kind / std::string(target.name);
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      std::ifstream in(file, std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0u) << "no seed for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(ks::fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
