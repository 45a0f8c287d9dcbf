// The state machine: triggers, exit times, any-state transitions, behaviours, Play.
#include "animation_fixture.h"
#include "engine/core/log.h"

namespace {

using namespace engine;
using test::AnimationTest;

// Each test gets its own copy of this graph. A test may edit it freely before Start(), but an edit
// made after that needs controller.Invalidate() to take effect.
class AnimatorTransitions : public AnimationTest {
 protected:
  // Idle --Fire--> Shoot (0.5 s, once) --exit--> Idle; any state --Hit--> Flinch (0.4 s) --exit--> Idle.
  void SetUp() override {
    Parameter("Fire", ParameterType::Trigger);
    Parameter("Hit", ParameterType::Trigger);
    // This reference is last used on the next line, before another State() call adds to the layer,
    // so it need not survive growth of the state list.
    AnimatorState& idle = State("Idle", Clip("idle", 1));
    // Becomes states[0].transitions[0], which later tests address by index to change its duration
    // or to add a sibling.
    On(idle.transitions, "Shoot", "Fire");
    AfterExit(State("Shoot", Clip("shoot", 0.5f), false), "Idle");
    AfterExit(State("Flinch", Clip("flinch", 0.4f), false), "Idle");
    // Held by the layer and not by a state, so it is tried whichever state is current, Flinch
    // itself included.
    On(controller.layers[0].anyStateTransitions, "Flinch", "Hit");
  }
};

TEST_F(AnimatorTransitions, ATriggerTakesItsTransitionOnceAndIsUsedUp) {
  Start();
  Frames(1);
  EXPECT_EQ(Current(), "Idle");
  animator->SetTrigger("Fire");
  Frames(1);
  EXPECT_EQ(Current(), "Shoot");
  EXPECT_FALSE(animator->GetBool("Fire")) << "used up by the transition";
  // 12 frames at 60 a second are 0.2 s, so the one-shot state must still be playing.
  Frames(12);
  EXPECT_EQ(Current(), "Shoot") << "0.2 s into a 0.5 s shot";
}

TEST_F(AnimatorTransitions, AnExitTimeLeavesTheStateWhenPlayPassesIt) {
  Start();
  Frames(1);
  animator->SetTrigger("Fire");
  int frames = 0;
  // The first Frames(1) takes the trigger's transition; after that, each check that still finds
  // Shoot adds one, giving 0.5 s * 60 = 30. The cap of 100 ends the loop if the exit never comes,
  // and the Idle check below then fails instead of the test hanging.
  for (Frames(1); Current() == "Shoot" && frames < 100; Frames(1)) ++frames;
  EXPECT_EQ(Current(), "Idle");
  EXPECT_NEAR(frames, 30, 1) << "0.5 s at 60 frames a second";
  EXPECT_LT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.05f) << "Idle starts from its beginning";
}

TEST_F(AnimatorTransitions, AnyStateTransitionsInterruptEveryStateIncludingThemselves) {
  Start();
  Frames(1);
  animator->SetTrigger("Fire");
  Frames(5);
  animator->SetTrigger("Hit");
  Frames(1);
  EXPECT_EQ(Current(), "Flinch");
  Frames(12);
  // About 12 frames into Flinch: 0.2 s of a 0.4 s clip, so roughly 0.5. A restart must bring the
  // value below this.
  float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
  animator->SetTrigger("Hit");  // a second hit restarts the flinch
  Frames(1);
  EXPECT_EQ(Current(), "Flinch");
  EXPECT_LT(animator->GetCurrentAnimatorStateInfo().normalizedTime, before);

  // The same double hit again, now with self-transitions off: the second Hit must leave the
  // running flinch alone.
  controller.layers[0].anyStateTransitions[0].canTransitionToSelf = false;
  controller.Invalidate();  // edits after compiling; the animator starts over
  Frames(1);
  animator->SetTrigger("Hit");
  Frames(1);
  ASSERT_EQ(Current(), "Flinch");
  animator->SetTrigger("Hit");
  // Six frames are 0.1 s, a quarter of the 0.4 s clip, so a flinch that keeps playing has passed
  // 0.2.
  Frames(6);
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.2f) << "not restarted";
}

