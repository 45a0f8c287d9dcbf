// Rigid bodies: kinematic switches, forces by mode and at a point, sleeping.
#include "physics_fixture.h"

namespace {

using namespace engine;
using test::PhysicsTest;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, AKinematicBodyMadeDynamicKeepsTheVelocityItIsGivenAfterTheSwitch) {
  Rigidbody* body = DynamicBox("grenade", {0, 10, 0}, Vec3(0.2f));
  body->isKinematic = true;
  body->useGravity = false;
  Steps(3);
  EXPECT_NEAR(body->GetNode()->Position().y, 10.0f, 1e-5f) << "kinematic: stays where its node is";

  body->GetNode()->SetPosition({1, 10, 0});  // moved by its node (a tween)
  // The node move, the switch and the new velocity all come before the next step. When that step
  // takes up the switch it must start from x = 1 and must not reset the velocity written after it.
  body->isKinematic = false;
  body->useGravity = true;
  body->velocity = {3, 0, 0};
  Steps(1);
  EXPECT_NEAR(body->velocity.x, 3.0f, 1e-3f);
  // One step lasts 0.02 s, so gravity adds -9.81 * 0.02 = -0.196 and x goes from 1 to 1 + 3 * 0.02
  // = 1.06. After ten steps x is 1 + 3 * 0.2 = 1.6.
  EXPECT_NEAR(body->velocity.y, -9.81f * 0.02f, 1e-3f);
  EXPECT_NEAR(body->GetNode()->Position().x, 1.06f, 1e-3f);
  Steps(9);
  EXPECT_NEAR(body->GetNode()->Position().x, 1.6f, 1e-2f);
  EXPECT_NEAR(body->velocity.y, -9.81f * 0.2f, 1e-2f);

  body->isKinematic = true;  // back to the pool: kinematic, still
  body->useGravity = false;
  body->velocity = Vec3(0);
  Vec3 held = body->GetNode()->Position();
  Steps(5);
  // The comparison is exact, so even a rounding error written back to the node would fail it.
  EXPECT_EQ(body->GetNode()->Position(), held);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsNodeAndPushesADynamicOne) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* pusher = DynamicBox("pusher", {-2, 0.5f, 0});
  pusher->isKinematic = true;
  Rigidbody* crate = DynamicBox("crate", {0, 0.5f, 0});
  Steps(5);
  for (int i = 0; i < 50; ++i) {
    // The node advances 0.05 per step and ends at -2 + 0.05 * 49 = 0.45. Its right face is then at
    // 0.95, so the unit crate, which began at x = 0, must have been pushed past 1.
    pusher->GetNode()->SetPosition({-2 + 0.05f * float(i), 0.5f, 0});
    Steps(1);
  }
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({-5, 0.5f, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.rigidbody.Get(), pusher);
  // The ray comes from the left and meets the pusher's left face, half a unit before its centre.
  // This shows that the collider has kept up with the node.
  EXPECT_NEAR(hit.point.x, pusher->GetNode()->Position().x - 0.5f, 1e-3f);
  EXPECT_GT(crate->GetNode()->Position().x, 1.0f);
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsTheirUnitsSay) {
  // With force 2, mass 2 and a step of 0.02 s: Force gives 2 / 2 * 0.02 = 0.02, Acceleration
  // leaves out the mass, 2 * 0.02 = 0.04, Impulse leaves out the time, 2 / 2 = 1, and
  // VelocityChange leaves out both and gives 2.
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one 0.02 s step, force 2 on mass 2
  } cases[] = {{ForceMode::Force, 0.02f},
               {ForceMode::Acceleration, 0.04f},
               {ForceMode::Impulse, 1.0f},
               {ForceMode::VelocityChange, 2.0f}};
  for (const Case& c : cases) {
    Rigidbody* body = DynamicBox("b", {0, 0, float(c.mode) * 5});
    body->mass = 2;
    body->useGravity = false;
    body->AddForce({2, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(body->velocity.x, c.expected, 1e-4f) << "mode " << int(c.mode);
    engine.DestroyImmediate(body->GetNode());
  }
}

TEST_F(RigidbodyTest, AnImpulseAtAPointPushesAndTurnsTheBody) {
  Rigidbody* body = DynamicBox("piece", {0, 0, 0});
  body->useGravity = false;
  // Drag would slow the spin that is measured after the step.
  body->angularDrag = 0;
  Steps(1);
  // The torque is the cross product of offset and impulse: (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0).
  // The spin is therefore about negative y alone, and x stays at zero.
  body->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(body->velocity.z, 1.0f, 1e-3f);
  EXPECT_LT(body->angularVelocity.y, -1.0f) << "pushed forward at its right side, it turns left";
  EXPECT_NEAR(body->angularVelocity.x, 0.0f, 1e-3f);

  body->isKinematic = true;  // kinematic bodies ignore forces
  body->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Steps(1);
  body->isKinematic = false;
  // Had the force been stored while the body was kinematic, it would come out in this step as a y
  // velocity of 100.
  body->velocity = Vec3(0);
  Steps(1);
  EXPECT_NEAR(body->velocity.y, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ASleepingBodyWakesWhenItsSupportGoes) {
  BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* body = DynamicBox("crate", {0, 0.5f, 0});
  // 200 steps are 4 s of simulated time, enough for the crate to settle and fall asleep.
  Steps(200);
  ASSERT_TRUE(body->IsSleeping());
  engine.Destroy(floor->GetNode());
  // In 0.6 s a free fall covers about 1.8 units, which takes the crate from 0.5 to well below 0; a
  // body still asleep would hang in the air.
  Steps(30);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_LT(body->GetNode()->Position().y, 0.0f);
}

TEST_F(RigidbodyTest, DestroyingTheBodyLeavesItsCollidersStatic) {
  Rigidbody* body = DynamicBox("obstacle", {0, 5, 0});
  body->useGravity = false;
  Collider* box = body->GetNode()->GetComponent<Collider>();
  // The component is destroyed, not its node, so the collider lives on. It stays visible to ray
  // casts but no longer counts as a body.
  engine.Destroy(body);
  Steps(1);
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider.Get(), box);
  EXPECT_FALSE(hit.rigidbody);
  EXPECT_EQ(world.BodyCount(), 0u);
}

}  // namespace
