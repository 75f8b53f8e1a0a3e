// The software present's drawing: a frame scaled into 32-bit window pixels on the processor, as
// a whole window and as the part a page key changes (the results window).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "host/sharp_scale.hpp"
#include "host/window_geometry.hpp"

namespace {

void draw(benchmark::State& state, pc::PixelSize size, pc::ScreenArea changed) {
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(pc::kScreenWidth) * pc::kScreenHeight);
  // Like a screen of text: a background, and in each 14-row line of cells some rows of glyph
  // pixels.
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      const bool ink = y % 14 >= 2 && y % 14 < 11 && (x * 5 + y * 3) % 7 < 3;
      frame[static_cast<std::size_t>(y * pc::kScreenWidth + x)] = ink ? 15 : 1;
    }
  }
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = 0x01020304u * static_cast<unsigned>(i);
  const pc::PixelRect whole{0, 0, size.width, size.height};
  const pc::PixelSize k = pc::prescale_factors(whole);
  const auto columns = pc::sharp_taps(size.width, pc::kScreenWidth, k.width);
  const auto rows = pc::sharp_taps(size.height, pc::kScreenHeight, k.height);
  const pc::PixelRect area = pc::output_area(columns, rows, changed);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width) * size.height);
  for (auto _ : state) {
    pc::draw_sharp(frame.data(), palette, columns, rows, area, out.data(), size.width);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * area.width * area.height);
}

void WholeWindow4x3(benchmark::State& state) {
  draw(state, {1280, 960}, {0, 0, 640, 350});
}
void PageKey4x3(benchmark::State& state) {
  draw(state, {1280, 960}, {56, 88, 447, 311});
}
void PageKeySquare(benchmark::State& state) {
  draw(state, {1280, 700}, {56, 88, 447, 311});
}
void ChangedArea(benchmark::State& state) {
  std::vector<std::uint8_t> a(static_cast<std::size_t>(pc::kScreenWidth) * pc::kScreenHeight);
  std::vector<std::uint8_t> b = a;
  b[200 * pc::kScreenWidth + 300] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(pc::changed_area(a.data(), b.data()));
}
BENCHMARK(WholeWindow4x3);
BENCHMARK(PageKey4x3);
BENCHMARK(PageKeySquare);
BENCHMARK(ChangedArea);

}  // namespace

BENCHMARK_MAIN();
