// Obstacles: a group is over when its mandatory obstacles are dead (every obstacle when it
// names none); the fracture kills, swaps the whole model for the pieces and gives every piece
// the same impulse at the same point, whether or not the obstacle has a body of its own.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/obstacle.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

class ObstacleTest : public gametest::DamageRig {
 protected:
  Obstacle* MakeObstacle(engine::Node* parent, int pieces = 2, bool withBody = false) {
    engine::Node* n = parent->CreateChild("Obstacle");
    n->SetActive(false);
    auto* health = n->AddComponent<Health>();
    health->amount = 2;
    n->AddComponent<Damageable>()->health = health;
    auto* o = n->AddComponent<Obstacle>();
    o->wholePieceRoot = n->CreateChild("Whole");
    if (withBody) {
      o->wholePieceRoot->AddComponent<engine::BoxCollider>();
      o->rb = n->AddComponent<engine::Rigidbody>();
      o->rb->isKinematic = true;
    }
    engine::Node* p = n->CreateChild("Pieces");
    o->fracturedPieces = p;
    for (int i = 0; i < pieces; ++i) {
      engine::Node* piece = p->CreateChild("Piece");
      piece->SetLocalPosition({i * 1.f - 0.5f, 0.5f, 0});
      piece->AddComponent<engine::BoxCollider>()->size = engine::Vec3(0.4f);
      auto* body = piece->AddComponent<engine::Rigidbody>();
      body->mass = 2;
      body->useGravity = false;
    }
    n->SetActive(true);
    return o;
  }
  engine::Node* groupNode = level->CreateNode("Obstacles");
};

TEST_F(ObstacleTest, AGroupIsOverWhenItsMandatoryObstaclesAreDeadOrWithoutAnyWhenAllAre) {
  Obstacle* a = MakeObstacle(groupNode);
  Obstacle* b = MakeObstacle(groupNode);
  auto* group = groupNode->AddComponent<ObstacleGroup>();
  EXPECT_FALSE(a->IsActive()) << "inactive until the battle shows it";
  EXPECT_FALSE(group->IsDead());
  a->GetDamageable()->Kill();
  EXPECT_FALSE(group->IsDead()) << "no mandatory ones: every obstacle counts";
  b->GetDamageable()->Kill();
  EXPECT_TRUE(group->IsDead());

  engine::Node* other = level->CreateNode("Mandatory");
  Obstacle* must = MakeObstacle(other);
  Obstacle* may = MakeObstacle(other);
  auto* mandatoryGroup = other->AddComponent<ObstacleGroup>();
  mandatoryGroup->mandatory = {engine::Handle<Obstacle>(must)};
  must->GetDamageable()->Kill();
  EXPECT_TRUE(mandatoryGroup->IsDead()) << "the other one still stands";
  EXPECT_FALSE(may->IsDead());
}

TEST_F(ObstacleTest, TheFractureKillsSwapsTheModelsAndPushesEveryPieceWithTheWholeImpulse) {
  for (bool withBody : {false, true}) {
    SCOPED_TRACE(withBody ? "with a body of its own" : "without a body");
    Obstacle* o = MakeObstacle(groupNode, 2, withBody);
    const engine::Vec3 at(withBody ? 20.f : 0.f, 0, 0);  // apart, so the pieces of the two never meet
    o->GetNode()->SetPosition(at);
    o->SetActive(true);
    o->Fracture(at + engine::Vec3(0, 0.5f, -1), {0, 0, 6});
    EXPECT_TRUE(o->IsDead());
    EXPECT_TRUE(o->IsFractured());
    EXPECT_FALSE(o->wholePieceRoot->ActiveSelf());
    EXPECT_TRUE(o->fracturedPieces->ActiveSelf());
    EXPECT_FALSE(o->rb) << "the whole body goes";
    EXPECT_EQ(o->GetNode()->GetComponent<engine::Rigidbody>(), nullptr);
    engine->StepFrames(2, 1.f / 65.f);  // past a fixed step
    for (engine::Rigidbody* piece : o->fracturedPieces->GetComponentsInChildren<engine::Rigidbody>())
      EXPECT_NEAR(piece->velocity.z, 3.f, 0.05f) << "the whole impulse over the piece's mass, not a share";
    o->Fracture({0, 0, 0}, {0, 0, 0});  // again, dead already: only the swap and the push
    EXPECT_TRUE(o->IsDead());
  }
}

}  // namespace
