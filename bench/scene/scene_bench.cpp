// World transforms of a 5,000-node tree after its root moved, and a frame of updates.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// A tree five levels deep with fan-out that adds up to `count` nodes.
std::vector<Node*> BuildTree(Scene* scene, int count) {
  std::vector<Node*> nodes;
  Node* root = scene->CreateNode("root");
  nodes.push_back(root);
  // The list doubles as a breadth-first queue: node 0 gets nodes 1 to 6, node 1 gets 7 to 12. For
  // 5,000 nodes the full levels hold 1 + 6 + 36 + 216 + 1296 = 1,555, and the other 3,445 sit one
  // level further down. The root is made whatever the count, so even 0 gives one node.
  for (size_t i = 0; nodes.size() < size_t(count); ++i) {
    Node* parent = nodes[i];
    for (int k = 0; k < 6 && nodes.size() < size_t(count); ++k) {
      Node* c = parent->CreateChild("n");
      c->SetLocalPosition({float(k), 0.5f, 1});
      c->SetLocalRotation(EulerDegrees({0, 15.f * k, 0}));
      nodes.push_back(c);
    }
  }
  return nodes;
}

void WorldTransforms(benchmark::State& state) {
  Engine engine;
  auto nodes = BuildTree(engine.Scenes().CreateScene("b"), int(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    // The root moves on each pass, so the world positions summed below differ from the last pass.
    // List order reads a parent before its children.
    nodes[0]->SetPosition({x += 0.01f, 0, 0});
    Vec3 sum(0);
    for (Node* n : nodes) sum += n->Position();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["nodes"] = double(nodes.size());
}
BENCHMARK(WorldTransforms)->Name("Scene/WorldTransforms")->Arg(5000)->Unit(benchmark::kMillisecond);

struct Spinner : Component {
  // The one-degree turn is multiplied on the right, so it is about the node's own y axis.
  void Update() override { GetNode()->SetLocalRotation(GetNode()->LocalRotation() * EulerDegrees({0, 1, 0})); }
};

void UpdatePass(benchmark::State& state) {
  Engine engine;
  auto nodes = BuildTree(engine.Scenes().CreateScene("b"), int(state.range(0)));
  for (Node* n : nodes) n->AddComponent<Spinner>();
  engine.StepFrames(3, 1.f / 65.f);
  uint64_t allocs = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    engine.Step(1.f / 65.f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocs) / double(frames);
}
BENCHMARK(UpdatePass)->Name("Scene/FrameWithUpdates")->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
