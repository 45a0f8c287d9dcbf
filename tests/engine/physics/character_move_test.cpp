#include "engine/physics/character_move.h"

#include "tests/engine/physics/physics_fixture.h"

namespace test {
namespace {

class CharacterMoveTest : public PhysicsTest {
 protected:
  // A 0.8 x 1.8 x 0.8 walker standing with its feet at `feet`.
  BoxCollider* Walker(Vec3 feet) {
    BoxCollider* box = Box("walker", feet + Vec3(0, 0.9f, 0), {0.8f, 1.8f, 0.8f});
    box->GetNode()->AddComponent<Rigidbody>()->isKinematic = true;
    return box;
  }
  void SetUp() override {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("wall", {3, 1, 0}, {1, 2, 20});
    Steps(1);  // the query tree takes the level in
  }
};

TEST_F(CharacterMoveTest, FallingOntoTheFloorStopsOnItsTopAndStandsOnGround) {
  BoxCollider* w = Walker({0, 1, 0});
  CharacterMoveResult r = MoveAndSlide(world, *w, {0, -3, 0});
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(w->GetNode()->Position().y, 0.9f, 0.01f);
  EXPECT_NEAR(r.moved.y, -1.0f, 0.01f);
  // Resting: a small pull of gravity keeps it grounded without sinking.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(MoveAndSlide(world, *w, {0, -0.01f, 0}).grounded);
  EXPECT_NEAR(w->GetNode()->Position().y, 0.9f, 0.01f);
}

TEST_F(CharacterMoveTest, AMoveIntoAWallSlidesAlongItInsteadOfStoppingOrPassing) {
  BoxCollider* w = Walker({1.5f, 0.001f, 0});
  MoveAndSlide(world, *w, {2, -0.01f, 2});  // diagonally into the wall at x = 2.5
  const Vec3 p = w->GetNode()->Position();
  EXPECT_NEAR(p.x, 2.1f, 0.01f);  // against the wall's face, not through it
  EXPECT_NEAR(p.z, 2.0f, 0.01f);  // the sideways part of the move is kept
}

TEST_F(CharacterMoveTest, TwoWalkersDoNotPassThroughEachOtherAndLayersOutsideTheMaskAreIgnored) {
  BoxCollider* a = Walker({-2, 0.001f, 0});
  BoxCollider* b = Walker({0, 0.001f, 0});
  b->GetNode()->SetLayer(4);
  Steps(1);
  MoveAndSlide(world, *a, {3, 0, 0});
  EXPECT_NEAR(a->GetNode()->Position().x, -0.8f, 0.01f);  // stopped at b's side

  // Towards b from the side: stopped by default, through it when b's layer is masked out.
  BoxCollider* c = Walker({0, 0.001f, 2});
  Steps(1);
  MoveAndSlide(world, *c, {0, 0, -2});
  EXPECT_NEAR(c->GetNode()->Position().z, 0.8f, 0.01f);
  CharacterMoveDef floorOnly;
  floorOnly.layerMask = 1 << 0;  // the floor and the wall; b sits on layer 4
  MoveAndSlide(world, *c, {0, 0, -0.8f}, floorOnly);
  EXPECT_NEAR(c->GetNode()->Position().z, 0.0f, 0.01f);
}

}  // namespace
}  // namespace test
