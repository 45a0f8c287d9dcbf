/*
 * Steps a real engine by fixed amounts of time and checks what tweens write, when they end and
 * which callbacks run. The fixture holds the engine, a scene, one node and the tween service; a
 * test creates tweens, moves time on with Frames and then reads the handles, the node or locals
 * that callbacks filled. Those callbacks hold references to locals, so the locals must outlive the
 * last frame stepped. At the default step of 0.1 s, ten frames make one second.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

class TweenTest : public testing::Test {
 protected:
  void Frames(int n, float dt = 0.1f) { engine.StepFrames(n, dt); }
  uint64_t Frame() const { return engine.GetTime().frameCount; }

  // Members initialise in the order they are declared: the scene needs the engine, the node needs
  // the scene and the tween service is looked up in the engine, so the engine has to stay first.
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("t");
  Node* node = scene->CreateNode("n");
  TweenManager& tweens = Tweens(engine);
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(TweenTest, ServiceIsCreatedOnceAndStepsInTheTweenPhase) {
  EXPECT_EQ(&Tweens(engine), &tweens);
  EXPECT_EQ(engine.GetService<TweenManager>(), &tweens);
  float value = 0;
  tweens.Float([&](float v) { value = v; }, 0.f, 1.f, 1.f).SetEase(Ease::Linear);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

// One length and step size with the number of frames the tween must take, for example 1.25 s at
// 0.1 s: twelve frames reach only 1.2 s, so it ends on the thirteenth.
struct Timing {
  float duration, dt;
  int frames;
};

TEST_F(TweenTest, ATweenEndsOnTheFrameItsTimeIsUpExactlyOnItsEndValue) {
  // 1/50 s as a float is a hair short of it: fifty frames sum to less than a second.
  const std::vector<Timing> cases = {
      {1.f, 1.f / 65.f, 65}, {1.f, 1.f / 60.f, 60}, {1.f, 1.f / 50.f, 50}, {2.f, 1.f / 50.f, 100},
      {0.5f, 0.1f, 5},       {1.25f, 0.1f, 13},     {2.f, 1.f / 30.f, 60}, {0.3f, 1.f / 60.f, 18},
  };
  const Vec3 from{0.1f, 0.2f, 0.3f}, to{1.7f, -3.3f, 9.1f};
  for (const Timing& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.dt);
    float value = 0.1f;
    int completions = 0, writes = 0;
    node->SetPosition(from);
    Tween f = tweens
                  .Float(
                      [&](float v) {
                        value = v;
                        ++writes;
                      },
                      0.1f, 0.7f, c.duration)
                  .OnComplete([&] { ++completions; });
    Tween m = tweens.MoveTo(node, to, c.duration).SetEase(Ease::InOutSine);
    EXPECT_FLOAT_EQ(f.Duration(), c.duration);
    Frames(c.frames - 1, c.dt);
    EXPECT_TRUE(f.IsActive());
    EXPECT_TRUE(m.IsActive());
    EXPECT_NEAR(f.Elapsed(), (c.frames - 1) * c.dt, 1e-4f);
    EXPECT_NE(value, 0.7f);
    Frames(1, c.dt);
    EXPECT_FALSE(f.IsActive());
    EXPECT_FALSE(m.IsActive());
    // Compared for exact equality: the last write has to be the end value itself, not an
    // interpolation that rounding could leave a hair off.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(node->Position(), to);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(writes, c.frames);  // one write a frame, the last one included
  }
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, NewTweensEaseOutQuadUntilToldOtherwise) {
  float eased = 0, linear = 0;
  tweens.Float([&](float v) { eased = v; }, 0.f, 1.f, 1.f);
  tweens.Float([&](float v) { linear = v; }, 0.f, 1.f, 1.f).SetEase(Ease::Linear);
  Frames(5);
  // Half-way through, quadratic ease-out gives 1 - (1 - 0.5)² = 0.75, while the linear tween reads
  // 0.5.
  EXPECT_NEAR(eased, 0.75f, 1e-5f);
  EXPECT_NEAR(linear, 0.5f, 1e-5f);
}

// A negative length counts as zero. Creating the tween writes nothing, so the value stays 0 until
// the next frame, which writes the end value 5 and completes it.
TEST_F(TweenTest, ZeroLengthTweensSetTheirEndValueOnTheNextUpdate) {
  for (float duration : {0.f, -1.f}) {
    float value = 0;
    int completions = 0;
    Tween t = tweens.Float([&](float v) { value = v; }, 2.f, 5.f, duration).OnComplete([&] { ++completions; });
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(value, 0.f);
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(completions, 1);
  }
  // With the game frozen too: no time has to pass.
  engine.GetTime().timeScale = 0;
  Tween t = tweens.ScaleTo(node, Vec3(3.f), 0.f);
  Frames(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(node->LocalScale(), Vec3(3.f));
}

TEST_F(TweenTest, KillLeavesTheValueWhereItStandsOrCompletesIt) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "stop");
    float value = 0;
    int completions = 0, updates = 0;
    Tween t = tweens.Float([&](float v) { value = v; }, 0.f, 10.f, 1.f)
                  .SetEase(Ease::Linear)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completions; });
    Frames(3);
    EXPECT_NEAR(value, 3.f, 1e-4f);
    t.Kill(complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(t.Elapsed(), 0.f);
    t.Kill(true);  // a dead handle does nothing
    Frames(10);
    if (complete) EXPECT_EQ(value, 10.f);
    else EXPECT_NEAR(value, 3.f, 1e-4f);
    EXPECT_EQ(completions, complete ? 1 : 0);
    // Completing through Kill runs OnComplete but not OnUpdate, so the count stays at the three
    // frames stepped.
    EXPECT_EQ(updates, 3);
  }
}

// This overload takes a getter for the start value. It must not run while the delay lasts, yet a
// completing kill runs it once and writes the end value.
TEST_F(TweenTest, CompletingATweenStillInItsDelayReadsItsStartFirst) {
  int reads = 0;
  float value = 0;
  Tween t = tweens
                .Float(
                    [&] {
                      ++reads;
                      return 4.f;
                    },
                    [&](float v) { value = v; }, 6.f, 1.f)
                .SetDelay(5.f);
  Frames(2);
  EXPECT_EQ(reads, 0);
  t.Kill(true);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(value, 6.f);
}

TEST_F(TweenTest, ADelayPostponesTheStartAndTheStartValueIsReadWhenItEnds) {
  int completions = 0;
  Tween t =
      tweens.MoveTo(node, {10, 0, 0}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completions; });
  Frames(3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.Elapsed(), 0.f);
  EXPECT_EQ(node->Position(), Vec3(0.f));
  node->SetPosition({5, 0, 0});  // moved during the delay: the tween starts from here
  Frames(2);
  ExpectNear(node->Position(), {5, 0, 0});
  // Half the tween's second has passed: 5 + (10 - 5) * 0.5 = 7.5. Had the start been read at
  // creation, this would be 5.
  Frames(5);
  ExpectNear(node->Position(), {7.5f, 0, 0});
  Frames(4);
  EXPECT_TRUE(t.IsActive());
  Frames(1);  // 0.5 s of delay and 1 s of tween: frame 15
  EXPECT_EQ(Frame(), 15u);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(node->Position(), Vec3(10, 0, 0));
  EXPECT_EQ(completions, 1);

  // The part of the frame the delay did not use already counts for the tween.
  Tween late = tweens.Float([](float) {}, 0.f, 1.f, 1.f).SetDelay(0.25f);
  // Three frames make 0.3 s; the delay takes 0.25 s and the remaining 0.05 s goes to the tween.
  Frames(3);
  EXPECT_NEAR(late.Elapsed(), 0.05f, 1e-5f);
}

TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndRealTimeTweensIgnoreIt) {
  float game = 0, real = 0;
  engine.GetTime().timeScale = 0;
  Tween g = tweens.Float([&](float v) { game = v; }, 0.f, 1.f, 0.5f);
  // Real time governs the delay as well as the tween; on game time neither would pass while the
  // time scale is 0.
  Tween r = tweens.Float([&](float v) { real = v; }, 0.f, 1.f, 0.5f).SetRealTime().SetDelay(0.2f);
  Frames(6);
  EXPECT_TRUE(g.IsActive());
  EXPECT_EQ(g.Elapsed(), 0.f);
  EXPECT_EQ(game, 0.f);
  EXPECT_NEAR(r.Elapsed(), 0.4f, 1e-5f);
  Frames(1);  // 0.2 s of delay and 0.5 s of tween, in real time
  EXPECT_TRUE(r.IsDone());
  EXPECT_EQ(real, 1.f);
  EXPECT_TRUE(g.IsActive());

  engine.GetTime().timeScale = 0.5f;  // half speed: 0.5 s of tween takes ten frames of 0.1 s
  Frames(9);
  EXPECT_TRUE(g.IsActive());
  Frames(1);
  EXPECT_FALSE(g.IsActive());
  EXPECT_EQ(game, 1.f);
}

// Fills, empties and refills the pool so that new tweens can land in slots which old handles still
// point to. Nothing done through an old handle may reach the new tween.
TEST_F(TweenTest, HandlesOfDeadTweensStayDeadWhenTheirSlotsAreReused) {
  std::vector<Tween> old, fresh;
  float sink = 0;
  for (int i = 0; i < 300; ++i) old.push_back(tweens.Float([&](float v) { sink = v; }, 0.f, 1.f, 1.f));
  for (size_t i = 0; i < old.size(); i += 2) old[i].Kill();
  Frames(1);  // the pass hands the slots back; the others took a step
  for (Tween& t : old) t.Kill();
  Frames(1);
  int completions = 0;
  for (int i = 0; i < 300; ++i)
    fresh.push_back(tweens.Float([&](float v) { sink = v; }, 0.f, 1.f, 1.f).OnComplete([&] { ++completions; }));
  for (Tween& t : old) {
    EXPECT_FALSE(t.IsActive());
    // Each call here must do nothing. If the 9 s delay reached a new tween, that tween would miss
    // its completion within the ten frames below.
    t.SetDelay(9.f).SetEase(Ease::InBack).OnComplete([] { FAIL() << "an old handle reached a new tween"; });
    t.Kill(true);
  }
  EXPECT_EQ(tweens.ActiveCount(), 300u);
  for (Tween& t : fresh) EXPECT_TRUE(t.IsActive());
  for (size_t i = 0; i < old.size(); ++i)
    for (size_t j = 0; j < fresh.size(); j += 37) EXPECT_FALSE(old[i] == fresh[j]);
  Frames(10);
  EXPECT_EQ(completions, 300);

  Tween none;
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(none.Duration(), 0.f);
  none.Kill(true);
}

struct JumpCase {
  int hops;
  Ease ease;
};

TEST_F(TweenTest, AJumpHopsAsOftenAsAskedPeaksAtItsHeightAndLandsExactly) {
  const Vec3 from{0.5f, 1.f, 0.f}, to{4.3f, 2.2f, -1.7f};
  for (JumpCase c : {JumpCase{1, Ease::Linear}, JumpCase{3, Ease::Linear}, JumpCase{1, Ease::OutQuad},
                     JumpCase{2, Ease::InOutCubic}}) {
    SCOPED_TRACE(testing::Message() << c.hops << " hops, " << EaseName(c.ease));
    node->SetPosition(from);
    Tween t = tweens.JumpTo(node, to, 2.f, c.hops, 1.f).SetEase(c.ease);
    std::vector<float> lift{0.f};
    for (int frame = 1; frame <= 60; ++frame) {
      Frames(1, 1.f / 60.f);
      float u = Evaluate(c.ease, frame / 60.f);
      Vec3 ground = from * (1.f - u) + to * u;
      Vec3 p = node->Position();
      // The ground track follows the ease; only height is added on top.
      EXPECT_NEAR(p.x, ground.x, 1e-4f);
      EXPECT_NEAR(p.z, ground.z, 1e-4f);
      lift.push_back(p.y - ground.y);
    }
    int peaks = 0;
    float highest = 0;
    for (size_t i = 1; i + 1 < lift.size(); ++i) {
      EXPECT_GE(lift[i], -1e-4f);
      // Strict on the left and not on the right, so a flat top of two equal samples counts as one
      // peak and not as two or none.
      if (lift[i] > lift[i - 1] && lift[i] >= lift[i + 1]) ++peaks;
      highest = std::max(highest, lift[i]);
    }
    EXPECT_EQ(peaks, c.hops);
    EXPECT_NEAR(highest, 2.f, 1e-3f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(node->Position(), to);
  }
}

enum class Turn { World, Local, WorldEuler, LocalEuler };

// From 10° to 350° is 20° through zero or 340° the other way. The node is not under another node,
// so world and local calls must give the same result.
TEST_F(TweenTest, RotationsTakeTheShortWayRound) {
  for (Turn turn : {Turn::World, Turn::Local, Turn::WorldEuler, Turn::LocalEuler}) {
    SCOPED_TRACE(static_cast<int>(turn));
    node->SetRotation(EulerDegrees({0, 10, 0}));
    const Quat target = EulerDegrees({0, 350, 0});
    Tween t;
    switch (turn) {
      case Turn::World: t = tweens.RotateTo(node, target, 1.f); break;
      case Turn::Local: t = tweens.LocalRotateTo(node, target, 1.f); break;
      case Turn::WorldEuler: t = tweens.RotateToEuler(node, {0, 350, 0}, 1.f); break;
      case Turn::LocalEuler: t = tweens.LocalRotateToEuler(node, {0, 350, 0}, 1.f); break;
    }
    t.SetEase(Ease::Linear);
    for (int frame = 1; frame <= 10; ++frame) {
      Frames(1);
      // Through 0°: never further than 10° from it (the long way passes 180°).
      EXPECT_LE(AngleBetween(node->Rotation(), kIdentity), 10.01f) << "frame " << frame;
      // Half-way from 10° to -10° is no rotation at all.
      if (frame == 5) { EXPECT_LT(AngleBetween(node->Rotation(), kIdentity), 0.01f); }
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_LT(AngleBetween(node->Rotation(), target), 0.01f);
  }
}

// Each axis takes its own short way: x goes 0 to 30, y 10 down through 0 to 340, and z 350 up
// through 0 to 20. Half-way that gives 15, 355 and 5, which one turn along a single arc would not
// give in general.
TEST_F(TweenTest, EulerTweensTurnEachAxisOnItsOwn) {
  node->SetLocalRotation(EulerDegrees({0, 10, 350}));
  tweens.LocalRotateToEuler(node, {30, 340, 20}, 1.f).SetEase(Ease::Linear);
  Frames(5);
  ExpectNear(node->LocalEulerAngles(), {15, 355, 5}, 1e-2f);
  Frames(5);
  ExpectNear(node->LocalEulerAngles(), {30, 340, 20}, 1e-2f);
}

// The parent is moved, turned and scaled, so mixing up world and local values would show in the
// results. At first node a gets world tweens and b local ones.
TEST_F(TweenTest, WorldTweensWorkInWorldSpaceAndLocalTweensInTheParents) {
  Node* parent = scene->CreateNode("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetRotation(EulerDegrees({0, 90, 0}));
  parent->SetLocalScale(Vec3(2.f));
  Node* a = parent->CreateChild("a");
  Node* b = parent->CreateChild("b");
  a->SetLocalPosition({1, 0, 0});
  const Vec3 aStart = a->Position();
  const Quat worldTurn = EulerDegrees({0, 45, 0}), localTurn = EulerDegrees({20, 0, 0});

  tweens.MoveTo(a, {3, 4, 5}, 1.f).SetEase(Ease::Linear);
  tweens.RotateTo(a, worldTurn, 1.f);
  tweens.LocalMoveTo(b, {1.3f, 2.1f, 3.7f}, 1.f);
  tweens.LocalRotateTo(b, localTurn, 1.f);
  tweens.ScaleTo(b, {0.3f, 1.7f, 2.9f}, 1.f);
  Frames(5);
  // Half-way between the world positions, whatever the parent does to local ones.
  ExpectNear(a->Position(), (aStart + Vec3(3, 4, 5)) * 0.5f);
  Frames(5);
  ExpectNear(a->Position(), {3, 4, 5});
  EXPECT_LT(AngleBetween(a->Rotation(), worldTurn), 0.01f);
  EXPECT_EQ(b->LocalPosition(), Vec3(1.3f, 2.1f, 3.7f));
  EXPECT_LT(AngleBetween(b->LocalRotation(), localTurn), 0.01f);
  EXPECT_EQ(b->LocalScale(), Vec3(0.3f, 1.7f, 2.9f));

  tweens.RotateToEuler(a, {0, 300, 0}, 0.5f);
  tweens.JumpTo(b, {-2, 1, 6}, 1.f, 1, 0.5f);
  Frames(5);
  EXPECT_LT(AngleBetween(a->Rotation(), EulerDegrees({0, 300, 0})), 0.01f);
  ExpectNear(b->Position(), {-2, 1, 6});
}

// Covers both ways of losing a node, deferred and immediate, for running, waiting and setter-based
// tweens. One without a target runs alongside as a control.
TEST_F(TweenTest, TweensDieWithTheirNodeWithoutCompleting) {
  Node* other = scene->CreateNode("other");
  int completions = 0;
  auto count = [&] { ++completions; };
  Tween move = tweens.MoveTo(node, {1, 2, 3}, 1.f).OnComplete(count);
  // SetTarget ties a tween that only calls a function to the node's life; without it this one
  // would run on to its completion.
  Tween value = tweens.Float([](float) {}, 0.f, 1.f, 1.f).SetTarget(node).OnComplete(count);
  Tween waiting = tweens.ScaleTo(other, Vec3(2.f), 1.f).SetDelay(1.f).OnComplete(count);
  Tween untouched = tweens.Float([](float) {}, 0.f, 1.f, 1.f).OnComplete(count);
  Frames(2);
  engine.Destroy(node);  // gone at the end of the next frame
  engine.DestroyImmediate(other);
  waiting.Kill(true);  // its node is gone: nothing to set, so no completion
  EXPECT_FALSE(waiting.IsActive());
  Frames(1);
  EXPECT_TRUE(move.IsActive());  // the node still lived in this frame's tween phase
  Frames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_TRUE(untouched.IsActive());
  EXPECT_EQ(completions, 0);
  Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTweensOfReachesOnlyThatTarget) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "stop");
    Node* a = scene->CreateNode("a");
    Node* b = scene->CreateNode("b");
    int completions = 0;
    auto count = [&] { ++completions; };
    // Three ties to the same node: a running move, a scale still in its delay and a plain float
    // bound by SetTarget. All must be found.
    std::vector<Tween> ofA = {
        tweens.MoveTo(a, {1, 1, 1}, 1.f).OnComplete(count),
        tweens.ScaleTo(a, Vec3(3.f), 1.f).SetDelay(2.f).OnComplete(count),
        tweens.Float([](float) {}, 0.f, 1.f, 1.f).SetTarget(a).OnComplete(count),
    };
    Tween ofB = tweens.MoveTo(b, {2, 2, 2}, 1.f);
    Frames(2);
    tweens.KillTweensOf(a, complete);
    for (Tween& t : ofA) EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(ofB.IsActive());
    EXPECT_EQ(completions, complete ? 3 : 0);
    if (complete) {
      EXPECT_EQ(a->Position(), Vec3(1, 1, 1));
      EXPECT_EQ(a->LocalScale(), Vec3(3.f));
    }
    tweens.KillAll();
    EXPECT_FALSE(ofB.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
}

// The first tween ends on frame 2 and its completion starts 601 more. They must take no step in
// that same frame, which is why elapsed time and position still read zero.
TEST_F(TweenTest, CallbacksMayStartTweensWhichStepFromTheNextFrame) {
  std::vector<Tween> started;
  Tween chained;
  float sink = 0;
  tweens.Float([&](float v) { sink = v; }, 0.f, 1.f, 0.2f).OnComplete([&] {
    chained = tweens.Float([&](float v) { sink = v; }, 0.f, 1.f, 0.3f);
    // Enough to need new pool blocks while the pass still holds records.
    for (int i = 0; i < 600; ++i) started.push_back(tweens.MoveTo(node, Vec3(float(i)), 1.f));
  });
  Frames(2);
  ASSERT_TRUE(chained.IsActive());
  EXPECT_EQ(chained.Elapsed(), 0.f);
  EXPECT_EQ(node->Position(), Vec3(0.f));
  Frames(1);
  EXPECT_NEAR(chained.Elapsed(), 0.1f, 1e-6f);
  EXPECT_EQ(tweens.ActiveCount(), 601u);
  Frames(10);
  EXPECT_EQ(node->Position(), Vec3(599.f));  // the last one started wins
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillTweensIncludingTheirOwn) {
  float before = 0, after = 0;
  int completions = 0, updates = 0, replaced = 0;
  Tween earlier = tweens.Float([&](float v) { before = v; }, 0.f, 1.f, 1.f);
  Tween killer = tweens.Float([](float) {}, 0.f, 1.f, 1.f);
  Tween later = tweens.Float([&](float v) { after = v; }, 0.f, 1.f, 1.f);
  Tween selfComplete = tweens.Float([](float) {}, 0.f, 1.f, 1.f).OnComplete([&] { ++completions; });
  Tween swapper = tweens.Float([](float) {}, 0.f, 1.f, 1.f);
  // Set only now because the callback names later, which has to be declared first. Tweens step in
  // the order they were created, so earlier has moved by the time this runs and later has not.
  killer.OnUpdate([&] {
    earlier.Kill();
    later.Kill();
    killer.Kill();
  });
  // Completes its own tween from inside its update; the completion must run once, not again when
  // the step is over.
  selfComplete.OnUpdate([&] { selfComplete.Kill(true); });
  swapper.OnUpdate([&] {
    ++updates;
    swapper.OnUpdate([&] { ++replaced; });  // replaces the callback that is running
  });
  Frames(1);
  EXPECT_GT(before, 0.f);  // stepped before it was killed
  EXPECT_EQ(after, 0.f);   // killed before its turn
  EXPECT_FALSE(earlier.IsActive() || later.IsActive() || killer.IsActive() || selfComplete.IsActive());
  EXPECT_EQ(completions, 1);
  Frames(2);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(replaced, 2);

  // Killing everything from a completion leaves tweens that completion starts.
  Tween survivor;
  Tween first = tweens.Float([](float) {}, 0.f, 1.f, 0.f).OnComplete([&] {
    // Completes victim and raises the count from 1 to 2. The tween whose completion is running
    // must not complete again, or this would recurse without end.
    tweens.KillAll(true);
    survivor = tweens.Float([](float) {}, 0.f, 1.f, 1.f);
  });
  Tween victim = tweens.Float([](float) {}, 0.f, 1.f, 5.f).OnComplete([&] { ++completions; });
  Frames(1);
  EXPECT_FALSE(first.IsActive() || victim.IsActive() || swapper.IsActive());
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(survivor.IsActive());
}

TEST_F(TweenTest, ARoutineAwaitingATweenResumesTheFrameAfterItCompletes) {
  std::vector<std::string> marks;
  auto mark = [&](const std::string& what) { marks.push_back(what + "@" + std::to_string(Frame())); };
  // The captures live in the lambda object and not in the coroutine's frame, so it has to be a
  // named local that outlives the routine; a temporary would leave the captures dangling after the
  // first wait.
  auto routine = [&]() -> Routine {
    co_await Tween{};  // nothing to wait for
    mark("start");
    co_await tweens.MoveTo(node, {1, 2, 3}, 0.5f).OnComplete([&] { mark("complete"); });
    mark("moved");
    EXPECT_EQ(node->Position(), Vec3(1, 2, 3));
    Tween killed = tweens.ScaleTo(node, Vec3(2.f), 5.f);
    tweens.Float([](float) {}, 0.f, 1.f, 0.1f).OnComplete([killed] { killed.Kill(); });
    co_await killed;
    mark("killed");
  };
  engine.Routines().Start(routine());
  Frames(10);
  // Start runs the routine at once up to its first real wait, hence frame 0. The 0.5 s move
  // completes in frame 5 and the routine goes on in frame 6, ahead of that frame's tweens. The 0.1
  // s tween therefore ends and kills within frame 6, and the wait for the killed tween is over in
  // frame 7.
  EXPECT_EQ(marks, (std::vector<std::string>{"start@0", "complete@5", "moved@6", "killed@7"}));
}

TEST_F(TweenTest, FailuresAreLoggedAndCostOnlyTheirOwnTween) {
  log::Capture capture;
  // Bad arguments yield a dead handle and one logged error each, not an exception.
  EXPECT_FALSE(tweens.MoveTo(nullptr, {}, 1.f).IsActive());
  EXPECT_FALSE(tweens.Float(std::function<void(float)>{}, 0.f, 1.f, 1.f).IsActive());
  EXPECT_EQ(capture.Count(log::Level::Error), 2u);

  float value = 0;
  int completions = 0;
  // Throws on its first step, while the next one throws at its end, which a zero length brings
  // into the same frame. Each loses only itself; the third must still finish.
  Tween throws = tweens.Float([](float) {}, 0.f, 1.f, 1.f).OnUpdate([] { throw std::runtime_error("boom"); });
  Tween throwsAtEnd = tweens.Float([](float) {}, 0.f, 1.f, 0.f).OnComplete([] { throw std::runtime_error("late"); });
  Tween fine = tweens.Float([&](float v) { value = v; }, 0.f, 1.f, 0.5f).OnComplete([&] { ++completions; });
  Frames(1);
  EXPECT_TRUE(fine.IsActive());
  EXPECT_FALSE(throws.IsActive());
  EXPECT_FALSE(throwsAtEnd.IsActive());
  EXPECT_TRUE(capture.Contains("tween callback failed: boom"));
  EXPECT_TRUE(capture.Contains("tween callback failed: late"));
  Frames(4);
  EXPECT_EQ(value, 1.f);
  EXPECT_EQ(completions, 1);
}

}  // namespace