TEST_F(AnimatorTransitions, ABlendedTransitionPlaysBothStatesForItsDuration) {
  // Set before Start(), so no Invalidate() is needed here.
  controller.layers[0].states[0].transitions[0].duration = 0.25f;
  Start();
  Frames(1);
  animator->SetTrigger("Fire");
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition());
  // While a blend runs, the source is still the current state and the target is reported as the
  // next one.
  EXPECT_EQ(Current(), "Idle");
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("Shoot"));
  // 15 frames are 0.25 s, the whole blend. Shoot has advanced through it as well, so it becomes
  // current at 0.25 / 0.5 = 0.5 and not at 0.
  Frames(15);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(Current(), "Shoot");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.05f) << "it played while blending";
}

TEST_F(AnimatorTransitions, ConditionsCompareParametersByTheirKind) {
  // The numbers after the type are the float and the int default, so Ammo starts at 3 and Speed at
  // 0.
  controller.parameters.push_back({"Speed", ParameterType::Float, 0, 0, false});
  controller.parameters.push_back({"Ammo", ParameterType::Int, 0, 3, false});
  controller.parameters.push_back({"Aiming", ParameterType::Bool, 0, 0, false});
  AnimatorTransition& t = On(controller.layers[0].states[0].transitions, "Flinch");
  // All three must hold at once. The steps below make one condition fail at a time, so each
  // comparison is seen to block on its own.
  t.conditions = {{ConditionMode::Greater, "Speed", 0.5f},
                  {ConditionMode::NotEqual, "Ammo", 0},
                  {ConditionMode::IfNot, "Aiming", 0}};
  Start();
  Frames(1);
  // Ammo is 3 and Aiming is false, so Speed alone holds the transition back.
  animator->SetFloat("Speed", 0.5f);
  Frames(1);
  EXPECT_EQ(Current(), "Idle") << "0.5 is not greater than 0.5";
  animator->SetFloat("Speed", 0.6f);
  // Speed passes now and Aiming alone blocks.
  animator->SetBool("Aiming", true);
  Frames(1);
  EXPECT_EQ(Current(), "Idle");
  // Ammo now equals the value it must differ from, while the other two conditions hold.
  animator->SetInteger("Ammo", 0);
  animator->SetBool("Aiming", false);
  Frames(1);
  EXPECT_EQ(Current(), "Idle");
  animator->SetInteger("Ammo", 1);
  Frames(1);
  EXPECT_EQ(Current(), "Flinch");
}

// Has no SetUp of its own, because its test builds a different graph on each pass of a loop.
class ThrowStates : public AnimationTest {};

TEST_F(ThrowStates, ResetTriggerOnExitDropsATriggerSetWhileTheStateRan) {
  // A thrower requests "Throw" every frame it is idle and able: the request made during the
  // throw must not send it straight back into another throw.
  for (bool reset : {false, true}) {
    // The second pass starts from an empty controller, so neither states nor the behaviour carry
    // over between passes.
    controller.parameters.clear();
    controller.layers.clear();
    Parameter("Throw", ParameterType::Trigger);
    On(State("Idle", Clip("idle", 1)).transitions, "Throw", "Throw");
    AnimatorState& th = State("Throw", Clip("throw", 0.5f), false);
    AfterExit(th, "Idle");
    if (reset) {
      auto b = std::make_unique<ResetTriggerOnExit>();
      b->triggers = {"Throw"};
      th.behaviours.push_back(std::move(b));
    }
    Start();
    Frames(1);
    animator->SetTrigger("Throw");
    Frames(10);
    ASSERT_EQ(Current(), "Throw");
    // Set about 9 frames into a 30-frame throw. Throw has no transition that uses this trigger, so
    // it stays pending until the state is left.
    animator->SetTrigger("Throw");
    // The throw ends near frame 31 of the 35 run so far. Without the behaviour, the pending
    // trigger then starts a second throw, which is only a few frames old when checked; with it,
    // Idle has nothing to react to.
    Frames(25);  // the throw ends
    Frames(1);
    EXPECT_EQ(Current(), reset ? "Idle" : "Throw") << (reset ? "with" : "without") << " the behaviour";
  }
}

