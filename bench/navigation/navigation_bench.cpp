// Building a level's navigation data at run time: 200 colliders on a 40 x 40
// level (goal under 20 ms at the default cell size, 0.25; 0.2 for comparison);
// and a frame of 20 agents walking on it.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// The fixed seed gives each run the same walls and crates, so timings can be compared. Everything
// Box makes hangs under root, the node that carries the surface.
struct Level {
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("bench");
  Node* root = scene->CreateNode("Level");
  NavMeshSurface* surface = root->AddComponent<NavMeshSurface>();
  Random rng{3};

  // 100 floor tiles, 60 walls, 40 crates and steps.
  Level() {
    // Centres run from -18 to 18 in steps of 4, so the tiles meet without gaps and cover -20 to
    // 20, with their tops at y = 0.
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z) Box({x * 4.0f - 18, -0.5f, z * 4.0f - 18}, {4, 1, 4});
    for (int i = 0; i < 60; ++i) {
      Node* n = Box({rng.Range(-18.0f, 18.0f), 1, rng.Range(-18.0f, 18.0f)}, {0.4f, 2, rng.Range(2.0f, 6.0f)});
      // Turned about y only, so a wall stays upright with its foot on the floor.
      n->SetEulerAngles({0, rng.Range(0.0f, 180.0f), 0});
    }
    for (int i = 0; i < 40; ++i) Box({rng.Range(-18.0f, 18.0f), 0.15f, rng.Range(-18.0f, 18.0f)}, {1.5f, 0.3f, 1.5f});
  }
  Node* Box(Vec3 p, Vec3 size) {
    Node* n = root->CreateChild("box");
    n->SetPosition(p);
    n->AddComponent<BoxCollider>()->size = size;
    return n;
  }
};

void BM_BuildNavMeshOf200Colliders(benchmark::State& state) {
  Level level;
  // Benchmark arguments are integers, so the cell size is passed in hundredths: 25 gives 0.25.
  level.surface->cellSize = float(state.range(0)) / 100;
  for (auto _ : state) benchmark::DoNotOptimize(level.surface->BuildNavMesh());
}
BENCHMARK(BM_BuildNavMeshOf200Colliders)->Arg(25)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_FrameOf20WalkingAgents(benchmark::State& state) {
  Level level;
  level.surface->BuildNavMesh();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    Node* n = level.scene->CreateNode("agent");
    n->SetPosition({level.rng.Range(-16.0f, 16.0f), 0, level.rng.Range(-16.0f, 16.0f)});
    agents.push_back(n->AddComponent<NavMeshAgent>());
  }
  NavigationWorld& nav = GetNavigationWorld(level.engine);
  // One update before the count starts keeps the first frame's work out of the allocations.
  nav.Update(1.0f / 60);
  int frame = 0;
  uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) {
    // Frames 0, 300, 600 and so on send all the agents to new places, once per 5 s of simulated
    // time. This happens inside the timed loop, so its cost and its allocations are part of the
    // result.
    if (frame++ % 300 == 0)
      for (NavMeshAgent* a : agents)
        a->SetDestination({level.rng.Range(-16.0f, 16.0f), 0, level.rng.Range(-16.0f, 16.0f)});
    nav.Update(1.0f / 60);
  }
  state.counters["allocs/frame"] = double(bench::AllocationCount() - allocs) / double(state.iterations());
}
BENCHMARK(BM_FrameOf20WalkingAgents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
