// Queries: ray casts and sphere overlaps against masks, trigger rules and buffers.
#include <array>

#include "engine/physics/debug_draw.h"
#include "physics_fixture.h"

namespace {

using namespace engine;
using test::PhysicsTest;

class PhysicsQueries : public PhysicsTest {};

// The default box reaches half a unit from its centre, so the box at z = 5 shows its face at 4.5.
// The direction has length 2, yet the distance must come out in world units: 4.5, not 2.25.
TEST_F(PhysicsQueries, RaycastReportsTheNearestHitWithPointNormalDistanceAndCollider) {
  BoxCollider* near = Box("near", {0, 0, 5});
  Box("far", {0, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
  EXPECT_EQ(hit.collider.Get(), near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(hit.rigidbody);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f)) << "beyond the maximum distance";
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 1, 0}, hit));
}

// The trigger at z = 3 stands in front of the wall at z = 6, so the collider returned tells
// whether the trigger was let through.
TEST_F(PhysicsQueries, RaycastFollowsTheLayerMaskAndTheTriggerRule) {
  BoxCollider* trigger = Box("trigger", {0, 0, 3});
  trigger->isTrigger = true;
  trigger->GetNode()->SetLayer(4);
  BoxCollider* wall = Box("wall", {0, 0, 6});
  wall->GetNode()->SetLayer(2);
  Steps(1);  // the layer change is read at the next step
  // The first two rows set the world's flag against the query's own rule, so a query that read the
  // flag under Collide or Ignore would fail. With mask 1 << 4 and Ignore, the mask drops the wall
  // and the rule drops the trigger, which leaves a miss, written as nullptr.
  struct Case {
    int32_t mask;
    QueryTriggers triggers;
    bool globalHitsTriggers;
    Collider* expected;
  } cases[] = {
      {kAllLayers, QueryTriggers::Collide, false, trigger},  {kAllLayers, QueryTriggers::Ignore, true, wall},
      {kAllLayers, QueryTriggers::UseGlobal, true, trigger}, {kAllLayers, QueryTriggers::UseGlobal, false, wall},
      {1 << 2, QueryTriggers::Collide, true, wall},          {1 << 4, QueryTriggers::Ignore, true, nullptr},
      {1 << 0, QueryTriggers::Collide, true, nullptr},
  };
  for (const Case& c : cases) {
    world.queriesHitTriggers = c.globalHitsTriggers;
    RaycastHit hit;
    bool found = world.Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, c.mask, c.triggers);
    EXPECT_EQ(found, c.expected != nullptr) << "mask " << c.mask << " rule " << int(c.triggers);
    if (found) { EXPECT_EQ(hit.collider.Get(), c.expected) << "mask " << c.mask << " rule " << int(c.triggers); }
  }
}

TEST_F(PhysicsQueries, RaycastAllListsHitsNearestFirstUpToTheBuffer) {
  // The boxes are made farthest first, at z = 12, 9, 6 and 3, so plain creation order would fail.
  // Their faces lie at 11.5, 8.5, 5.5 and 2.5, and the three-slot buffer must lose the one at
  // 11.5.
  for (int i = 4; i >= 1; --i) Box("b", {0, 0, float(i) * 3});
  std::array<RaycastHit, 3> hits;
  ASSERT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 3u);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
  EXPECT_EQ(world.RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 4u);
}

