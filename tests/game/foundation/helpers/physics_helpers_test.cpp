// Scene helpers over physics: nearest hits and the tag-filtered contact listeners.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/foundation/helpers/physics_helpers.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Utils;
using gametest::GameTest;

class PhysicsHelpers : public GameTest {
 protected:
  engine::Scene* scene = engine->Scenes().CreateScene("s");
  // Names the node after its tag and returns the collider, which is what both kinds of listener
  // are given on contact.
  engine::Collider* Tagged(const std::string& tag) {
    engine::Node* n = scene->CreateNode(tag);
    n->SetTag(tag);
    return n->AddComponent<engine::BoxCollider>();
  }
};

TEST_F(PhysicsHelpers, TheNearestHitIsTheClosestPointAndNoHitsGiveAnEmptyOne) {
  engine::RaycastHit hit;
  // A leftover value, so that the next call has to reset the hit and not merely return false.
  hit.distance = 5;
  EXPECT_FALSE(GetNearestHit({}, engine::Vec3(0), hit));
  EXPECT_EQ(hit.distance, 0);
  engine::RaycastHit hits[3];
  // Only the points differ, at 9, 2 and 4 from the origin. The nearest sits in the middle, so
  // returning the first or the last entry would fail.
  hits[0].point = {0, 0, 9};
  hits[1].point = {0, 0, 2};
  hits[2].point = {0, 0, 4};
  ASSERT_TRUE(GetNearestHit(hits, engine::Vec3(0), hit));
  EXPECT_EQ(hit.point, engine::Vec3(0, 0, 2));
}

TEST_F(PhysicsHelpers, ACollisionListenerRaisesOnceForAnyOfItsTagsAndForAllWithoutTags) {
  auto* listener = scene->CreateNode("l")->AddComponent<CollisionEnterListener>();
  listener->tags = {"Enemy", "Obstacle"};
  int heard = 0;
  listener->onEnter.AddListener([&](engine::Collider* const&) { ++heard; });
  engine::Collision c;
  c.collider = Tagged("Obstacle");
  listener->OnCollisionEnter(c);
  // This tag matches neither filter entry, so heard stays at 1.
  c.collider = Tagged("Untagged");
  listener->OnCollisionEnter(c);
  EXPECT_EQ(heard, 1);
  // An empty list means no filter: the same "Untagged" collider that was ignored above now counts.
  listener->tags.clear();
  listener->OnCollisionEnter(c);
  EXPECT_EQ(heard, 2);
}

TEST_F(PhysicsHelpers, ATriggerHelperRaisesOnlyForItsTag) {
  auto* helper = scene->CreateNode("h")->AddComponent<TriggerHelper>();
  helper->tagFilter = "Player";
  int heard = 0;
  helper->onTrigger.AddListener([&] { ++heard; });
  // The wrong tag goes first; if it got through, heard would end at 2.
  helper->OnTriggerEnter(*Tagged("Enemy"));
  helper->OnTriggerEnter(*Tagged("Player"));
  EXPECT_EQ(heard, 1);
}

}  // namespace
