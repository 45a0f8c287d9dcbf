/*
 * Runs a scripted scene without a window and checks that physics, navigation and animation work
 * together. RunPhysicsDemo registers the reflected types, builds a level, drops crates and sends
 * an agent round a wall, then steps the engine a fixed number of frames. While it steps, engine
 * callbacks record progress in flags on the components: collisions mark crates as landed, and the
 * agent's speed drives the animator, whose clip events call back into the walker. Those flags are
 * read after the last frame and decide the return code.
 */
#include "app/physics_demo.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/register.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/register.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Says when its crate first lands, and on what.
class LandingReport : public Component {
 public:
  bool landed = false;
  void OnCollisionEnter(const Collision& c) override {
    // The first contact with any collider counts, be it floor, wall or another crate; later
    // bounces are ignored. A contact without a collider leaves the flag unset, so a later one can
    // still count.
    if (landed || !c.collider) return;
    landed = true;
    std::printf("  %.2f s  crate '%s' landed on '%s' at %.1f m/s\n", double(GetEngine().GetTime().time),
                GetNode()->Name().c_str(), c.collider->GetNode()->Name().c_str(),
                double(glm::length(c.relativeVelocity)));
  }
};

// Logs the states its controller enters.
struct StateLog : StateBehaviour {
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override {
    std::printf("  %.2f s  '%s' entered state %s\n", double(animator.GetEngine().GetTime().time),
                animator.GetNode()->Name().c_str(), state.name->c_str());
  }
};

// Drives the walker's animator from its agent and receives the clip events.
class Walker : public Component {
 public:
  int footsteps = 0;
  bool arrived = false;
  bool waved = false;
  void Footstep() { ++footsteps; }
  void WaveDone() {
    waved = true;
    std::printf("  %.2f s  event WaveDone\n", double(GetEngine().GetTime().time));
  }
  // Needs an agent and an animator on the same node, since both pointers are used unchecked.
  // Walking is set before the arrival test, so the controller already has it false when Wave is
  // triggered.
  void Update() override {
    auto* agent = GetComponent<NavMeshAgent>();
    auto* animator = GetComponent<Animator>();
    bool walking = glm::length(agent->Velocity()) > 0.2f;
    animator->SetBool("Walking", walking);
    // Standing still is not enough, as the agent also does that before it sets off; it must have a
    // finished path and little of it left. With a stopping distance of 0.5 the limit is 0.55. The
    // arrived flag makes the trigger fire once.
    if (!arrived && agent->HasPath() && !agent->PathPending() &&
        agent->RemainingDistance() <= agent->stoppingDistance + 0.05f && !walking) {
      arrived = true;
      std::printf("  %.2f s  '%s' arrived %.2f from its destination (stopping distance %.2f), %d footsteps\n",
                  double(GetEngine().GetTime().time), GetNode()->Name().c_str(),
                  double(glm::length(agent->Destination() - GetNode()->Position())), double(agent->stoppingDistance),
                  footsteps);
      animator->SetTrigger("Wave");
    }
  }
  // These strings must match the function names in the clip events, which refer to the methods by
  // name.
  static void Reflect(reflect::TypeBuilder<Walker>& t) {
    t.Base<Component>().Method<&Walker::Footstep>("Footstep").Method<&Walker::WaveDone>("WaveDone");
  }
};

// Position is the box's centre: the floor at y = -0.5 with height 1 has its top at y = 0, where
// the walker stands. No rigidbody is added, so the box stays put.
Node* Box(Node* parent, const char* name, Vec3 position, Vec3 size) {
  Node* n = parent->CreateChild(name);
  n->SetPosition(position);
  n->AddComponent<BoxCollider>()->size = size;
  return n;
}

}  // namespace

