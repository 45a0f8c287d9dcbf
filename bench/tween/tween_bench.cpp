// 10,000 running tweens advanced in one frame, by kind, and a pool that keeps
// finishing and restarting tweens; allocations are counted in steady state only.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// The order matters: Make turns i % 4 into one of the first four kinds, so kMixed has to stay
// behind them.
enum Kind { kFloat, kMove, kRotate, kJump, kMixed };
constexpr float kDt = 1.f / 60.f;

Tween Make(TweenManager& tweens, Kind kind, Node* node, float* value, int i) {
  const float f = static_cast<float>(i);
  // Mixed takes the kinds in turn: tween 5 gives 5 % 4 = 1, a move.
  switch (kind == kMixed ? Kind(i % 4) : kind) {
    // A duration of 1e6 at kDt a step takes 60 million updates to run out, so the tweens stay
    // alive and the load per frame stays level.
    case kFloat: return tweens.Float([value](float v) { *value = v; }, 0.f, f, 1e6f);
    case kMove: return tweens.MoveTo(node, {f, 1, -f}, 1e6f).SetEase(Ease::InOutCubic);
    case kRotate: return tweens.RotateTo(node, EulerDegrees({0, f, 10}), 1e6f);
    default: return tweens.JumpTo(node, {f, 0, 5}, 2.f, 3, 1e6f).SetEase(Ease::OutBounce);
  }
}

// Steps the manager alone, so the figure is the tweens' cost.
template <Kind K>
void Advance(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("bench");
  TweenManager& tweens = Tweens(engine);
  // Sized once, before any tween starts: the float tweens write through pointers to these
  // elements, and a later resize could move them.
  std::vector<float> values(n);
  int updates = 0;
  for (int i = 0; i < n; ++i) {
    Node* node = scene->CreateNode("n");
    Tween t = Make(tweens, K, node, &values[i], i);
    // Half of the tweens carry an update callback, so the figure includes the cost of calling one.
    if (i % 2 == 0) t.OnUpdate([&updates] { ++updates; });
  }
  // Three updates run before the first count is read, which keeps the setup's allocations and
  // those of the first frames out of the result.
  for (int i = 0; i < 3; ++i) tweens.Update(kDt, kDt);
  uint64_t allocs = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    tweens.Update(kDt, kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocs) / double(frames);
  // Read after the loop, so a tween that ended during the run would show as a number below n.
  state.counters["tweens"] = double(tweens.ActiveCount());
  benchmark::DoNotOptimize(values.data());
  benchmark::DoNotOptimize(updates);
}

BENCHMARK(Advance<kFloat>)->Name("Tweens/Float")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Advance<kMove>)->Name("Tweens/Move")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Advance<kRotate>)->Name("Tweens/Rotate")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Advance<kJump>)->Name("Tweens/Jump")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Advance<kMixed>)->Name("Tweens/Mixed")->Arg(10000)->Unit(benchmark::kMillisecond);

// A whole engine frame with 10,000 mixed tweens, through the tween phase hook.
void EngineFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("bench");
  TweenManager& tweens = Tweens(engine);
  std::vector<float> values(n);
  // Tweens are made as in Advance, but without update callbacks; the engine step below then drives
  // them instead of a direct call to the manager.
  for (int i = 0; i < n; ++i) Make(tweens, kMixed, scene->CreateNode("n"), &values[i], i);
  engine.StepFrames(3, kDt);
  uint64_t allocs = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    engine.Step(kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocs) / double(frames);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(EngineFrame)->Name("Tweens/EngineFrame")->Arg(10000)->Unit(benchmark::kMillisecond);

// 10,000 short tweens that restart themselves on completion: about 600 finish and
// start again each frame, all from the pool.
void Churn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  TweenManager& tweens = Tweens(engine);
  std::vector<float> values(n);
  // Callback that starts the next tween on the same value and hands itself on as that tween's
  // callback, so a chain goes on for the whole run. It holds plain pointers, so the manager and
  // the values must stay where they are.
  struct Restart {
    TweenManager* tweens;
    float* value;
    void operator()() const {
      tweens->Float([v = value](float x) { *v = x; }, 0.f, 1.f, 0.25f).OnComplete(*this);
    }
  };
  // First durations are spread from 0 up to 0.25, so that completions fall on different frames:
  // tween 0 ends at once, tween 5,000 after 0.125 seconds. With equal durations they would finish
  // together, and the load would come in bursts.
  for (int i = 0; i < n; ++i)
    tweens.Float([v = &values[i]](float x) { *v = x; }, 0.f, 1.f, 0.25f * float(i) / float(n))
        .OnComplete(Restart{&tweens, &values[i]});
  // Sixty steps make one second, about four lives of a 0.25 second tween, so the chains have
  // restarted themselves several times before counting starts.
  for (int i = 0; i < 60; ++i) tweens.Update(kDt, kDt);
  uint64_t allocs = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    tweens.Update(kDt, kDt);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocs) / double(frames);
  state.counters["tweens"] = double(tweens.ActiveCount());
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(Churn)->Name("Tweens/Churn")->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
