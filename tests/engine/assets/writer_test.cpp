/*
 * Checks that scenes, assets and records written as text read back with equal values. The fixture
 * loads two Bank assets from a temporary folder. Fill then gives a Probe recognisable values, and
 * ExpectSame compares a reloaded Probe against them: asset references must come back as the same
 * loaded objects, node and component references as their counterparts in the loaded scene. The
 * tests either write the text to a file and load it, or hand it straight to a reader. Fill and
 * ExpectSame share literals and element order, so a change to one needs the matching change in the
 * other.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"
#include "engine/assets/writer.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

// Members are built in declaration order, and db takes its root from content, so content has to
// stay above it. The engine is destroyed before db, while the assets that its components point to
// still have their database.
class WriterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  void SetUp() override {
    InstallSceneLoader(engine, db);
    // One file holds two assets, each reached by its key after the '#'. Only a is given a value; b
    // starts from its default of 0, which the asset test counts on when it adds 2 and expects 2.
    content.Write("data/bank.json", R"({"assets": {"a": {"type": "Bank", "value": 1}, "b": {"type": "Bank"}}})");
    a = db.Load<Bank>("data/bank.json#a");
    b = db.Load<Bank>("data/bank.json#b");
    ASSERT_TRUE(a && b);
  }
  TempContent content;
  AssetDatabase db{content.Root()};
  Engine engine;
  Bank* a = nullptr;
  Bank* b = nullptr;
};

void Fill(Probe& p, Node* other, Probe* peer, Bank* a, Bank* b) {
  p.flag = true;
  p.count = -42;
  // 0.1 has no exact binary form and is later compared with EXPECT_EQ, so the text must carry
  // enough digits to give back the very same float.
  p.speed = 0.1f;
  p.text = "héllo \"quoted\"";
  p.mood = Mood::Angry;
  p.v2 = {1.5f, -2};
  p.v3 = {1e-7f, 3e8f, -0.25f};
  p.rot = EulerDegrees(Vec3(10, 20, 30));
  p.colour = {0.2f, 0.4f, 0.6f, 0.8f};
  p.rect = {1, 2, 3, 4};
  p.curve.keys = {{0, 1, 0, 0}, {0.5f, 2, 0.25f, -1}};
  p.numbers = {3, 1, 2};
  p.shakes = {{0.5f, 1}, {2, 3}};
  p.shake = {7, 8};
  p.bank = a;
  // The null in the middle has to keep its place: dropping it would move a from index 2 to index
  // 1.
  p.banks = {b, nullptr, a};
  p.node = other;
  p.peer = peer;
  p.peers = {peer, nullptr};
  auto loud = std::make_unique<LoudBehaviour>();
  loud->volume = 0.75f;
  loud->weight = 4;
  p.behaviour = std::move(loud);
  // A derived type, a null and the plain base type, in that order. The weight below is set through
  // index 2, so the order matters here as well as in ExpectSame.
  p.behaviours.push_back(std::make_unique<QuietBehaviour>());
  p.behaviours.push_back(nullptr);
  p.behaviours.push_back(std::make_unique<Behaviour>());
  p.behaviours[2]->weight = 6;
  p.onCount.PersistentCalls().push_back({Handle<Object>(peer), "Add", PersistentCall::Mode::EventArgument, {}});
  p.onCount.PersistentCalls().push_back(
      {Handle<Object>(a), "Add", PersistentCall::Mode::Constant, reflect::Value(int32_t{5})});
  // The constant argument is a handle back to the probe being filled. After loading it must lead
  // to the new probe, not to this one.
  p.onPing.PersistentCalls().push_back(
      {Handle<Object>(peer), "Touch", PersistentCall::Mode::Constant, reflect::Value(Handle<Object>(&p))});
  p.onPing.PersistentCalls().push_back(
      {Handle<Object>(other), "SetActive", PersistentCall::Mode::Constant, reflect::Value(false)});
  p.onPing.PersistentCalls().push_back({Handle<Object>(peer), "Ping", PersistentCall::Mode::NoArgument, {}});
}

// x is the source and y the reloaded probe; otherOfY and peerOfY are what y's handles should
// reach. A failed ASSERT returns from this helper only, and the calling test carries on.
void ExpectSame(const Probe& x, const Probe& y, Node* otherOfY, const Probe* peerOfY, Bank* a, Bank* b) {
  EXPECT_EQ(y.flag, x.flag);
  EXPECT_EQ(y.count, x.count);
  EXPECT_EQ(y.speed, x.speed);
  EXPECT_EQ(y.text, x.text);
  EXPECT_EQ(y.mood, x.mood);
  EXPECT_EQ(y.v2, x.v2);
  EXPECT_EQ(y.v3, x.v3);
  EXPECT_LT(AngleBetween(y.rot, x.rot), 1e-3f);
  EXPECT_EQ(y.colour, x.colour);
  EXPECT_EQ(y.rect, x.rect);
  EXPECT_EQ(y.curve, x.curve);
  EXPECT_EQ(y.numbers, x.numbers);
  ASSERT_EQ(y.shakes.size(), 2u);
  EXPECT_EQ(y.shakes[1].strength, 2);
  EXPECT_EQ(y.shakes[1].count, 3);
  EXPECT_EQ(y.shake.strength, 7);
  EXPECT_EQ(y.bank, a);
  EXPECT_EQ(y.banks, (std::vector<Bank*>{b, nullptr, a}));
  EXPECT_EQ(y.node.Get(), otherOfY);
  EXPECT_EQ(y.peer.Get(), peerOfY);
  ASSERT_EQ(y.peers.size(), 2u);
  EXPECT_EQ(y.peers[0].Get(), peerOfY);
  auto* loud = dynamic_cast<LoudBehaviour*>(y.behaviour.get());
  ASSERT_TRUE(loud);
  EXPECT_EQ(loud->volume, 0.75f);
  EXPECT_EQ(loud->weight, 4);
  ASSERT_EQ(y.behaviours.size(), 3u);
  EXPECT_TRUE(dynamic_cast<QuietBehaviour*>(y.behaviours[0].get()));
  EXPECT_EQ(y.behaviours[1], nullptr);
  // The typeid comparison demands the exact type; a dynamic_cast to Behaviour would also accept a
  // derived one.
  EXPECT_EQ(typeid(*y.behaviours[2]), typeid(Behaviour));
  EXPECT_EQ(y.behaviours[2]->weight, 6);
  ASSERT_EQ(y.onCount.PersistentCalls().size(), 2u);
  EXPECT_EQ(y.onCount.PersistentCalls()[0].target.Get(), peerOfY);
  EXPECT_EQ(y.onCount.PersistentCalls()[1].target.Get(), a);
  EXPECT_EQ(std::get<int32_t>(y.onCount.PersistentCalls()[1].constant), 5);
  ASSERT_EQ(y.onPing.PersistentCalls().size(), 3u);
  EXPECT_EQ(std::get<Handle<Object>>(y.onPing.PersistentCalls()[0].constant).Get(), &y);
  EXPECT_EQ(y.onPing.PersistentCalls()[1].target.Get(), otherOfY);
  EXPECT_EQ(y.onPing.PersistentCalls()[2].mode, PersistentCall::Mode::NoArgument);
  EXPECT_EQ(y.onPing.PersistentCallCount(), 3u);
}

TEST_F(WriterTest, ASceneRoundTripsEveryFieldKindAndWritesTheSameTextAgain) {
  Scene* s = engine.Scenes().CreateScene("Source");
  Node* root = s->CreateNode("Root");
  root->SetTag("Player");
  root->SetLayer(5);
  root->SetLocalPosition({1, 2, 3});
  root->SetLocalEulerAngles({0, 45, 0});
  root->SetLocalScale({2, 2, 2});
  Node* other = root->CreateChild("Other");
  other->SetActive(false);
  auto* peer = other->AddComponent<Probe>();
  peer->SetEnabled(false);
  auto* p = root->AddComponent<Probe>();
  Fill(*p, other, peer, a, b);

  std::string text = WriteScene(*s);
  content.Write("scenes/Copy.scene.json", text);
  std::string error;
  // Additive loading keeps the source scene alive, since root and p are still compared with their
  // copies below.
  Scene* loaded = engine.Scenes().LoadSceneNow("Copy", LoadMode::Additive, &error);
  ASSERT_TRUE(loaded) << error << "\n" << text;
  Node* r = loaded->Find("Root");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Tag(), "Player");
  EXPECT_EQ(r->Layer(), 5);
  EXPECT_EQ(r->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_LT(AngleBetween(r->LocalRotation(), root->LocalRotation()), 1e-3f);
  EXPECT_EQ(r->LocalScale(), Vec3(2));
  Node* o = r->Find("Other");
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_FALSE(o->GetComponent<Probe>()->Enabled());
  ExpectSame(*p, *r->GetComponent<Probe>(), o, o->GetComponent<Probe>(), a, b);
  // Writing the copy again also covers values that ExpectSame passes over, such as shakes[0] and
  // shake.count, and shows that the output order is stable.
  EXPECT_EQ(WriteScene(*loaded), text);
}

TEST_F(WriterTest, AnAssetRoundTripsThroughAFileOfItsOwnAndThroughSubAssets) {
  Bank x;
  x.value = 12;
  x.label = "x";
  x.other = a;
  x.list = {a, b};
  x.init = std::make_unique<QuietBehaviour>();
  static_cast<QuietBehaviour*>(x.init.get())->whisper = "w";
  x.behaviours.push_back(std::make_unique<LoudBehaviour>());
  x.onRaise.PersistentCalls().push_back(
      {Handle<Object>(b), "Add", PersistentCall::Mode::Constant, reflect::Value(int32_t{2})});
  content.Write("data/x.json", WriteObject(x));
  std::vector<LoadError> errors;
  Bank* y = db.Load<Bank>("data/x.json", &errors);
  ASSERT_TRUE(y) << FormatErrors(errors);
  EXPECT_EQ(y->value, 12);
  EXPECT_EQ(y->label, "x");
  EXPECT_EQ(y->other, a);
  EXPECT_EQ(y->list, (std::vector<Bank*>{a, b}));
  EXPECT_EQ(static_cast<QuietBehaviour*>(y->init.get())->whisper, "w");
  EXPECT_TRUE(dynamic_cast<LoudBehaviour*>(y->behaviours.at(0).get()));
  // Raising the event shows that the reloaded call is really bound to b: 0 plus the constant 2
  // gives 2. The object changed is the fixture's own b, so the file written next holds that new
  // value.
  y->Raise();
  EXPECT_EQ(b->value, 2);

  content.Write("data/both.json", WriteAssetFile({a, b}));
  Bank* a2 = db.Load<Bank>("data/both.json#a", &errors);
  ASSERT_TRUE(a2) << FormatErrors(errors);
  EXPECT_EQ(a2->value, 1);
  // The same key in another file is a separate asset, so loading it must not return the a that is
  // already loaded.
  EXPECT_NE(a2, a);
}

TEST_F(WriterTest, ARecordIsWrittenAndReadBack) {
  const reflect::TypeInfo* t = reflect::Registry::Get().Find("Shake");
  Shake s{0.3f, 9};
  std::string text = WriteRecord(*t, &s, WriteOptions{nullptr, -1});
  // The members come out in alphabetical order, not in the order Shake is initialised, and 0.3f is
  // printed with the few digits that identify it rather than as 0.300000012.
  EXPECT_EQ(text, R"({"count":9,"strength":0.3})");
  Shake back{0, 0};
  std::vector<LoadError> errors;
  ASSERT_TRUE(db.ReadRecordInto(*t, &back, text, &errors)) << FormatErrors(errors);
  EXPECT_EQ(back.strength, 0.3f);
  EXPECT_EQ(back.count, 9);
}

TEST_F(WriterTest, AComponentIsWrittenWithItsTypeAndReferencesIntoTemplatesByPath) {
  content.Write("templates/T.template.json", R"({"nodes": [{"name": "T", "components": [{"type": "Probe"}],
    "children": [{"id": "tip", "name": "Tip"}]}]})");
  Template* t = db.LoadTemplate("templates/T.template.json");
  ASSERT_TRUE(t);
  Scene* s = engine.Scenes().CreateScene("S");
  auto* p = s->CreateNode("N")->AddComponent<Probe>();
  p->node = t->FindById("tip")->Id() ? static_cast<Node*>(t->FindById("tip")) : nullptr;
  p->peer = t->Root()->GetComponent<Probe>();
  p->SetEnabled(false);
  // The database is passed so that targets inside a template can be written as paths: the child as
  // path@id, a component on the root as the bare path.
  WriteOptions o{&db, -1};
  std::string text = WriteObject(*p, o);
  EXPECT_NE(text.find(R"("node":"templates/T.template.json@tip")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("peer":"templates/T.template.json")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("type":"Probe")"), std::string::npos);
  EXPECT_NE(text.find(R"("enabled":false)"), std::string::npos);
  Probe back;
  std::vector<LoadError> errors;
  ASSERT_TRUE(db.ReadInto(back, text, &errors)) << FormatErrors(errors);
  EXPECT_EQ(back.node.Get(), t->FindById("tip"));
  EXPECT_EQ(back.peer.Get(), t->Root()->GetComponent<Probe>());
}

}  // namespace
