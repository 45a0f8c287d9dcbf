/*
 * Checks how nodes in a tree affect one another: poses, transform versions and active state pass
 * from parent to descendants, and component lookup and running routines depend on that active
 * state. Each test gets a fresh engine with one empty scene, and builds its tree with CreateNode
 * for roots and CreateChild or SetParent below them.
 */
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "recorder.h"

namespace {

using namespace engine;

// Compares with a tolerance, as rotations go through floating-point sines and cosines and rarely
// land on exact values.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class NodeTest : public testing::Test {
 protected:
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("test");
};

TEST_F(NodeTest, WorldPoseComposesParentTransforms) {
  Node* p = scene->CreateNode("p");
  p->SetLocalPosition({1, 0, 0});
  p->SetLocalRotation(EulerDegrees({0, 90, 0}));
  p->SetLocalScale(Vec3(2));
  Node* c = p->CreateChild("c");
  // Scale, then rotation, then position of the parent apply: (0, 0, 1) doubles to (0, 0, 2), the
  // quarter turn about Y takes it to (2, 0, 0), and adding (1, 0, 0) gives (3, 0, 0).
  c->SetLocalPosition({0, 0, 1});
  ExpectNear(c->Position(), {3, 0, 0});
  ExpectNear(c->Forward(), kRight);
  c->SetPosition({1, 0, 0});
  ExpectNear(c->LocalPosition(), {0, 0, 0});
  ExpectNear(p->InverseTransformPoint(c->TransformPoint({0, 0, 1})), c->LocalPosition() + Vec3(0, 0, 1));
}

TEST_F(NodeTest, ReparentingKeepsTheWorldPoseOnlyWhenAsked) {
  Node* p = scene->CreateNode("p");
  p->SetLocalPosition({5, 0, 0});
  Node* a = scene->CreateNode("a");
  a->SetLocalPosition({1, 2, 3});
  Node* b = scene->CreateNode("b");
  b->SetLocalPosition({1, 2, 3});
  // Keeping the world pose rewrites the local position, here to (-4, 2, 3); without it the local
  // values stay and the node shifts by the parent's 5.
  a->SetParent(p, true);
  b->SetParent(p, false);
  ExpectNear(a->Position(), {1, 2, 3});
  ExpectNear(b->Position(), {6, 2, 3});
  EXPECT_EQ(p->ChildCount(), 2u);
  EXPECT_EQ(scene->Roots().size(), 1u);
}

TEST_F(NodeTest, AMovedParentMovesItsChildrenAndBumpsTheirVersion) {
  Node* p = scene->CreateNode("p");
  // This is the grandchild, so the change has to travel down two levels.
  Node* c = p->CreateChild("c")->CreateChild("g");
  uint32_t before = c->TransformVersion();
  p->SetPosition({0, 10, 0});
  EXPECT_NE(c->TransformVersion(), before);
  ExpectNear(c->Position(), {0, 10, 0});
}

TEST_F(NodeTest, ActiveInHierarchyFollowsEveryAncestor) {
  Node* a = scene->CreateNode("a");
  Node* b = a->CreateChild("b");
  Node* c = b->CreateChild("c");
  a->SetActive(false);
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());
  // A node that belongs to no scene does not count as active, although nothing switched it off.
  Node detached("d");
  EXPECT_FALSE(detached.ActiveInHierarchy());
}

struct Marker : Component {
  int id = 0;
};
struct Other : Component {};

TEST_F(NodeTest, ComponentLookupWalksDepthFirstInHierarchyOrder) {
  Node* root = scene->CreateNode("root");
  Node* a = root->CreateChild("a");
  Node* a1 = a->CreateChild("a1");
  Node* b = root->CreateChild("b");
  // Added out of order on purpose: the ids give the expected walk, parent before child and then
  // the next sibling, so the order of adding cannot pass for it.
  a1->AddComponent<Marker>()->id = 2;
  b->AddComponent<Marker>()->id = 3;
  a->AddComponent<Marker>()->id = 1;
  root->AddComponent<Other>();

  std::vector<Marker*> all;
  root->GetComponentsInChildren<Marker>(all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->id, 1);
  EXPECT_EQ(all[1]->id, 2);
  EXPECT_EQ(all[2]->id, 3);

  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 3);      // inactive branch skipped
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true)->id, 1);  // unless asked for
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), nullptr);        // a1 and a are inactive
  EXPECT_EQ(a1->GetComponentInParent<Marker>(true)->id, 2);      // the node itself comes first
  EXPECT_NE(b->GetComponentInParent<Other>(), nullptr);
}

TEST_F(NodeTest, DeactivatingANodeStopsTheRoutinesOfItsComponents) {
  struct Looper : Component {
    int ticks = 0;
    Routine Loop() {
      for (;;) {
        ++ticks;
        co_await NextFrame{};
      }
    }
  };
  Node* n = scene->CreateNode("n");
  auto* l = n->AddComponent<Looper>();
  l->StartRoutine(l->Loop());
  engine.StepFrames(3, 0.01f);
  // One tick comes from the start itself and three from the frames. Deactivation ends the routine
  // for good, so switching the node back on leaves the count at 4.
  EXPECT_EQ(l->ticks, 4);
  n->SetActive(false);
  n->SetActive(true);
  engine.StepFrames(3, 0.01f);
  EXPECT_EQ(l->ticks, 4);
  EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
}

TEST_F(NodeTest, FindFirstObjectOfTypeSkipsInactiveNodes) {
  Node* a = scene->CreateNode("a");
  a->AddComponent<Marker>()->id = 1;
  Node* b = scene->CreateNode("b");
  b->AddComponent<Marker>()->id = 2;
  // The first node created is switched off, so the search has to pass over it to reach the second.
  a->SetActive(false);
  EXPECT_EQ(engine.FindFirstObjectOfType<Marker>()->id, 2);
}

}  // namespace