TEST_F(AnimatorTransitions, PlayStartsAStateAtANormalizedTimeAndStateInfoNamesIt) {
  Start();
  Frames(1);
  animator->Play("Shoot", 0, 0.4f);
  // Read without running a frame: Play takes effect at once.
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Shoot"));
  // A state answers to its bare name and to its name qualified by the layer.
  EXPECT_TRUE(info.IsName("Base Layer.Shoot"));
  EXPECT_FALSE(info.IsName("Idle"));
  EXPECT_NEAR(info.normalizedTime, 0.4f, 1e-5f);
  EXPECT_NEAR(info.length, 0.5f, 1e-6f);
  Frames(6);  // 0.1 s = 0.2 of the clip
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 0.01f);
  animator->Play("Shoot", 0, 1.7f);  // clamped: the state does not loop
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f, 1e-5f);

  log::Capture capture;
  // An unknown state leaves the current one playing, and asking for it twice warns once.
  animator->Play("Nowhere");
  animator->Play("Nowhere");
  EXPECT_EQ(capture.Count(log::Level::Warn), 1u);
  EXPECT_EQ(Current(), "Shoot");
}

TEST_F(AnimatorTransitions, ANewControllerStartsFromItsOwnDefaultsAndUnknownParametersWarnOnce) {
  Start();
  Frames(1);
  animator->SetTrigger("Fire");
  Frames(1);
  AnimatorController other;
  other.parameters.push_back({"Speed", ParameterType::Float, 2.5f, 0, false});
  // No defaultState is set, so the layer begins in its first state. Walk has no clip, which must
  // not prevent that.
  other.layers.emplace_back().states.emplace_back().name = "Walk";
  animator->SetController(&other);
  // The switch needs no frame, and the Shoot state reached under the old controller is forgotten.
  EXPECT_EQ(Current(), "Walk");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
  log::Capture capture;
  // Fire exists only in the old controller, so it is unknown here; three calls give one warning.
  for (int i = 0; i < 3; ++i) animator->SetTrigger("Fire");
  EXPECT_EQ(capture.Count(log::Level::Warn), 1u);
  // Also detaches the animator from `other`, a local that is destroyed before the fixture is.
  animator->SetController(nullptr);
  Frames(1);  // nothing to play: nothing happens
}

TEST(AnimatorControllerData, BadDataNamesTheFileAndTheField) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*edit)(AnimatorController&);
    const char* error;
  } cases[] = {
      {[](AnimatorController& c) { c.layers[0].states[0].transitions[0].destination = "Atack"; },
       "enemy.json: layers[0].states[0].transitions[0].destination: no state named 'Atack' in layer 'Base Layer'"},
      {[](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "Fir"; },
       "enemy.json: layers[0].states[0].transitions[0].conditions[0].parameter: no parameter named 'Fir'"},
      {[](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].mode = ConditionMode::Greater; },
       "enemy.json: layers[0].states[0].transitions[0].conditions[0].mode: does not apply to 'Fire', which is a "
       "trigger"},
      {[](AnimatorController& c) { c.layers[0].defaultState = "Run"; },
       "enemy.json: layers[0].defaultState: no state named 'Run'"},
      {[](AnimatorController& c) { c.layers[0].states[1].name = "Idle"; },
       "enemy.json: layers[0].states[1].name: 'Idle' is already states[0]"},
      {[](AnimatorController& c) {
         // An empty condition list and no exit time: nothing would ever hold this transition back.
         c.layers[0].anyStateTransitions.push_back({"Idle", {}, false});
       },
       "enemy.json: layers[0].anyStateTransitions[0]: needs an exit time or a condition, or it would fire every frame"},
  };
  for (const Case& c : cases) {
    AnimatorController ctrl;
    // The path becomes the prefix of each expected message.
    ctrl.SetPath("enemy.json");
    ctrl.parameters.push_back({"Fire", ParameterType::Trigger, 0, 0, false});
    AnimatorLayer& layer = ctrl.layers.emplace_back();
    layer.states.emplace_back().name = "Idle";
    layer.states.emplace_back().name = "Shoot";
    layer.states[0].transitions.push_back({"Shoot", {{ConditionMode::If, "Fire", 0}}});
    // Runs on a freshly built Idle --Fire--> Shoot controller, so cases cannot affect each other.
    // Renaming states[1] to Idle also leaves the transition to Shoot without a target, yet the
    // expected text is the duplicate name alone.
    c.edit(ctrl);
    std::string error;
    EXPECT_FALSE(ctrl.Compile(&error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
