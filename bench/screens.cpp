// Drawing the work screen into the framebuffer, headless: a page turn (refresh_page) and a full
// redraw (draw_work_screen, then refresh_page), on the 2187 results of 4247288. The headless
// clock is virtual, so the exploding opening's ticks cost nothing here but its drawing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <sstream>

#include "app/program.hpp"
#include "host/headless.hpp"

namespace {

struct WorkScreenOn4247288 {
  pc::HeadlessBackend backend{std::vector<pc::ScriptEvent>{}};
  pc::Machine machine{backend};
  std::ostringstream out;
  ks::Program program{machine, out};

  WorkScreenOn4247288() {
    program.start_up();
    ks::Session& s = program.session;
    s.ConversionMode = ks::Mode::NumberToWords;
    std::memcpy(program.engine.EntryFieldText.data() + 18, "4247288", 7);
    program.engine.set_entry("4247288");
    program.engine.number_to_words();
    s.pages.start(program.engine.results.count);
    program.work_screen.draw_work_screen();
    program.work_screen.refresh_page();
  }
};

void page_turn(benchmark::State& state) {
  WorkScreenOn4247288 w;
  ks::Session& s = w.program.session;
  for (auto _ : state) {
    // Between pages 1 and 2: always a full page of 84 results.
    s.pages.CurrentPage = static_cast<std::int16_t>(3 - s.pages.CurrentPage);
    w.program.work_screen.refresh_page();
    benchmark::DoNotOptimize(w.machine.display.pixels().data());
  }
}
BENCHMARK(page_turn)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void full_redraw(benchmark::State& state) {
  WorkScreenOn4247288 w;
  ks::WorkScreen& work = w.program.work_screen;
  for (auto _ : state) {
    work.close_work_windows();
    work.draw_work_screen();
    work.refresh_page();
    benchmark::DoNotOptimize(w.machine.display.pixels().data());
  }
}
BENCHMARK(full_redraw)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
