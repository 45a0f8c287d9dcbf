// Scene helpers: list lookups, scene walks, math and the data-bank wait.
#include <gtest/gtest.h>

#include "game/foundation/helpers/scene_helpers.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Utils;
using gametest::GameTest;

// Sets the flag only once the wait has ended, so the flag tells whether the routine was resumed.
// Both pointers must outlive the routine.
engine::Routine WaitThenFlag(Data::ScriptableEvent<>* e, bool* flag) {
  co_await WaitEventCalled(e);
  *flag = true;
}

class SceneHelpers : public GameTest {
 protected:
  engine::Scene* scene = engine->Scenes().CreateScene("s");
  engine::Node* At(const std::string& name, engine::Vec3 p) {
    engine::Node* n = scene->CreateNode(name);
    n->SetPosition(p);
    return n;
  }
};

TEST_F(SceneHelpers, TheClosestOfAListIsNoneWhenEmptyAndLeavesTheListAlone) {
  engine::Node* from = At("from", {0, 0, 0});
  std::vector<engine::Node*> none;
  EXPECT_EQ(GetClosest(from, none), nullptr);
  engine::Node* far = At("far", {10, 0, 0});
  engine::Node* near = At("near", {0, 0, 2});
  std::vector<engine::Node*> list{far};
  EXPECT_EQ(GetClosest(from, list), far);
  list.push_back(near);
  // The distances are 2 and 10, so the later entry wins, yet far must still be at the front of the
  // list afterwards.
  EXPECT_EQ(GetClosest(from, list), near);
  EXPECT_EQ(list.front(), far);
  // Seen from x = 9, far is 1 away and near about 9.2, so the answer turns round.
  EXPECT_EQ(SortAndGetClosest(list, engine::Vec3(9, 0, 0)), far);
  EXPECT_EQ(PickOne(none, engine->Rng()), nullptr);
}

TEST_F(SceneHelpers, SceneWalksFollowHierarchyOrderAndSkipInactiveNodes) {
  engine::Node* root = scene->CreateNode("root");
  engine::Node* a = root->CreateChild("a");
  engine::Node* a1 = a->CreateChild("a1");
  engine::Node* b = root->CreateChild("b");
  a1->SetTag("Enemy");
  b->SetTag("Enemy");
  std::vector<engine::Node*> all;
  GetAllChildren(root, all);
  // Parents come before their children and a whole branch before the next sibling; the root itself
  // is left out.
  EXPECT_EQ(all, (std::vector<engine::Node*>{a, a1, b}));
  EXPECT_EQ(FindChildWithTag(root, "Enemy", false), a1);
  // a1's own active flag is untouched, but its inactive parent hides it, so the search moves on to
  // b unless inactive nodes are included.
  a->SetActive(false);
  EXPECT_EQ(FindChildWithTag(root, "Enemy", false), b);
  EXPECT_EQ(FindChildWithTag(root, "Enemy", true), a1);
  // The grandchild a1, whose parent is inactive here, does not count, while a node does count as
  // its own child.
  EXPECT_FALSE(HasSceneObjectAsChild(root, a1));
  EXPECT_TRUE(HasSceneObjectAsChild(root, root));
  // The predicate refuses b, which keeps layer 0. a1 gets layer 5 although its parent is inactive,
  // so this walk does not skip inactive nodes.
  SetLayerToHierarchy(root, 5, [&](engine::Node* n) { return n != b; });
  EXPECT_EQ(root->Layer(), 5);
  EXPECT_EQ(a1->Layer(), 5);
  EXPECT_EQ(b->Layer(), 0);
}

TEST_F(SceneHelpers, RemapClampsToTheNewRangeAndRotationsTurnAboutTheWorldAxes) {
  // Unclamped, 15 would map to 150 and -5 to -50.
  EXPECT_FLOAT_EQ(Remap(15, 0, 10, 0, 100), 100);
  EXPECT_FLOAT_EQ(Remap(5, 0, 10, 0, 100), 50);
  EXPECT_FLOAT_EQ(Remap(-5, 0, 10, 0, 100), 0);
  // A quarter turn about Y takes +z to +x; the tolerance absorbs the rounding of the trigonometry.
  engine::Vec3 r = RotateAroundY({0, 0, 1}, 90);
  EXPECT_NEAR(r.x, 1, 1e-5);
  EXPECT_NEAR(r.z, 0, 1e-5);
  EXPECT_TRUE(HasLayer(1u << 3, 3));
  // Layer 40 lies beyond a 32-bit mask, where a plain shift would be undefined, so it has to come
  // back as not contained.
  EXPECT_FALSE(HasLayer(1u << 3, 40));
  engine::Node* eye = At("eye", {0, 0, 0});
  EXPECT_TRUE(IsInFront(eye, {0, 0, 5}, 10));
  EXPECT_FALSE(IsInFront(eye, {5, 0, 0}, 10));
}

TEST_F(SceneHelpers, WaitingForAnEventEndsAfterItIsRaisedAndLeavesNoSubscriptionBehind) {
  auto* landed = MakeAsset<Data::ScriptableEvent<>>("onPlayerLanding");
  auto* runner = scene->CreateNode("r")->AddComponent<engine::Component>();
  bool done = false;
  runner->StartRoutine(WaitThenFlag(landed, &done));
  Step(3);
  EXPECT_FALSE(done);
  landed->Invoke();
  Step();
  EXPECT_TRUE(done);
  // Subscriptions are counted under the event's name key, and the finished wait must have removed
  // its own.
  EXPECT_EQ(Data::EventProvider<>::Count(landed->NameKey()), 0u);
  runner->StartRoutine(WaitThenFlag(landed, &done));
  // The event is not raised this time, so the wait never reaches its normal end and cannot rely on
  // it to unsubscribe.
  runner->StopAllRoutines();  // dropped before the raise: unsubscribed all the same
  EXPECT_EQ(Data::EventProvider<>::Count(landed->NameKey()), 0u);
}

}  // namespace
