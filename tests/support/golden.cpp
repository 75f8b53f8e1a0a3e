#include "tests/support/golden.hpp"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/png.hpp"

namespace ks::testing {

::testing::AssertionResult matches_golden(const pc::Display& display, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(KEYPADSPELL_GOLDEN_DIR) / (name + ".png");
  const char* update = std::getenv("KEYPADSPELL_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    if (!pc::write_png(display, golden.string()))
      return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }

  std::vector<std::uint8_t> actual(pc::kScreenWidth * pc::kScreenHeight * 3);
  display.compose_rgb(actual.data());
  int width = 0, height = 0;
  std::vector<std::uint8_t> expected;
  const bool readable = pc::read_png(golden.string(), width, height, expected);

  std::size_t differing = 0;
  int first_x = -1, first_y = -1;
  if (readable && width == pc::kScreenWidth && height == pc::kScreenHeight) {
    for (std::size_t i = 0; i < actual.size(); i += 3) {
      if (actual[i] != expected[i] || actual[i + 1] != expected[i + 1] ||
          actual[i + 2] != expected[i + 2]) {
        if (differing++ == 0) {
          first_x = static_cast<int>((i / 3) % pc::kScreenWidth);
          first_y = static_cast<int>((i / 3) / pc::kScreenWidth);
        }
      }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  const fs::path actual_path = fs::path(KEYPADSPELL_ACTUAL_DIR) / (name + ".png");
  fs::create_directories(actual_path.parent_path());
  pc::write_png(display, actual_path.string());
  auto failure = ::testing::AssertionFailure();
  if (!readable)
    return failure << "no readable golden " << golden << "; the shot is in " << actual_path;
  return failure << differing << " pixels differ from " << golden << " (first at " << first_x
                 << ", " << first_y << "); the shot is in " << actual_path;
}

::testing::AssertionResult matches_golden(const pc::Shot& shot, const std::string& name) {
  pc::Display display;
  display.pixels() = shot.pixels;
  display.set_cursor(shot.cursor);
  return matches_golden(display, name);
}

}  // namespace ks::testing
