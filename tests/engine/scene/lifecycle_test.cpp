/*
 * Checks the order and number of lifecycle hooks by comparing the shared trace that Recorder
 * components write with the expected lines. The cases create nodes, step the engine and call
 * TakeTrace, which also empties the trace, so a comparison covers only what happened since the one
 * before. Where the trace is not enough, a case defines a small component of its own. The last
 * case covers phase hooks, which are registered on the engine and not on a node.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "recorder.h"

namespace {

using engine::Engine;
using engine::Handle;
using engine::Node;
using test::Recorder;
using test::Trace;
using Lines = std::vector<std::string>;

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override {
    // The trace is static and outlives each test, so lines left by an earlier one must go first.
    Trace().clear();
    engine.GetTime().fixedDeltaTime = 1.0f;  // keeps fixed steps out of short traces
  }
  Lines TakeTrace() { return std::exchange(Trace(), {}); }
  Engine engine;
  engine::Scene* scene = engine.Scenes().CreateScene("test");
};

TEST_F(Lifecycle, HooksRunInFrameOrder) {
  Node* n = scene->CreateNode("a");
  n->AddComponent<Recorder>();
  // On an active node, Awake and OnEnable run before AddComponent returns; Start waits for the
  // next step.
  EXPECT_EQ(TakeTrace(), (Lines{"a.Awake", "a.OnEnable"}));
  engine.GetTime().fixedDeltaTime = 0.02f;
  engine.Step(0.02f);  // one fixed step fits exactly
  EXPECT_EQ(TakeTrace(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
  Node* n = scene->CreateNode("a");
  n->AddComponent<Recorder>();
  engine.Step(0.01f);
  // Drops the creation and first-frame lines, leaving the destruction frame alone to be compared.
  TakeTrace();
  Handle<Node> h(n);
  engine.Destroy(n);
  EXPECT_TRUE(h);  // still there until the frame ends
  engine.Step(0.01f);
  EXPECT_EQ(TakeTrace(), (Lines{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, CreationOfAnInactiveNodeWaitsForItsFirstActivation) {
  Node* parent = scene->CreateNode("p");
  parent->SetActive(false);
  Node* child = parent->CreateChild("c");
  child->AddComponent<Recorder>();
  engine.Step(0.01f);
  EXPECT_TRUE(TakeTrace().empty());
  parent->SetActive(true);
  EXPECT_EQ(TakeTrace(), (Lines{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(TakeTrace(), (Lines{"c.OnDisable", "c.OnEnable"}));  // creation runs once
}

TEST_F(Lifecycle, ANeverActivatedComponentGetsNoDestroyHook) {
  Node* n = scene->CreateNode("a");
  n->SetActive(false);
  n->AddComponent<Recorder>();
  // Awake never ran, so there is nothing for OnDisable or OnDestroy to undo and neither is called.
  engine.Destroy(n);
  engine.Step(0.01f);
  EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(Lifecycle, DisabledComponentSkipsStartUntilEnabled) {
  Node* n = scene->CreateNode("a");
  auto* r = n->AddComponent<Recorder>();
  r->SetEnabled(false);
  engine.Step(0.01f);
  // The first two lines come from AddComponent and the third from SetEnabled; the step itself adds
  // nothing.
  EXPECT_EQ(TakeTrace(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  r->SetEnabled(true);
  engine.Step(0.01f);
  EXPECT_EQ(TakeTrace(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, RootsOfALoadedSceneAllExistBeforeTheFirstCreationHook) {
  struct Peeker : engine::Component {
    void Awake() override { Trace().push_back(GetNode()->GetScene()->Find("second") ? "sees second" : "blind"); }
  };
  std::vector<std::unique_ptr<Node>> roots;
  roots.push_back(std::make_unique<Node>("first"));
  roots.back()->AddComponent<Peeker>();
  roots.push_back(std::make_unique<Node>("second"));
  roots.back()->AddComponent<Recorder>();
  // The nodes were built outside a scene, so their hooks are still pending. All roots join the
  // scene first, then the hooks run root by root.
  scene->AddRoots(std::move(roots));
  EXPECT_EQ(TakeTrace(), (Lines{"sees second", "second.Awake", "second.OnEnable"}));
}

TEST_F(Lifecycle, FixedStepsFollowTheFixedRateNotTheFrameRate) {
  struct Counter : engine::Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = scene->CreateNode("a")->AddComponent<Counter>();
  engine.GetTime().fixedDeltaTime = 0.01f;
  // A frame lasts about 0.0154 s and so holds one or two steps of 0.01 s; the tolerance of 1
  // absorbs rounding in the accumulated time.
  engine.StepFrames(65, 1.f / 65.f);  // one second
  EXPECT_NEAR(c->fixed, 100, 1);
}

TEST_F(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : engine::Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  scene->CreateNode("bad")->AddComponent<Thrower>();
  scene->CreateNode("good")->AddComponent<Recorder>();
  engine::log::Capture capture;
  engine.Step(0.01f);
  EXPECT_TRUE(capture.Contains("boom", engine::log::Level::Error));
  EXPECT_NE(std::find(Trace().begin(), Trace().end(), "good.Update"), Trace().end());
}

}  // namespace

namespace {

TEST(PhaseHooks, AHookMayRemoveItselfAndAddAnotherWhileHooksRun) {
  engine::Engine engine;
  std::vector<std::string> ran;
  int added = 0;
  int self = 0;
  self = engine.AddPhaseHook(engine::Phase::Input, 0, [&](float) {
    ran.push_back("first");
    // The id is known only once AddPhaseHook has returned, so self is captured by reference and
    // read later, when a step runs the hook.
    engine.RemovePhaseHook(self);
    added = engine.AddPhaseHook(engine::Phase::Input, 1, [&](float) { ran.push_back("second"); });
  });
  engine.Step(0.01f);
  engine.Step(0.01f);
  engine.RemovePhaseHook(added);  // the id given during the run still names the hook
  engine.Step(0.01f);
  // The second hook shows up once: added during frame 1, it first runs in frame 2 and is removed
  // before frame 3.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
