// What the frame profiler costs: one timed scope, and an engine frame with the
// profiler off (0), timing every frame (1) and at its default of one frame in 8.
#include <benchmark/benchmark.h>

#include "engine/core/profiler.h"
#include "engine/scene/engine.h"

namespace {

void Configure(int64_t period) {
  engine::profile::SetEnabled(period != 0);
  engine::profile::SetSamplePeriod(int(period ? period : 1));
}

void OneScope(benchmark::State& state) {
  Configure(state.range(0));
  for (auto _ : state) {
    RS_PROFILE_SCOPE("bench scope");
    benchmark::ClobberMemory();
  }
  engine::profile::EndFrame();
  Configure(8);
}
BENCHMARK(OneScope)->Name("Profiler/Scope")->Arg(1)->Arg(0);

// An empty engine's frame: the loop, six hooks and the 19 scopes around them.
void EmptyFrame(benchmark::State& state) {
  Configure(state.range(0));
  engine::Engine e;
  for (int i = 0; i < 6; ++i) e.AddPhaseHook(engine::Phase(i), 0, [](float) {});
  for (auto _ : state) e.Step(1.0f / 60.0f);
  Configure(8);
}
BENCHMARK(EmptyFrame)->Name("Profiler/EmptyEngineFrame")->Arg(0)->Arg(1)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
