/*
 * Checks how Instantiate turns a loaded template or a live subtree into new nodes. The fixture
 * writes a Gun template whose nodes, probes and event calls refer to one another, and the tests
 * copy it, nest it or refer to it. One rule runs through them: a reference into the copied subtree
 * is redirected to the copy, while one that leads outside, to an asset or another node, stays as
 * it was. The failure tests expect an error and use object or node counts to show what is left
 * behind.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

class TemplateTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  void SetUp() override {
    InstallSceneLoader(engine, db);
    scene = engine.Scenes().CreateScene("Test");
    content.Write("data/ammo.json", R"({"type": "Bank", "value": 30})");
    // The references cover both sides of the copy rule: @muzzle, @muzzleProbe and @gun lie inside
    // the template, data/ammo.json outside it. That path needs no # part because the file holds a
    // single asset.
    content.Write("templates/Gun.template.json", R"({"nodes": [
      {"id": "root", "name": "Gun", "components": [
         {"type": "Probe", "id": "gun", "count": 2, "bank": "data/ammo.json", "peer": "@muzzleProbe", "node": "@muzzle",
          "onCount": [{"target": "@muzzleProbe", "method": "Add"}, {"target": "data/ammo.json", "method": "Add"}],
          "onPing": [{"target": "@muzzle", "method": "SetActive", "constant": {"bool": false}},
                     {"target": "@gun", "method": "Touch", "constant": {"object": "@muzzleProbe"}}],
          "behaviours": [{"type": "LoudBehaviour", "volume": 2}]}],
       "children": [{"id": "muzzle", "name": "Muzzle", "transform": {"position": [0, 0, 1]},
                     "components": [{"type": "Probe", "id": "muzzleProbe", "peer": "@gun"}]}]}]})");
  }
  TempContent content;
  AssetDatabase db{content.Root()};
  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(TemplateTest, ATemplateInstantiatedTwiceGivesIndependentCopiesWithRemappedInternals) {
  std::vector<LoadError> errors;
  Template* gun = db.LoadTemplate("templates/Gun.template.json", &errors);
  ASSERT_TRUE(gun) << FormatErrors(errors);
  EXPECT_EQ(gun->Name(), "Gun");
  Node* parent = scene->CreateNode("Holder");
  Node* a = Instantiate(*gun, InstantiateDef{parent});
  Node* b = Instantiate(*gun, InstantiateDef{parent});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Parent(), parent);
  // Both copies go through the same checks, so a reference that led into the prototype or into the
  // other copy would fail here.
  for (Node* n : {a, b}) {
    auto* p = n->GetComponent<Probe>();
    Node* muzzle = n->Find("Muzzle");
    ASSERT_TRUE(p && muzzle);
    auto* mp = muzzle->GetComponent<Probe>();
    EXPECT_EQ(p->node.Get(), muzzle);
    EXPECT_EQ(p->peer.Get(), mp);
    EXPECT_EQ(mp->peer.Get(), p);
    EXPECT_EQ(p->bank, db.Load<Bank>("data/ammo.json"));  // assets are shared
    EXPECT_EQ(muzzle->LocalPosition(), Vec3(0, 0, 1));
    ASSERT_EQ(p->behaviours.size(), 1u);
    // The list holds base pointers, so the cast also shows that the copy kept the derived type and
    // not just the base's fields.
    EXPECT_EQ(dynamic_cast<LoudBehaviour*>(p->behaviours[0].get())->volume, 2.0f);
    EXPECT_EQ(p->onCount.PersistentCallCount(), 2u);
    EXPECT_TRUE(muzzle->ActiveInHierarchy());
  }
  // Independent: changing one copy changes nothing in the other or in the template.
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  // One plain field and one field of an owned record are changed: the second would show up in the
  // other copy if the two shared the record.
  pa->count = 99;
  pa->behaviours[0]->weight = 5;
  EXPECT_EQ(pb->count, 2);
  EXPECT_EQ(pb->behaviours[0]->weight, 0);
  EXPECT_NE(pa->behaviours[0].get(), pb->behaviours[0].get());
  EXPECT_EQ(gun->Root()->GetComponent<Probe>()->count, 2);

  // The events' targets are the copies' own.
  int ammo = db.Load<Bank>("data/ammo.json")->value;
  // Neither call has a constant, so both receive 4: this copy's muzzle probe goes from 0 to 4, and
  // the shared bank rises by 4 as well, while the other copy's probe stays at 0.
  pa->onCount.Invoke(4);
  EXPECT_EQ(a->Find("Muzzle")->GetComponent<Probe>()->total, 4);
  EXPECT_EQ(b->Find("Muzzle")->GetComponent<Probe>()->total, 0);
  EXPECT_EQ(db.Load<Bank>("data/ammo.json")->value, ammo + 4);
  // Invoked on the second copy only, so the first copy's muzzle must stay active.
  pb->onPing.Invoke();
  EXPECT_FALSE(b->Find("Muzzle")->ActiveSelf());
  EXPECT_TRUE(a->Find("Muzzle")->ActiveSelf());
  EXPECT_EQ(pb->lastProbe, b->Find("Muzzle")->GetComponent<Probe>());  // object constants are remapped too
}

TEST_F(TemplateTest, ReferencesToTemplatesGiveTheirPrototypeAndACopyKeepsOutsideReferences) {
  content.Write("templates/Spawner.template.json", R"({"nodes": [
    {"name": "Spawner", "components": [{"type": "Probe", "node": "templates/Gun.template.json",
                                         "peer": "templates/Gun.template.json@muzzleProbe"}]}]})");
  Template* spawner = db.LoadTemplate("templates/Spawner.template.json");
  ASSERT_TRUE(spawner);
  // The spawner already refers to the gun, and this load must give the same template: the
  // expectations below compare addresses, not contents.
  Template* gun = db.LoadTemplate("templates/Gun.template.json");
  auto* p = spawner->Root()->GetComponent<Probe>();
  EXPECT_EQ(p->node.Get(), gun->Root());
  // The part after @ in the reference is an id inside the other template, the same id FindById
  // takes.
  EXPECT_EQ(p->peer.Get(), gun->FindById("muzzleProbe"));
  // Copying the spawner keeps its references to the gun's prototype (outside the copied subtree).
  Node* copy = Instantiate(*spawner, InstantiateDef{nullptr, scene});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Probe>()->node.Get(), gun->Root());
  // And the prototype itself is never attached and never gets hooks.
  EXPECT_EQ(gun->Root()->GetScene(), nullptr);
  EXPECT_FALSE(gun->Root()->GetComponent<Probe>()->IsActiveAndEnabled());
}

TEST_F(TemplateTest, ALiveSubtreeCopyRemapsInsideReferencesAndKeepsOutsideOnes) {
  // Stands beside Root and not under it, so references to it count as outside when Root is copied.
  Node* outside = scene->CreateNode("Outside");
  auto* outsideProbe = outside->AddComponent<Probe>();
  Node* root = scene->CreateNode("Root");
  Node* child = root->CreateChild("Child");
  auto* rp = root->AddComponent<Probe>();
  auto* cp = child->AddComponent<Probe>();
  rp->peer = cp;
  rp->node = outside;
  // Mixes an inside and an outside reference in one list, so remapping has to be decided item by
  // item.
  rp->peers = {cp, outsideProbe};
  rp->count = 7;
  rp->behaviour = std::make_unique<QuietBehaviour>();
  static_cast<QuietBehaviour*>(rp->behaviour.get())->whisper = "hi";
  // Calls added in code name their method by string, like the ones in data. The first targets a
  // probe inside the subtree, the second one outside it.
  rp->onCount.PersistentCalls().push_back({Handle<Object>(cp), "Add", PersistentCall::Mode::EventArgument, {}});
  rp->onCount.PersistentCalls().push_back(
      {Handle<Object>(outsideProbe), "Add", PersistentCall::Mode::EventArgument, {}});
  // Binds the two calls pushed above for an event that passes an int32_t; the test cannot go on if
  // either fails to resolve.
  ASSERT_TRUE(rp->onCount.Resolve(Event<int32_t>::kArg));
  int listened = 0;
  rp->onCount.AddListener([&](const int32_t&) { ++listened; });
  // The enabled flag and the layer are changed before copying so that the copy can be seen to
  // carry them over.
  cp->SetEnabled(false);
  child->SetLayer(4);

  // The copy has no parent, so the position given here is also its world position.
  Node* copy = Instantiate(*root, InstantiateDef{nullptr, scene, true, Vec3(5, 0, 0)});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Position(), Vec3(5, 0, 0));
  auto* crp = copy->GetComponent<Probe>();
  auto* ccp = copy->Find("Child")->GetComponent<Probe>();
  EXPECT_EQ(crp->peer.Get(), ccp);
  EXPECT_EQ(crp->node.Get(), outside);
  EXPECT_EQ(crp->peers[0].Get(), ccp);
  EXPECT_EQ(crp->peers[1].Get(), outsideProbe);
  EXPECT_EQ(crp->count, 7);
  EXPECT_EQ(static_cast<QuietBehaviour*>(crp->behaviour.get())->whisper, "hi");
  EXPECT_NE(crp->behaviour.get(), rp->behaviour.get());
  EXPECT_FALSE(ccp->Enabled());
  EXPECT_EQ(copy->Find("Child")->Layer(), 4);
  // The argument 3 reaches the copied child and the outside probe, which original and copy share.
  // The original child stays at 0, which shows the copied event no longer points at it.
  crp->onCount.Invoke(3);
  EXPECT_EQ(ccp->total, 3);
  EXPECT_EQ(cp->total, 0);
  EXPECT_EQ(outsideProbe->total, 3);
  EXPECT_EQ(listened, 0);  // listeners added in code are not copied
  // A component copy returns the copy of that component.
  Probe* again = Instantiate(*cp, InstantiateDef{nullptr, scene});
  // Copying a component copies the node that holds it, as the node name below shows, but the
  // result is typed as the component.
  ASSERT_TRUE(again);
  EXPECT_NE(again, cp);
  EXPECT_EQ(again->GetNode()->Name(), "Child");
}

TEST_F(TemplateTest, CopyingAnUnregisteredComponentFailsAndCreatesNothing) {
  Node* root = scene->CreateNode("Root");
  root->AddComponent<Unregistered>();
  // Taken after the root and its component exist, so the comparison below covers only what the
  // failed copy might leave behind.
  size_t live = Object::LiveCount();
  std::string error;
  EXPECT_EQ(Instantiate(*root, InstantiateDef{nullptr, scene}, &error), nullptr);
  EXPECT_NE(error.find("is not registered"), std::string::npos) << error;
  EXPECT_EQ(Object::LiveCount(), live);
}

TEST_F(TemplateTest, NestedInstancesTakeOverridesAndTheirInternalsHaveCompositeIds) {
  // Nests the gun twice. Overrides are keyed by ids inside the gun template: "gun" is its probe
  // and "muzzle" its child node. The left gun has an id, so the soldier's own probe can reach into
  // it as @gun1/gun; the right one has neither id nor overrides.
  content.Write("templates/Soldier.template.json", R"({"nodes": [
    {"id": "soldier", "name": "Soldier", "components": [{"type": "Probe", "id": "brain", "peer": "@gun1/gun"}],
     "children": [
       {"id": "gun1", "template": "templates/Gun.template.json", "name": "LeftGun",
        "transform": {"position": [-1, 0, 0]},
        "overrides": {"gun": {"count": 10, "enabled": false}, "muzzle": {"name": "LeftMuzzle"}},
        "components": [{"type": "Marker", "markerId": 1}]},
       {"template": "templates/Gun.template.json", "name": "RightGun"}]}]})");
  std::vector<LoadError> errors;
  Template* soldier = db.LoadTemplate("templates/Soldier.template.json", &errors);
  ASSERT_TRUE(soldier) << FormatErrors(errors);
  Node* s = Instantiate(*soldier, InstantiateDef{nullptr, scene});
  ASSERT_TRUE(s);
  Node* left = s->Find("LeftGun");
  Node* right = s->Find("RightGun");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->LocalPosition(), Vec3(-1, 0, 0));
  auto* leftGun = left->GetComponent<Probe>();
  EXPECT_EQ(leftGun->count, 10);
  EXPECT_FALSE(leftGun->Enabled());
  EXPECT_TRUE(left->Find("LeftMuzzle"));
  EXPECT_EQ(left->GetComponent<Marker>()->id, 1);
  // The right gun keeps the template's count of 2 and its muzzle's name: the overrides on the left
  // one must not leak into its sibling or into the gun template.
  EXPECT_EQ(right->GetComponent<Probe>()->count, 2);
  EXPECT_TRUE(right->Find("Muzzle"));
  EXPECT_EQ(s->GetComponent<Probe>()->peer.Get(), leftGun);
  // Inside each nested copy the gun's own references point at its own muzzle.
  EXPECT_EQ(leftGun->node.Get(), left->Find("LeftMuzzle"));
  EXPECT_EQ(right->GetComponent<Probe>()->node.Get(), right->Find("Muzzle"));
  // An object inside a nested instance is found by the instance's id, a slash and its id in the
  // nested template.
  EXPECT_TRUE(soldier->FindById("gun1/muzzleProbe"));
}

TEST_F(TemplateTest, ATemplateThatInstantiatesItselfIsACycleAndLeavesNothing) {
  content.Write("templates/A.template.json", R"({"nodes": [{"name": "A", "children": [
    {"template": "templates/B.template.json"}]}]})");
  content.Write("templates/B.template.json", R"({"nodes": [{"name": "B", "children": [
    {"template": "templates/A.template.json"}]}]})");
  // Counted before the load, so that nodes built for A or B before the cycle is noticed would show
  // up in the comparison at the end.
  size_t live = Object::LiveCount();
  std::vector<LoadError> errors;
  EXPECT_EQ(db.LoadTemplate("templates/A.template.json", &errors), nullptr);
  // One mistake gives one error. It is reported in B, the file whose reference closes the loop,
  // and lists the whole chain from A back to A.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "templates/B.template.json: /nodes/0/children/0/template: 'templates/A.template.json' instantiates itself "
            "(templates/A.template.json -> templates/B.template.json -> templates/A.template.json)");
  EXPECT_EQ(Object::LiveCount(), live);
}

TEST_F(TemplateTest, ATemplateMayReferToItselfWithoutInstantiatingItself) {
  content.Write("templates/Self.template.json", R"({"nodes": [{"name": "Self", "components": [
    {"type": "Probe", "node": "templates/Self.template.json"}]}]})");
  Template* t = db.LoadTemplate("templates/Self.template.json");
  ASSERT_TRUE(t);
  // The reference is met while the template itself is still loading, yet it must end up at the
  // finished root.
  EXPECT_EQ(t->Root()->GetComponent<Probe>()->node.Get(), t->Root());
  Node* copy = Instantiate(*t, InstantiateDef{nullptr, scene});
  // A reference to the template's own root is internal to the copy, so it is remapped: a
  // pool that wants the template must reference it through an asset field (Template*).
  EXPECT_EQ(copy->GetComponent<Probe>()->node.Get(), copy);
}

// A template that copies itself as it wakes (a pool pooling its own template) stops at
// the nesting budget with one clear error per refused copy, instead of overflowing the
// stack; fanning out it stops at the budget of copies.
TEST_F(TemplateTest, CopiesMadeInsideCopiesStopAtTheirBudget) {
  content.Write("templates/Self.template.json", R"({"nodes": [{"name": "Self", "components": [
    {"type": "Copier", "copies": "templates/Self.template.json"}]}]})");
  // Self makes one copy per level and so runs into the depth limit. Fan asks for 10 copies per
  // node, which would be 10, 100, 1000 and so on, and so runs into the limit on the number of
  // copies.
  content.Write("templates/Fan.template.json", R"({"nodes": [{"name": "Fan", "components": [
    {"type": "Copier", "copies": "templates/Fan.template.json", "count": 10}]}]})");
  for (const char* path : {"templates/Self.template.json", "templates/Fan.template.json"}) {
    SCOPED_TRACE(path);
    Template* t = db.LoadTemplate(path);
    ASSERT_TRUE(t);
    // Must exist before the copy is made. The check below relies on it receiving the errors even
    // though the level is set to Off.
    log::Capture capture;
    const log::Level level = log::GetLevel();
    log::SetLevel(log::Level::Off);  // thousands of refusals: counted, not printed
    Node* copy = Instantiate(*t, InstantiateDef{nullptr, scene});
    // Restored before the first assertion that can leave the test, so that a failure does not
    // silence the log for later tests.
    log::SetLevel(level);
    // The outermost copy still succeeds: only the copies past the budget are refused.
    ASSERT_TRUE(copy);
    EXPECT_TRUE(
        capture.Contains("is not copied: copies made inside copies go 16 deep or past 20000", log::Level::Error));
    size_t nodes = 0;
    // Walks the tree with a list of its own instead of recursion. Both templates hold a single
    // node, so the number of nodes is the number of copies.
    std::vector<const Node*> todo{copy};
    while (!todo.empty()) {
      const Node* n = todo.back();
      todo.pop_back();
      ++nodes;
      for (auto& c : n->Children()) todo.push_back(c.get());
    }
    // The 20000 copies made inside copies, plus the outermost one.
    EXPECT_LE(nodes, 20001u);
    // Self grows as a chain with one node per level, so going 16 deep leaves at least 16 nodes.
    EXPECT_GE(nodes, 16u);
    // Removes the tree and steps a frame, as the next template is copied into the same scene.
    engine.Destroy(copy);
    engine.Step(0.016f);
  }
}

TEST_F(TemplateTest, WithoutParentOrSceneTheCopyGoesToTheActiveScene) {
  Template* gun = db.LoadTemplate("templates/Gun.template.json");
  // The default InstantiateDef names neither parent nor scene, so the expectation asks the engine
  // for its active scene and does not assume the fixture's.
  Node* copy = Instantiate(*gun);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetScene(), engine.Scenes().ActiveScene());
  EXPECT_EQ(copy->Parent(), nullptr);
}

}  // namespace
