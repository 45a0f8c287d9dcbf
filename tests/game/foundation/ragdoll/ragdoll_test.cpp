// Ragdoll on bodies built in code: the switch, the impulse, finding the parts.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/foundation/ragdoll/ragdoll.h"

namespace {

using namespace engine;
using Game::Ragdoll;

// Checks how a ragdoll gathers its parts, switches between animation and physics, and hands on an
// impulse. The fixture puts an Animator and a Ragdoll on one root node, and tests grow bones below
// it in the state an animated skin has: kinematic body, disabled collider. FindBodies has to come
// before Enable or AddImpulse whenever parts are wanted, because both work on the list it fills.
// Engine frames are run just where velocities are measured.
class RagdollTest : public testing::Test {
 protected:
  Node* Bone(Node* parent, const char* name, Vec3 at, bool collider = true) {
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(at);
    auto* rb = n->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    if (collider) {
      auto* c = n->AddComponent<SphereCollider>();
      c->radius = 0.1f;
      c->SetEnabled(false);
    }
    return n;
  }
  void Steps(int n) { engine.StepFrames(n, 0.02f); }

  // Has to stay the first member: the scene is made from the engine, the root from the scene and
  // both components from the root, in declaration order.
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("ragdoll");
  Node* root = scene->CreateNode("skin");
  Animator* animator = root->AddComponent<Animator>();
  Ragdoll* ragdoll = root->AddComponent<Ragdoll>();
};

TEST_F(RagdollTest, WithoutPartsItIsOffIgnoresImpulsesAndOnlyTurnsTheAnimatorOff) {
  ragdoll->animator = animator;
  EXPECT_FALSE(ragdoll->IsEnabled());
  EXPECT_EQ(ragdoll->Root(), nullptr);
  ragdoll->AddImpulse({0, 1, 0}, {0, 0, 5});
  ragdoll->Enable();
  // Without parts the ragdoll still reports off after Enable, yet the animator is switched all the
  // same, so the two states are checked apart.
  EXPECT_FALSE(ragdoll->IsEnabled());
  EXPECT_FALSE(animator->Enabled());
  ragdoll->Disable();
  EXPECT_TRUE(animator->Enabled());
}

TEST_F(RagdollTest, FindBodiesKeepsBodiesWithCollidersInHierarchyOrderAndMovesThemToItsLayer) {
  ragdoll->layer = 9;
  Node* pelvis = Bone(root, "pelvis", {0, 1, 0});
  Node* spine = Bone(pelvis, "spine", {0, 0.3f, 0});
  Bone(spine, "antenna", {0, 0.3f, 0}, false);  // a body without a collider is no part
  Node* head = Bone(spine, "head", {0, 0.5f, 0});
  Node* off = Bone(pelvis, "stowed", {0, 0, 0.2f});
  off->SetActive(false);  // inactive nodes are left out
  Node* leg = Bone(pelvis, "leg", {0.1f, -0.4f, 0});
  ragdoll->FindBodies();
  // Six bones were built; the antenna has no collider and the stowed one is inactive, which leaves
  // four. Asserted, so the loop below can't index past the end.
  ASSERT_EQ(ragdoll->parts.size(), 4u);
  // Depth first: the head, below the spine, comes before the leg, a later child of the pelvis.
  const Node* order[] = {pelvis, spine, head, leg};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ragdoll->parts[i].body->GetNode(), order[i]);
    EXPECT_EQ(ragdoll->parts[i].collider->GetNode(), order[i]);
    EXPECT_EQ(order[i]->Layer(), 9);
  }
  EXPECT_EQ(ragdoll->Root(), pelvis->GetComponent<Rigidbody>());
  EXPECT_EQ(ragdoll->Bodies().size(), 4u);
  EXPECT_EQ(off->Layer(), 0);
}

TEST_F(RagdollTest, FindBodiesOnBodiesWithoutCollidersFindsNothing) {
  Bone(Bone(root, "a", {0, 1, 0}, false), "b", {0, 1, 0}, false);
  ragdoll->FindBodies();
  EXPECT_TRUE(ragdoll->parts.empty());
  EXPECT_FALSE(ragdoll->IsEnabled());
}

TEST_F(RagdollTest, SwitchingOnTwiceIsOnceAndOffAgainRestoresTheAnimatedState) {
  ragdoll->animator = animator;
  Bone(Bone(root, "pelvis", {0, 1, 0}), "spine", {0, 0.3f, 0});
  ragdoll->FindBodies();
  auto animated = [&] {
    EXPECT_FALSE(ragdoll->IsEnabled());
    EXPECT_TRUE(animator->Enabled());
    for (auto& p : ragdoll->parts) {
      EXPECT_TRUE(p.body->isKinematic);
      EXPECT_FALSE(p.collider->Enabled());
    }
  };
  animated();
  // The second round enables a ragdoll that is already on; a single Disable must then undo both
  // calls.
  for (int i = 0; i < 2; ++i) {
    ragdoll->Enable();
    EXPECT_TRUE(ragdoll->IsEnabled());
    EXPECT_FALSE(animator->Enabled());
    for (auto& p : ragdoll->parts) {
      EXPECT_FALSE(p.body->isKinematic);
      EXPECT_TRUE(p.collider->Enabled());
    }
  }
  ragdoll->Disable();
  animated();
}

TEST_F(RagdollTest, TheImpulseIsAppliedWholeToEveryPart) {
  // Without gravity the impulse is the only thing that can change the velocities along z.
  GetPhysicsWorld(engine).SetGravity(Vec3(0));
  Node* a = Bone(root, "a", {0, 1, 0});
  Node* b = Bone(root, "b", {2, 1, 0});
  b->GetComponent<Rigidbody>()->mass = 2;
  ragdoll->FindBodies();
  Steps(1);
  ragdoll->AddImpulse(a->Position(), {0, 0, 4});  // kinematic: ignored
  Steps(1);
  EXPECT_EQ(a->GetComponent<Rigidbody>()->velocity, Vec3(0));
  ragdoll->Enable();
  // The point lies midway between the parts at x = 0 and x = 2. Velocity gained is impulse over
  // mass: 4 / 1 for a, 4 / 2 for b.
  ragdoll->AddImpulse(Vec3(1, 1, 0), {0, 0, 4});
  Steps(1);
  // Each part takes the whole impulse: the heavier one moves less.
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity.z, 4.0f, 1e-3f);
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity.z, 2.0f, 1e-3f);
}

}  // namespace
