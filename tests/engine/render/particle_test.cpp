/*
 * Runs particle systems on simulated time and checks how many particles live, what state the
 * system reports and when its stop is announced. Settings are made first, then Play or Emit starts
 * things off, and stepped frames or Simulate move time on. Automatic play is turned off
 * throughout, so each test decides when its clock starts.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Hears the stop through the handler interface, as a component on the system's own node. The
// fixture's stops counter hears it through the onStopped event instead.
struct StopListener : Component, IParticleSystemStoppedHandler {
  int heard = 0;
  void OnParticleSystemStopped(ParticleSystem&) override { ++heard; }
};

class ParticleSystemTest : public testing::Test {
 protected:
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("s");
  // Shared by every system that Burst makes in a test, so with two systems it counts both.
  int stops = 0;

  // A one-shot burst of `count` particles that live `life` seconds.
  ParticleSystem* Burst(Node* n, int count, float life) {
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 0.5f;
    // No steady emission, which leaves the burst at time 0 as the only source and makes the counts
    // exact.
    ps->emissionRate = 0;
    ps->bursts = {{0, count}};
    // Both ends of the range are equal, so every particle lives equally long.
    ps->startLifetime = {life, life};
    ps->onStopped.AddListener([this] { ++stops; });
    return ps;
  }
  // A frame is 0.1 seconds, so ten make one second.
  void Frames(int n) { engine.StepFrames(n, 0.1f); }
};

TEST_F(ParticleSystemTest, AOneShotBurstPlaysUntilItsParticlesDieThenReportsItsStopOnce) {
  Node* n = scene->CreateNode("fx");
  ParticleSystem* ps = Burst(n, 12, 1.0f);
  auto* listener = n->AddComponent<StopListener>();
  ps->stopAction = ParticleStopAction::Callback;
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 12);
  EXPECT_TRUE(ps->IsPlaying());
  Frames(6);  // the cycle is over, the particles still live
  // At 0.7 seconds the 0.5 second cycle is over but the 1 second lives are not, so the system
  // still counts as playing.
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(stops, 0);
  Frames(5);
  // Twelve frames make 1.2 seconds, past the particles' life.
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsStopped());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(listener->heard, 1);
  Frames(5);
  EXPECT_EQ(stops, 1);
}

TEST_F(ParticleSystemTest, StoppingEmissionLetsParticlesDieOutWhileClearingRemovesThemAtOnce) {
  ParticleSystem* fading = Burst(scene->CreateNode("a"), 5, 1.0f);
  ParticleSystem* cleared = Burst(scene->CreateNode("b"), 5, 1.0f);
  // Looping systems do not end by themselves, so what follows is due to Stop alone.
  fading->looping = cleared->looping = true;
  fading->Play();
  cleared->Play();
  Frames(1);

  fading->Stop(true, ParticleStopBehavior::StopEmitting);
  cleared->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  // An explicit Stop ends playing at once even with particles left, unlike a cycle that runs out.
  // IsAlive is the one that still sees them.
  EXPECT_FALSE(fading->IsPlaying());
  EXPECT_TRUE(fading->IsAlive());
  EXPECT_EQ(fading->ParticleCount(), 5);
  EXPECT_EQ(cleared->ParticleCount(), 0);
  EXPECT_FALSE(cleared->IsAlive());

  Frames(1);
  EXPECT_EQ(stops, 1);  // the cleared one
  Frames(10);
  // The fading system reports its stop only once its last particle has died.
  EXPECT_EQ(stops, 2);
  EXPECT_FALSE(fading->IsAlive());
}

TEST_F(ParticleSystemTest, PlayAndStopWithChildrenReachTheSystemsBelow) {
  Node* root = scene->CreateNode("root");
  Node* child = root->CreateChild("child");
  ParticleSystem* parent = Burst(root, 3, 1.0f);
  ParticleSystem* below = Burst(child, 4, 1.0f);
  parent->Play(true);
  EXPECT_TRUE(below->IsPlaying());
  Frames(1);
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent->IsAlive(true));
  EXPECT_EQ(below->ParticleCount(), 0);

  // Starts only the child, so the parent has nothing of its own and is alive only when the systems
  // below it are counted.
  below->Play(false);
  Frames(1);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));
}

TEST_F(ParticleSystemTest, ALoopingRateEmitsSteadilyAndBurstsRepeatEachCycle) {
  auto* ps = scene->CreateNode("fx")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->emissionRate = 20;
  ps->duration = 1;
  ps->bursts = {{0, 5}};
  // Lives far longer than the 1.9 seconds run, so the count is everything emitted: 38 + 2 * 5 =
  // 48.
  ps->startLifetime = {10, 10};
  ps->Play();
  engine.StepFrames(19, 0.1f);  // 1.9 seconds: 38 by rate, 5 at each of the two cycle starts
  EXPECT_NEAR(ps->ParticleCount(), 48, 1);
}

TEST_F(ParticleSystemTest, ParticlesFallWithGravityAndBlendTheirColourAndSizeOverLife) {
  auto* ps = scene->CreateNode("fx")->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->shape = ParticleShape::Point;
  // A point shape and no starting speed leave gravity as the only thing that moves the particle.
  ps->startSpeed = {0, 0};
  ps->startSize = {1, 1};
  ps->endSizeScale = 3;
  ps->startColor = {1, 0, 0, 1};
  ps->endColor = {0, 0, 1, 0};
  ps->startLifetime = {2, 2};
  ps->gravityModifier = 1;
  ps->simulationSpace = ParticleSpace::World;
  ps->Emit(1);
  ps->Simulate(1.0f);
  const auto& p = ps->Particles().at(0);
  // The whole second is one step: speed is updated first, to -9.81, and then carries the particle
  // for the full second. Many small steps would come nearer to -4.9.
  EXPECT_NEAR(p.position.y, -9.81f, 1e-3f);
  // Half of the 2 second life has passed, so the scale is halfway from 1 to 3.
  EXPECT_FLOAT_EQ(ps->SizeAt(p), 2);
  EXPECT_FLOAT_EQ(ps->ColorAt(p).r, 0.5f);
  EXPECT_FLOAT_EQ(ps->ColorAt(p).a, 0.5f);
  Bounds b = ps->GetBounds();
  EXPECT_TRUE(b.Contains(p.position));
  // The box allows for the drawn size: half of 2 on each side.
  EXPECT_FLOAT_EQ(b.extents.x, 1);
}

TEST_F(ParticleSystemTest, AFrozenGameClockFreezesTheParticles) {
  ParticleSystem* ps = Burst(scene->CreateNode("fx"), 3, 1.0f);
  ps->Play();
  Frames(1);
  engine.GetTime().timeScale = 0;
  // Three seconds of frames would outlast the 1 second lives if the scaled clock were still
  // moving.
  Frames(30);
  EXPECT_EQ(ps->ParticleCount(), 3);
  EXPECT_TRUE(ps->IsPlaying());
}

}  // namespace
