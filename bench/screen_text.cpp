// Reading a whole screen back as text, as every shot of a headless run does: both grids of a
// screen full of 8 x 14 text in two colours, with the 8 x 8 and 8 x 14 sets registered.
#include <benchmark/benchmark.h>

#include "pc/screen_text.hpp"
#include "tests/pc/test_font.hpp"

namespace {

struct Screen {
  std::vector<std::uint8_t> font14 = pc_test::random_font(14, 14);
  std::vector<std::uint8_t> font8 = pc_test::random_font(8, 8);
  pc::ScreenReader reader;
  pc::Display display;

  explicit Screen(bool full) {
    reader.add_glyphs(14, font14);
    reader.add_glyphs(8, font8);
    display.fill(0, 0, pc::kScreenWidth, pc::kScreenHeight, 1);
    // A work screen is mostly blank; `full` writes a glyph in every cell, the worst case.
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        if (!full && (row % 3 != 0 || column > 60)) continue;
        const int code = (row * 80 + column) % 256;
        pc_test::draw_glyph(display, font14, 14, code, column, row, row % 2 ? 15 : 0,
                            row % 2 ? 1 : 7);
      }
    }
  }
};

void read_screen(benchmark::State& state) {
  const Screen screen(state.range(0) != 0);
  for (auto _ : state) {
    std::string text = screen.reader.read(screen.display);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(read_screen)->Arg(0)->Arg(1)->ArgNames({"full"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
