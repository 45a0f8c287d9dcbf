// Collision and trigger entries: who hears them, how often, and what they carry.
#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/scene_physics_settings.h"
#include "physics_fixture.h"

namespace {

using namespace engine;
using test::ContactRecorder;
using test::PhysicsTest;

class PhysicsContacts : public PhysicsTest {};

TEST_F(PhysicsContacts, AFallingBodyLandsOnABoxAndBothSidesHearOneBeginWithContactPoints) {
  BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  // The recorder sits on the same node as the collider or body whose notifications it is to hear.
  auto* floorEar = floor->GetNode()->AddComponent<ContactRecorder>();
  Rigidbody* body = DynamicBox("crate", {0, 3, 0});
  auto* bodyEar = body->GetNode()->AddComponent<ContactRecorder>();

  int landedAt = -1;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    // Keeps the index of the first step that has an entry; later steps leave it alone.
    if (landedAt < 0 && !bodyEar->collisions.empty()) landedAt = i;
  }
  // 2.5 units of free fall take about 0.71 s, 36 steps.
  EXPECT_NEAR(landedAt, 35, 3);
  // Half the crate's height, so it rests on the floor's top at y = 0.
  EXPECT_NEAR(body->GetNode()->Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(body->velocity.y, 0.0f, 0.05f);

  ASSERT_EQ(bodyEar->collisions.size(), 1u) << "resting keeps the pair, no second begin";
  ASSERT_EQ(floorEar->collisions.size(), 1u);
  const Collision& onBody = bodyEar->collisions[0];
  EXPECT_EQ(onBody.collider.Get(), floor);
  // The floor has no Rigidbody, so the handle to the other body is empty.
  EXPECT_FALSE(onBody.rigidbody);
  EXPECT_EQ(onBody.thisCollider->GetNode(), body->GetNode());
  ASSERT_GE(onBody.contactCount, 1);
  EXPECT_NEAR(onBody.GetContact().point.y, 0.0f, 0.1f) << "taken in the step of the impact";
  EXPECT_NEAR(onBody.GetContact().normal.y, 1.0f, 1e-3f) << "away from the floor, towards the crate";
  // Falling 2.5 units gives about 7 units per second. The entry carries that impact speed,
  // although the crate has long come to rest when it is read.
  EXPECT_LT(onBody.relativeVelocity.y, -6.0f);

  const Collision& onFloor = floorEar->collisions[0];
  EXPECT_EQ(onFloor.rigidbody.Get(), body);
  EXPECT_NEAR(onFloor.GetContact().normal.y, -1.0f, 1e-3f);
  // Relative velocity is the listener's own minus the other's: about -7 - 0 for the crate and 0 -
  // (-7) for the floor. The normal changes sign between the sides in the same way.
  EXPECT_GT(onFloor.relativeVelocity.y, 6.0f);
}

TEST_F(PhysicsContacts, ACompoundBodyTellsTheColliderNodeAndTheBodyNode) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Node* root = scene->CreateNode("body");
  root->SetPosition({0, 1, 0});
  root->AddComponent<Rigidbody>();
  auto* rootEar = root->AddComponent<ContactRecorder>();
  // The foot has a collider but no Rigidbody, so it belongs to the body on the root. Its underside
  // starts at y = 0.25 and soon lands.
  BoxCollider* foot = Box("foot", {0, 0.5f, 0}, Vec3(0.5f), root);
  auto* footEar = foot->GetNode()->AddComponent<ContactRecorder>();
  Steps(60);
  ASSERT_EQ(footEar->collisions.size(), 1u);
  ASSERT_EQ(rootEar->collisions.size(), 1u);
  // The root hears the same contact, and thisCollider tells it which part of the compound was
  // touched.
  EXPECT_EQ(rootEar->collisions[0].thisCollider.Get(), foot);
}

