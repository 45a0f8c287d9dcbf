// 10,000 routines waiting for the next frame, all resumed in one pass.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/routines/routine.h"

namespace {

using namespace engine;

// Counts before it waits, so the counter moves once per resume. The loop has no exit: the number
// of waiting routines stays at n for the whole run.
Routine Ticker(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

Routine Sleeper(int* counter) {
  for (;;) {
    ++*counter;
    co_await WaitForSeconds{0.5f};
  }
}

template <Routine (*Make)(int*)>
void ResumeAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RoutineRunner runner;
  int counter = 0;
  // Both kinds share this loop; the routine function comes in as a template argument.
  for (int i = 0; i < n; ++i) runner.Start(Make(&counter));
  uint64_t frame = 0;
  double t = 0;
  // Warm up, then count allocations in steady state only.
  for (int i = 0; i < 3; ++i) {
    t += 0.5;
    // The clock jumps 0.5 a pass to match the 0.5f wait in Sleeper, so a sleeper comes due on the
    // next pass. 0.5 is exact in binary, so the sums 0.5, 1.0, 1.5 do not drift away from the due
    // times.
    runner.SetClock(t, t, ++frame);
    runner.ResumeFrame();
  }
  uint64_t allocs = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    t += 0.5;
    runner.SetClock(t, t, ++frame);
    runner.ResumeFrame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocs) / double(frames);
  state.counters["resumed_per_frame"] = double(n);
  benchmark::DoNotOptimize(counter);
}

BENCHMARK(ResumeAll<Ticker>)->Name("Routines/NextFrame")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResumeAll<Sleeper>)->Name("Routines/WaitForSeconds")->Arg(10000)->Unit(benchmark::kMillisecond);

void StartAndFinish(benchmark::State& state) {
  RoutineRunner runner;
  int counter = 0;
  // The counter is a parameter, not a capture: a coroutine frame holds copies of its parameters,
  // while captures stay behind in the lambda object.
  auto once = [](int* c) -> Routine {
    ++*c;
    co_return;
  };
  for (int i = 0; i < 100; ++i) runner.Start(once(&counter));  // fills the frame pool
  uint64_t allocs = bench::AllocationCount();
  uint64_t runs = 0;
  for (auto _ : state) {
    runner.Start(once(&counter));
    ++runs;
  }
  state.counters["allocs_per_start"] = double(bench::AllocationCount() - allocs) / double(runs);
}
BENCHMARK(StartAndFinish)->Name("Routines/StartAndFinish");

}  // namespace

BENCHMARK_MAIN();
