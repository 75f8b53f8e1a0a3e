// How long the toolkit takes to draw the work screen into the framebuffer, and how long the
// screen takes to read back as text.
#include <benchmark/benchmark.h>

#include "host/headless.hpp"
#include "tests/toolkit/work_screen.hpp"
#include "toolkit/toolkit.hpp"

namespace {

struct Bench {
  Bench() : backend({}), machine(backend), kit(machine), screen(kit) {
    tk::must(kit.set_video_mode(pc::kGraphicsMode));
  }
  pc::HeadlessBackend backend;
  pc::Machine machine;
  tk::Toolkit kit;
  tktest::WorkScreen screen;
};

// Frame window, icon, four buttons, box, field, results window (exploding, in 8 x 8 cells), the
// hint text, the form shown; then both windows closed.
void BM_WorkScreenOpenDrawClose(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.screen.draw();
    b.screen.close();
    benchmark::DoNotOptimize(b.machine.display.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WorkScreenOpenDrawClose)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ReadWholeScreenAsText(benchmark::State& state) {
  Bench b;
  b.screen.draw();
  for (auto _ : state) {
    std::string text = b.machine.screen_reader.read(b.machine.display);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ReadWholeScreenAsText)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