TEST_F(PhysicsContacts, ATriggerReportsEachEntryOnceToBothSidesAndPushesNothing) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 1, 4});
  zone->isTrigger = true;
  auto* zoneEar = zone->GetNode()->AddComponent<ContactRecorder>();
  Rigidbody* ball = DynamicBox("ball", {0, 3, 0}, Vec3(0.5f));
  auto* ballEar = ball->GetNode()->AddComponent<ContactRecorder>();

  Steps(60);  // falls through the zone
  // In 1.2 s the ball falls about 7 units, from 3 to about -4. Had the zone held it up, it would
  // rest above zero.
  EXPECT_LT(ball->GetNode()->Position().y, -2.0f);
  ASSERT_EQ(zoneEar->triggers.size(), 1u);
  EXPECT_EQ(zoneEar->triggers[0].Get()->GetNode(), ball->GetNode());
  ASSERT_EQ(ballEar->triggers.size(), 1u);
  EXPECT_EQ(ballEar->triggers[0].Get(), zone);
  EXPECT_TRUE(zoneEar->collisions.empty());

  // The ball has left the zone by now, which ended the first pair; the velocity is cleared so it
  // drops from rest again.
  ball->GetNode()->SetPosition({0, 3, 0});  // a second pass is a second entry
  ball->velocity = Vec3(0);
  Steps(60);
  EXPECT_EQ(zoneEar->triggers.size(), 2u);
}

TEST_F(PhysicsContacts, AStaticTriggerMovedOntoAStaticColliderReportsTheEntry) {
  BoxCollider* wall = Box("wall", {0, 0, 5});
  BoxCollider* probe = Box("probe", {0, 0, 0}, Vec3(0.2f));
  probe->isTrigger = true;
  auto* ear = probe->GetNode()->AddComponent<ContactRecorder>();
  Steps(2);
  // The wall's near face is at z = 4.5 and the probe reaches 0.1 to each side, so from 4.6 it just
  // meets the wall. Neither node has a Rigidbody, so the entry has to come from the moved node
  // alone.
  probe->GetNode()->SetPosition({0, 0, 4.6f});
  Steps(2);
  ASSERT_EQ(ear->triggers.size(), 1u);
  EXPECT_EQ(ear->triggers[0].Get(), wall);
}

TEST_F(PhysicsContacts, SwitchingAColliderOffEndsThePairSoTurningItOnBeginsAgain) {
  BoxCollider* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* body = DynamicBox("crate", {0, 0.5f, 0});
  auto* ear = body->GetNode()->AddComponent<ContactRecorder>();
  Steps(5);
  ASSERT_EQ(ear->collisions.size(), 1u);
  floor->SetEnabled(false);
  // This step runs without the floor, so the pair ends and the crate starts to sink. It is put
  // back at rest height before the floor returns, so the next contact is a plain new begin.
  Steps(1);
  body->GetNode()->SetPosition({0, 0.5f, 0});
  body->velocity = Vec3(0);
  floor->SetEnabled(true);
  Steps(5);
  EXPECT_EQ(ear->collisions.size(), 2u);
}

// Turns its own collider off on the first entry, and tries to step from inside the callback.
class SelfDisabling : public Component {
 public:
  // Counts the entries, which shows whether switching the collider off really ended them.
  int entries = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++entries;
    c.thisCollider->SetEnabled(false);
    // Asks for a step while the callbacks of another are still running; the test looks for the log
    // line this causes.
    GetPhysicsWorld(GetEngine()).Simulate(0.02f);
  }
};

TEST_F(PhysicsContacts, CallbacksRunAfterTheStepAndMayChangeTheWorld) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* body = DynamicBox("crate", {0, 0.6f, 0});
  auto* ear = body->GetNode()->AddComponent<SelfDisabling>();
  // Has to exist before the steps run, as the message is logged during them.
  log::Capture capture;
  Steps(50);
  EXPECT_EQ(ear->entries, 1);
  EXPECT_TRUE(capture.Contains("called from inside a step or a contact callback"));
  // One second of free fall is about 4.9 units, far below the floor.
  EXPECT_LT(body->GetNode()->Position().y, -1.0f) << "its collider is gone, so it falls";
}