// Returns 0 only if every check passes, and 1 otherwise or if the controller does not compile.
int RunPhysicsDemo(int frames) {
  reflect::Registry& registry = reflect::Registry::Get();
  reflect::RegisterNavigationTypes(registry);
  reflect::RegisterAnimationTypes(registry);
  reflect::Add<Walker>(registry, "PhysicsDemoWalker");
  registry.Finalize();

  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("PhysicsDemo");
  std::printf("physics demo: %d frames at 60 a second, physics every %.2f s\n", frames,
              double(engine.GetTime().fixedDeltaTime));

  // The level: a floor, a wall to walk round, and its navigation built from them.
  Node* level = scene->CreateNode("Level");
  Box(level, "floor", {0, -0.5f, 0}, {30, 1, 30});
  Box(level, "wall", {0, 1, 0}, {1, 2, 10});
  auto* surface = level->AddComponent<NavMeshSurface>();
  // Built while the level holds only floor and wall, before crates and walker exist. A failure
  // doesn't stop the run but makes the final result 1.
  bool built = surface->BuildNavMesh();
  std::printf("  navigation data: %s\n", built ? "built from the level's static colliders" : "FAILED");

  // Crates dropped from three heights.
  std::vector<LandingReport*> crates;
  for (int i = 0; i < 3; ++i) {
    Node* crate = scene->CreateNode("crate-" + std::to_string(i + 1));
    // Gives x = -6, -3, 0 and y = 2, 4, 6. At z = 6 the 0.8 wide crates reach down to z = 5.6,
    // clear of the wall's end at z = 5.
    crate->SetPosition({-6.0f + 3 * float(i), 2.0f + 2 * float(i), 6});
    crate->AddComponent<BoxCollider>()->size = Vec3(0.8f);
    crate->AddComponent<Rigidbody>()->mass = 2;
    crates.push_back(crate->AddComponent<LandingReport>());
  }

  // The walker's animation: Idle <-> Walk on a bool, Wave on a trigger, footsteps twice per walk loop.
  AnimationClip walkClip, waveClip, idleClip;
  walkClip.SetName("walk");
  walkClip.length = 0.8f;
  // Times 0.1 and 0.5 in a 0.8 loop keep the steps evenly 0.4 apart, also across the wrap: 0.1,
  // 0.5, 0.9, 1.3.
  walkClip.events = {{0.1f, "Footstep", EventArgument::None, 0, 0, {}, false},
                     {0.5f, "Footstep", EventArgument::None, 0, 0, {}, false}};
  waveClip.SetName("wave");
  waveClip.length = 1.2f;
  waveClip.events = {{1.0f, "WaveDone", EventArgument::None, 0, 0, {}, false}};
  idleClip.SetName("idle");
  idleClip.length = 2;
  AnimatorController controller;
  controller.SetName("walker");
  controller.parameters = {{"Walking", ParameterType::Bool, 0, 0, false},
                           {"Wave", ParameterType::Trigger, 0, 0, false}};
  AnimatorLayer& layer = controller.layers.emplace_back();
  // The order fixes the indices used for the transitions below: 0 Idle, 1 Walk, 2 Wave. The states
  // receive addresses of local clips, which must outlive the stepping.
  for (auto [name, clip, loop] :
       {std::tuple{"Idle", &idleClip, true}, {"Walk", &walkClip, true}, {"Wave", &waveClip, false}}) {
    AnimatorState& s = layer.states.emplace_back();
    s.name = name;
    s.clip = clip;
    s.loop = loop;
    s.behaviours.push_back(std::make_unique<StateLog>());
  }
  layer.states[0].transitions.push_back({"Walk", {{ConditionMode::If, "Walking", 0}}, false, 1, 0.15f});
  // Wave can be entered only from Idle, so a walker still in Walk on arrival goes through Idle
  // first.
  layer.states[0].transitions.push_back({"Wave", {{ConditionMode::If, "Wave", 0}}, false, 1, 0.1f});
  layer.states[1].transitions.push_back({"Idle", {{ConditionMode::IfNot, "Walking", 0}}, false, 1, 0.15f});
  layer.states[2].transitions.push_back({"Idle", {}, true, 1, 0.2f});
  std::string error;
  if (!controller.Compile(&error)) {
    std::printf("  controller: %s\n", error.c_str());
    return 1;
  }

  Node* walkerNode = scene->CreateNode("walker");
  walkerNode->SetPosition({-8, 0, 0});
  auto* agent = walkerNode->AddComponent<NavMeshAgent>();
  agent->speed = 3;
  agent->stoppingDistance = 0.5f;
  walkerNode->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
  walkerNode->AddComponent<Animator>()->SetController(&controller);
  auto* walker = walkerNode->AddComponent<Walker>();
  agent->SetDestination({8, 0, 0});
  std::printf("  'walker' sets off for (8, 0, 0), on the far side of the wall\n");

  // All callbacks run in here. The way round the wall is about 19 long, over 6 s at speed 3, and
  // WaveDone comes 1 s into the wave, so fewer than about 430 frames end as INCOMPLETE.
  engine.StepFrames(frames, 1.0f / 60);

  // A last look from above each crate.
  PhysicsWorld& world = GetPhysicsWorld(engine);
  int landed = 0;
  for (LandingReport* c : crates) {
    RaycastHit hit;
    Vec3 above = c->GetNode()->Position() + Vec3(0, 5, 0);
    // The ray starts 5 above the crate's centre and reaches 5 below it. Hitting something else
    // first only skips the printout; the result doesn't depend on it.
    if (world.Raycast(above, {0, -1, 0}, hit, 10) && hit.collider->GetNode() == c->GetNode())
      std::printf("  a ray from above '%s' meets its top at y = %.2f\n", c->GetNode()->Name().c_str(),
                  double(hit.point.y));
    landed += c->landed;
  }
  bool ok = built && landed == 3 && walker->arrived && walker->footsteps > 0 && walker->waved;
  std::printf("summary: %d/3 crates landed, walker %s, %d footsteps, wave %s: %s\n", landed,
              walker->arrived ? "arrived" : "did not arrive", walker->footsteps, walker->waved ? "done" : "not done",
              ok ? "ok" : "INCOMPLETE");
  return ok ? 0 : 1;
}
