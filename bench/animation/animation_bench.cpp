// 50 enemies, each a 17-bone rig playing a three-state controller (one of
// them blending at any time), with an aim solver on the spine and a limb
// solver on the left arm. Goal: a frame under 0.2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/ik.h"
#include "engine/core/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Paths from the rig's root, parents before children: the constructor looks up each bone's parent
// by path, so a child listed first would find none. The order also fixes the indices used there: 1
// to 3 are the spine, chest and neck, 5 to 7 the left arm, 10 the right hand.
const char* kBones[] = {"Hips",
                        "Hips/Spine",
                        "Hips/Spine/Chest",
                        "Hips/Spine/Chest/Neck",
                        "Hips/Spine/Chest/Neck/Head",
                        "Hips/Spine/Chest/ArmL",
                        "Hips/Spine/Chest/ArmL/ForearmL",
                        "Hips/Spine/Chest/ArmL/ForearmL/HandL",
                        "Hips/Spine/Chest/ArmR",
                        "Hips/Spine/Chest/ArmR/ForearmR",
                        "Hips/Spine/Chest/ArmR/ForearmR/HandR",
                        "Hips/ThighL",
                        "Hips/ThighL/ShinL",
                        "Hips/ThighL/ShinL/FootL",
                        "Hips/ThighR",
                        "Hips/ThighR/ShinR",
                        "Hips/ThighR/ShinR/FootR"};

struct Crowd {
  Engine engine;
  // Taken from the engine above, so it has to stay declared after it.
  Scene* scene = engine.Scenes().CreateScene("bench");
  std::vector<std::unique_ptr<AnimationClip>> clips;
  AnimatorController controller;
  std::vector<Animator*> animators;
  Random rng{5};

  // Gives each bone a rotation track with five evenly spaced keys. The vector owns the clip
  // through a pointer, so the returned address stays good when later clips make the vector grow.
  AnimationClip* MakeClip(float length, float swing) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = length;
    for (const char* path : kBones) {
      TransformTrack& t = clip->tracks.emplace_back();
      t.path = path;
      // The sine steps by about a quarter turn, so the angles run 0, swing, 0, -swing, 0 and the
      // loop closes without a jump. With length 1 and swing 0.4, the key at 0.25 turns the bone by
      // about 0.4 radians.
      for (int k = 0; k <= 4; ++k)
        t.rotation.push_back({length * float(k) / 4, glm::angleAxis(swing * std::sin(float(k) * 1.57f), kRight)});
    }
    // The first track is the hips, so the whole body rises by 0.05 at the middle of the clip and
    // returns.
    clip->tracks[0].position = {{0, Vec3(0, 1, 0)}, {length * 0.5f, Vec3(0, 1.05f, 0)}, {length, Vec3(0, 1, 0)}};
    clip->events.push_back({length * 0.5f, "Step", EventArgument::None, 0, 0, {}, false});
    clips.push_back(std::move(clip));
    return clips.back().get();
  }

  Crowd() {
    controller.parameters = {{"Fire", ParameterType::Trigger, 0, 0, false},
                             {"Speed", ParameterType::Float, 0, 0, false}};
    AnimatorLayer& layer = controller.layers.emplace_back();
    AnimatorState& idle = layer.states.emplace_back();
    idle.name = "Idle";
    idle.clip = MakeClip(2, 0.05f);
    AnimatorState& walk = layer.states.emplace_back();
    walk.name = "Walk";
    walk.clip = MakeClip(1, 0.4f);
    AnimatorState& fire = layer.states.emplace_back();
    fire.name = "Fire";
    fire.clip = MakeClip(0.6f, 0.2f);
    fire.loop = false;
    // Walk and Idle split at a speed of 0.1; the benchmark sets only 0 or 1, well to either side.
    idle.transitions.push_back({"Walk", {{ConditionMode::Greater, "Speed", 0.1f}}, false, 1, 0.2f});
    walk.transitions.push_back({"Idle", {{ConditionMode::Less, "Speed", 0.1f}}, false, 1, 0.2f});
    // Only Idle leads to Fire: Walk has no transition that reads the trigger.
    idle.transitions.push_back({"Fire", {{ConditionMode::If, "Fire", 0}}, false, 1, 0.1f});
    // No condition here, so the return to Idle waits for no parameter.
    fire.transitions.push_back({"Idle", {}, true, 1, 0.2f});
    // Comes once the states and transitions are complete, and before an animator is given the
    // controller.
    controller.Compile();

    for (int e = 0; e < 50; ++e) {
      Node* root = scene->CreateNode("enemy");
      // Ten to a row, two units apart: enemy 23 stands at x = 6, z = 4.
      root->SetPosition({float(e % 10) * 2, 0, float(e / 10) * 2});
      std::vector<Node*> bones;
      for (const char* path : kBones) {
        std::string p = path;
        size_t slash = p.rfind('/');
        // "Hips" has no slash and hangs from the root; "Hips/Spine/Chest" finds "Hips/Spine" and
        // adds "Chest" to it.
        Node* parent = slash == std::string::npos ? root : root->Find(p.substr(0, slash));
        Node* b = parent->CreateChild(p.substr(slash == std::string::npos ? 0 : slash + 1));
        b->SetLocalPosition({0, 0.3f, 0});
        bones.push_back(b);
      }
      auto* animator = root->AddComponent<Animator>();
      animator->SetController(&controller);
      animators.push_back(animator);
      Node* target = scene->CreateNode("target");
      target->SetPosition({0, 1.6f, 20});
      auto* aim = root->AddComponent<AimIK>();
      aim->aimTransform = bones[10];  // the right hand holds the rifle
      aim->target = target;
      for (int b : {1, 2, 3}) aim->bones.push_back({bones[size_t(b)], 1});
      auto* limb = root->AddComponent<LimbIK>();
      limb->bone1 = bones[5];
      limb->bone2 = bones[6];
      limb->bone3 = bones[7];
      // The left hand reaches for the right one, which the aim solver also steers, so the limb's
      // goal moves with the aim.
      limb->target = bones[10];
    }
  }
};

void BM_FrameOf50AnimatorsWithIK(benchmark::State& state) {
  Crowd crowd;
  // Ten frames run before the allocation count is read, so first-frame set-up stays out of the
  // figure.
  crowd.engine.StepFrames(10, 1.0f / 60);
  uint64_t allocs = bench::AllocationCount();
  int frame = 0;
  for (auto _ : state) {
    // Keep a few of them changing state all the time.
    Animator* a = crowd.animators[size_t(frame % 50)];
    // Neither 3 nor 7 shares a factor with 50, so the changes travel over all the animators
    // instead of hitting the same few: frame 48 triggers animator 48, frame 51 animator 1.
    if (frame % 3 == 0) a->SetTrigger("Fire");
    if (frame % 7 == 0) a->SetFloat("Speed", a->GetFloat("Speed") > 0.5f ? 0 : 1);
    ++frame;
    crowd.engine.Step(1.0f / 60);
  }
  state.counters["allocs/frame"] = double(bench::AllocationCount() - allocs) / double(state.iterations());
}
BENCHMARK(BM_FrameOf50AnimatorsWithIK)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