TEST_F(PhysicsContacts, LayersThatDoNotCollideNeitherTouchNorReport) {
  PhysicsLayers layers;
  layers.layerNames = {"Default", "Ghost"};
  layers.ignoredPairs = {{"Default", "Ghost"}};
  ASSERT_TRUE(layers.Build());
  // The world is handed the address of a local object, so the test has to set it back to null
  // before that object goes out of scope.
  world.SetLayers(&layers);
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* body = DynamicBox("ghost", {0, 1, 0});
  body->GetNode()->SetLayer(1);
  auto* ear = body->GetNode()->AddComponent<ContactRecorder>();
  Steps(50);
  EXPECT_LT(body->GetNode()->Position().y, -1.0f);
  EXPECT_TRUE(ear->collisions.empty());

  // Changes the table directly, without another Build.
  layers.SetCollision(0, 1, true);  // read at the next step
  body->GetNode()->SetPosition({0, 1, 0});
  body->velocity = Vec3(0);
  Steps(50);
  // The same drop now ends on the floor, half a crate above y = 0.
  EXPECT_NEAR(body->GetNode()->Position().y, 0.5f, 0.05f);
  EXPECT_EQ(ear->collisions.size(), 1u);
  world.SetLayers(nullptr);
}

TEST_F(PhysicsContacts, ASceneSettingsComponentHoldsItsLayerMatrixWhileEnabled) {
  PhysicsLayers layers;
  layers.layerNames = {"Default", "Ghost"};
  ASSERT_TRUE(layers.Build());
  auto* settings = scene->CreateNode("Settings")->AddComponent<ScenePhysicsSettings>();
  // The matrix is assigned while the component is off, so that switching it on is what hands it to
  // the world.
  settings->SetEnabled(false);
  settings->layers = &layers;
  settings->SetEnabled(true);
  EXPECT_EQ(world.Layers(), &layers);
  settings->SetEnabled(false);
  EXPECT_EQ(world.Layers(), nullptr);

  PhysicsLayers other;
  settings->SetEnabled(true);
  world.SetLayers(&other);  // a later scene's matrix stays when this one goes
  settings->SetEnabled(false);
  // Switching off takes back only the component's own matrix; it finds another one in place and
  // leaves it.
  EXPECT_EQ(world.Layers(), &other);
  world.SetLayers(nullptr);
}

}  // namespace

namespace {

using namespace engine;
using test::ContactRecorder;
using test::PhysicsTest;

class PhysicsTriggers : public PhysicsTest {};

TEST_F(PhysicsTriggers, AKinematicProjectileTellsItsBodyNodeAndNeverHitsItself) {
  Node* projectile = scene->CreateNode("projectile");
  auto* body = projectile->AddComponent<Rigidbody>();
  body->isKinematic = true;
  auto* tip = projectile->AddComponent<SphereCollider>();
  tip->isTrigger = true;
  tip->radius = 0.2f;
  // The shaft is a child without its own Rigidbody, so it moves with the projectile. It reaches
  // from 0.5 to 0.1 behind the tip's centre.
  Box("shaft", {0, 0, -0.3f}, {0.05f, 0.05f, 0.4f}, projectile);  // a solid part of the same body
  auto* ear = projectile->AddComponent<ContactRecorder>();
  BoxCollider* enemy = Box("enemy", {0, 0, 4}, {1, 2, 0.5f});
  auto* enemyEar = enemy->GetNode()->AddComponent<ContactRecorder>();
  for (int i = 0; i < 40; ++i) {
    // The enemy's near face is at z = 3.75. The tip, radius 0.2, reaches it at i = 24 (z = 3.6)
    // and the shaft's front at i = 26 (z = 3.9), and the last step at 5.85 lies beyond the enemy.
    projectile->SetPosition({0, 0, 0.15f * float(i)});
    Steps(1);
  }
  ASSERT_EQ(ear->triggers.size(), 1u) << "its own shaft is not an entry";
  EXPECT_EQ(ear->triggers[0].Get(), enemy);
  ASSERT_EQ(enemyEar->triggers.size(), 1u);
  EXPECT_EQ(enemyEar->triggers[0].Get(), tip);
  ASSERT_EQ(enemyEar->collisions.size(), 1u) << "the shaft touches the enemy too";
  // 0.15 per step of 0.02 s is 7.5 units per second, negative because the enemy's own zero
  // velocity comes first in the difference.
  EXPECT_NEAR(enemyEar->collisions[0].relativeVelocity.z, -7.5f, 0.1f) << "the kinematic body moved 0.15 a step";
}

}  // namespace