TEST_F(PhysicsQueries, CollidersLeaveTheWorldWhenDisabledOrInactiveAndFollowTheirNode) {
  BoxCollider* box = Box("box", {0, 0, 5});
  RaycastHit hit;
  // No step runs between these switches and the ray casts, so they have to take effect at once,
  // unlike the move and the size edit below, which wait for a step.
  box->SetEnabled(false);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box->SetEnabled(true);
  box->GetNode()->SetActive(false);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  box->GetNode()->SetActive(true);
  EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));

  box->GetNode()->SetPosition({10, 0, 5});
  Steps(1);
  EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(world.Raycast({10, 0, 0}, {0, 0, 1}, hit));
  // Half of the new depth of 4 is 2, so the near face moves from 4.5 to 5 - 2 = 3.
  box->size = {1, 1, 4};  // shape edits are read at the next step too
  Steps(1);
  ASSERT_TRUE(world.Raycast({10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST_F(PhysicsQueries, RaycastNamesTheChildColliderOfACompoundBodyAndTheBody) {
  Node* root = scene->CreateNode("body");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  Box("left", {-2, 0, 5}, Vec3(1), root);
  // This box spans x from 1.5 to 2.5, so the ray at x = 2 meets it and misses its sibling.
  BoxCollider* right = Box("right", {2, 0, 5}, Vec3(1), root);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({2, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider.Get(), right);
  EXPECT_EQ(hit.rigidbody.Get(), rb);
  EXPECT_EQ(right->AttachedRigidbody(), rb);
}

TEST_F(PhysicsQueries, OverlapSphereFindsCollidersReachingIntoItByMaskAndTriggerRule) {
  BoxCollider* wide = Box("wide", {3, 0, 0}, {2, 1, 1});  // centre outside radius 2.5, face at 2
  BoxCollider* trigger = Box("trigger", {0, 0, 1});
  trigger->isTrigger = true;
  BoxCollider* other = Box("other", {-1, 0, 0});
  other->GetNode()->SetLayer(3);
  Box("outside", {0, 5, 0});
  Steps(1);
  std::array<Collider*, 64> buffer{};
  // The query returns how many entries it wrote. Only those are copied out, because the buffer is
  // reused and may hold pointers from an earlier call behind them.
  auto found = [&](int32_t mask, QueryTriggers rule) {
    size_t n = world.OverlapSphere({0, 0, 0}, 2.5f, buffer, mask, rule);
    return std::vector<Collider*>(buffer.begin(), buffer.begin() + std::ptrdiff_t(n));
  };
  auto all = found(kAllLayers, QueryTriggers::Collide);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_NE(std::find(all.begin(), all.end(), wide), all.end());
  EXPECT_EQ(found(kAllLayers, QueryTriggers::Ignore).size(), 2u);
  EXPECT_EQ(found(1 << 3, QueryTriggers::Ignore), std::vector<Collider*>{other});
}

TEST_F(PhysicsQueries, OverlapSphereNeverWritesMoreThanTheBufferHolds) {
  // A ten by ten grid from -1.5 to 1.2 on x and z lies wholly inside the radius of 5, so 100
  // colliders compete for 64 places.
  for (int i = 0; i < 100; ++i) Box("b", {float(i % 10) * 0.3f - 1.5f, 0, float(i / 10) * 0.3f - 1.5f}, Vec3(0.2f));
  std::array<Collider*, 65> buffer{};
  // The span stops one short of the array, so the last slot stays null unless the query writes
  // past its end.
  std::span<Collider*> first64(buffer.data(), 64);
  ASSERT_EQ(world.OverlapSphere({0, 0, 0}, 5, first64), 64u);
  EXPECT_EQ(buffer[64], nullptr);
  // Sorting brings equal pointers together, since adjacent_find compares neighbours only; it
  // returns the end of the range when there is no pair.
  std::sort(buffer.begin(), buffer.begin() + 64);
  EXPECT_EQ(std::adjacent_find(buffer.begin(), buffer.begin() + 64), buffer.begin() + 64) << "each collider once";
}

}  // namespace

namespace {

using namespace engine;

class DebugLines : public test::PhysicsTest {};

TEST_F(DebugLines, CollidersAndRaysAreDrawnOnlyWhileEnabledAndClearedEachFrame) {
  Box("box", {0, 0, 5});
  DebugDraw& dd = GetDebugDraw(engine);
  size_t seen = 0;
  // The count is taken inside the frame because the list is already empty again once Steps
  // returns.
  engine.AddPhaseHook(Phase::Draw, 0, [&](float) { seen = dd.Lines().size(); });  // where a renderer reads them
  Steps(1);
  EXPECT_EQ(seen, 0u);
  dd.enabled = true;
  RaycastHit hit;
  // The ray has to be cast after drawing is enabled and before the step whose Draw phase counts
  // it. Its result does not matter here.
  world.Raycast({0, 0, 0}, {0, 0, 1}, hit);
  Steps(1);
  EXPECT_EQ(seen, 1u + 12u) << "the ray and the box's twelve edges";
  EXPECT_TRUE(dd.Lines().empty()) << "cleared at the end of the frame";
}

}  // namespace
