// Eight generated riflemen animated with aim and hand IK (walking, idling,
// firing), and one ragdoll always falling: a brute knocked over,
// set up again out of the timing every 150 frames. Goal: a frame under 0.1 ms
// on one core and no allocation in it.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/content_root.h"
#include "engine/animation/animator.h"
#include "engine/animation/ik.h"
#include "engine/animation/register.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/type.h"
#include "game/game.h"
#include "engine/render/render_types.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/foundation/ragdoll/ragdoll.h"

namespace {

using namespace engine;

// Bullet allocates through its own hooks (malloc), which the operator-new counter does not see.
std::atomic<uint64_t> g_bulletAllocations{0};
// Relaxed order is enough, as only the total matters and no other data depends on it. The block
// comes from malloc, so it must go back through BulletFree.
void* CountedBulletAlloc(size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

// Members are built in the order they are declared, so the engine must stay above the scene and
// the scene above the target node.
struct Line {
  AssetDatabase db{bench::ContentRoot()};
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("bench");
  std::vector<Animator*> animators;
  Node* target = scene->CreateNode("target");
  Node* faller = nullptr;
  Game::Ragdoll* ragdoll = nullptr;
  std::vector<std::pair<Node*, Quat>> rest;  // the faller's bones as it stood

  Node* Spawn(const std::string& path, Vec3 at) {
    Template* t = db.LoadTemplate(path);
    if (!t) std::abort();
    InstantiateDef def;
    def.scene = scene;
    Node* n = Instantiate(*t, def);
    n->SetPosition(at);
    return n;
  }

  Line() {
    // The skins carry their enemy's weapon and behaviours: every game type is needed to load them.
    auto& r = reflect::Registry::Get();
    Game::RegisterGameTypes(r);
    r.Finalize();
    Node* floor = scene->CreateNode("floor");
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
    target->SetPosition({0, 1.5f, 30});
    const char* themes[] = {"Desert", "Snow", "Night"};
    for (int i = 0; i < 8; ++i) {
      Node* skin =
          Spawn(std::string("templates/skins/RifleSkin_") + themes[i % 3] + ".template.json", {float(i) * 1.5f, 0, 0});
      if (auto* aim = skin->GetComponent<AimIK>()) {
        aim->positionWeight = 1;
        aim->target = target;
      }
      animators.push_back(skin->GetComponent<Animator>());
    }
    faller = Spawn("templates/skins/CloseCombatSkin_Night.template.json", {0, 0, 6});
    ragdoll = faller->GetComponent<Game::Ragdoll>();
    // Taken before any frame has run, so these are the bone rotations as the template set them;
    // Knock writes them back before each fall.
    for (auto& p : ragdoll->parts) rest.emplace_back(p.body->GetNode(), p.body->GetNode()->LocalRotation());
    engine.StepFrames(10, 1.0f / 60);
    Knock();
  }

  // Starts a fall from the saved pose. The ragdoll is off while velocities and bones are reset,
  // two frames run in that state, and only then is it enabled and pushed. Those frames step the
  // whole engine, so they move the riflemen on too.
  void Knock() {
    ragdoll->Disable();
    for (auto& p : ragdoll->parts) p.body->velocity = p.body->angularVelocity = Vec3(0);
    for (auto& [n, q] : rest) n->SetLocalRotation(q);
    // The saved pose holds rotations but no positions, so the first part is set back to a fixed
    // height here.
    ragdoll->parts[0].body->GetNode()->SetLocalPosition({0, 1.6f, 0});
    engine.StepFrames(2, 1.0f / 60);
    ragdoll->Enable();
    ragdoll->AddImpulse(faller->Position() + Vec3(0, 1.3f, 0), {2, 3, -14});
  }
};

void BM_EightAnimatedSkinsAndOneFallingRagdoll(benchmark::State& state) {
  // Installed before Line builds the engine, so that what Bullet allocates for it is counted and
  // is released by the matching free.
  btAlignedAllocSetCustom(&CountedBulletAlloc, &BulletFree);
  Line line;
  uint64_t allocs = 0, bulletAllocs = 0;
  int frame = 0;
  for (auto _ : state) {
    // The constructor has already made the first knock, so the next comes at frame 149, then at
    // 299, 449 and so on.
    if (frame % 150 == 149) {
      state.PauseTiming();
      line.Knock();
      state.ResumeTiming();
    }
    Animator* a = line.animators[size_t(frame % 8)];
    // Frames 0, 5, 10 and 15 pick animators 0, 5, 2 and 7; as 5 and 8 share no factor, each of the
    // eight flips between 0 and 1 once in 40 frames.
    if (frame % 5 == 0) a->SetFloat("ForwardSpeed", a->GetFloat("ForwardSpeed") > 0.5f ? 0 : 1);
    if (frame % 40 == 0) a->SetTrigger("Fire");
    ++frame;
    // Read just before the step, so allocations made by Knock or by the animator calls above stay
    // out of both counts.
    uint64_t before = bench::AllocationCount();
    uint64_t bulletBefore = g_bulletAllocations.load(std::memory_order_relaxed);
    line.engine.Step(1.0f / 60);
    allocs += bench::AllocationCount() - before;
    bulletAllocs += g_bulletAllocations.load(std::memory_order_relaxed) - bulletBefore;
  }
  state.counters["allocs/frame"] = double(allocs) / double(state.iterations());
  state.counters["bulletAllocs/frame"] = double(bulletAllocs) / double(state.iterations());
}
BENCHMARK(BM_EightAnimatedSkinsAndOneFallingRagdoll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
