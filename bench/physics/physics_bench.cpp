// A level-sized world: 300 static colliders (floor tiles, walls, crates) and
// 100 dynamic bodies dropped onto them. Goals: a step under 0.3 ms, 1,000 ray
// casts under 0.5 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

struct Level {
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("bench");
  PhysicsWorld& world = GetPhysicsWorld(engine);
  std::vector<Rigidbody*> bodies;
  Random rng{7};

  Level() {
    // 15 x 15 floor tiles, 40 walls, 35 crates: 300 static colliders.
    for (int x = 0; x < 15; ++x)
      for (int z = 0; z < 15; ++z) Static({x * 2.0f - 14, -0.5f, z * 2.0f - 14}, {2, 1, 2});
    for (int i = 0; i < 40; ++i) Static({rng.Range(-14.0f, 14.0f), 1, rng.Range(-14.0f, 14.0f)}, {0.3f, 2, 3});
    for (int i = 0; i < 35; ++i) Static({rng.Range(-14.0f, 14.0f), 0.5f, rng.Range(-14.0f, 14.0f)}, Vec3(1));
    for (int i = 0; i < 100; ++i) {
      Node* n = scene->CreateNode("body");
      if (i % 2) n->AddComponent<SphereCollider>()->radius = 0.3f;
      else n->AddComponent<BoxCollider>()->size = Vec3(0.6f);
      bodies.push_back(n->AddComponent<Rigidbody>());
    }
    Drop();
  }
  void Static(Vec3 p, Vec3 size) {
    Node* n = scene->CreateNode("static");
    n->SetPosition(p);
    n->AddComponent<BoxCollider>()->size = size;
  }
  // Bodies rain onto the level: over all of it, or onto one pile in its middle.
  void Drop(float spread = 12) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->GetNode()->SetPosition(
          {rng.Range(-spread, spread), 1 + float(i % 10) * 0.8f, rng.Range(-spread, spread)});
      bodies[i]->velocity = Vec3(0);
    }
  }
};

// Arg: half width of the drop area; 12 spreads the bodies over the level, 4 piles them up.
void BM_StepWith100BodiesAnd300Statics(benchmark::State& state) {
  Level level;
  float spread = float(state.range(0));
  for (int i = 0; i < 30; ++i) level.world.Simulate(0.02f);  // warm the pools
  uint64_t allocs = bench::AllocationCount();
  int64_t steps = 0;
  for (auto _ : state) {
    // 150 steps (3 s) from each drop: falling, piling and settling, before they sleep.
    if (steps % 150 == 0) {
      state.PauseTiming();
      level.Drop(spread);
      state.ResumeTiming();
    }
    level.world.Simulate(0.02f);
    ++steps;
  }
  state.counters["allocs/step"] = double(bench::AllocationCount() - allocs) / double(steps);
}
BENCHMARK(BM_StepWith100BodiesAnd300Statics)->Arg(12)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_1000RayCasts(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 100; ++i) level.world.Simulate(0.02f);
  std::vector<Ray> rays;
  for (int i = 0; i < 1000; ++i) {
    Vec3 from{level.rng.Range(-14.0f, 14.0f), 1.7f, level.rng.Range(-14.0f, 14.0f)};
    Vec3 to{level.rng.Range(-14.0f, 14.0f), level.rng.Range(0.0f, 2.0f), level.rng.Range(-14.0f, 14.0f)};
    rays.push_back({from, glm::normalize(to - from)});
  }
  uint64_t allocs = bench::AllocationCount();
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) {
      RaycastHit hit;
      hits += level.world.Raycast(r, hit, 30.0f, kAllLayers, QueryTriggers::Ignore);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["allocs/1000"] = double(bench::AllocationCount() - allocs) / double(state.iterations());
}
BENCHMARK(BM_1000RayCasts)->Unit(benchmark::kMicrosecond);

void BM_100SphereOverlaps(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 100; ++i) level.world.Simulate(0.02f);
  std::array<Collider*, 64> buffer{};
  uint64_t allocs = bench::AllocationCount();
  size_t found = 0;
  for (auto _ : state)
    for (int i = 0; i < 100; ++i)
      found += level.world.OverlapSphere({float(i % 10) - 5, 0.5f, float(i / 10) - 5}, 2.5f, buffer);
  benchmark::DoNotOptimize(found);
  state.counters["allocs/100"] = double(bench::AllocationCount() - allocs) / double(state.iterations());
}
BENCHMARK(BM_100SphereOverlaps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
