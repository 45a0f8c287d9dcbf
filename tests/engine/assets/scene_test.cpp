/*
 * Tests loading scene files by name through the engine's scene manager, which InstallSceneLoader
 * connects to an AssetDatabase. Each test writes its files first, loads a scene at once or through
 * the queue, and checks the nodes built or the error text. They cover hook order, repeated loads,
 * failed loads and how references resolve.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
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

class SceneFilesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  void SetUp() override { InstallSceneLoader(engine, db); }
  TempContent content;
  // Declared between the folder it reads and the engine that uses it, so that it is built after
  // the one and destroyed after the other.
  AssetDatabase db{content.Root()};
  Engine engine;
};

TEST_F(SceneFilesTest, CreationHooksRunInFileOrderDepthFirst) {
  content.Write("scenes/Order.scene.json", R"({"nodes": [
    {"name": "r1", "components": [{"type": "Probe"}],
     "children": [{"name": "r1a", "components": [{"type": "Probe"}],
                   "children": [{"name": "r1a1", "components": [{"type": "Probe"}]}]},
                  {"name": "r1b", "components": [{"type": "Probe"}]}]},
    {"name": "r2", "components": [{"type": "Probe"}, {"type": "Probe"}]}]})");
  // The log is shared by all Probes, so entries from earlier tests would otherwise come first.
  Probe::AwakeLog().clear();
  ASSERT_TRUE(engine.Scenes().LoadSceneNow("Order", LoadMode::Single));
  // A node comes before its children, and a whole subtree before the next sibling. The name r2
  // appears twice because that node has two Probes.
  EXPECT_EQ(Probe::AwakeLog(), (std::vector<std::string>{"r1", "r1a", "r1a1", "r1b", "r2", "r2"}));
}

TEST_F(SceneFilesTest, EveryLoadOfASceneBuildsFreshObjectsFromOneParse) {
  content.Write("scenes/Level.scene.json", R"({"nodes": [
    {"id": "n", "name": "N", "components": [{"type": "Probe", "id": "p", "count": 1, "peer": "@p", "node": "@n"}]}]})");
  Scene* first = engine.Scenes().LoadSceneNow("Level", LoadMode::Additive);
  ASSERT_TRUE(first);
  auto* p1 = first->Find("N")->GetComponent<Probe>();
  p1->count = 50;
  // The file is parsed once; a change on disk is not seen by later loads.
  content.Write("scenes/Level.scene.json", R"({"nodes": []})");
  Scene* second = engine.Scenes().LoadSceneNow("Level", LoadMode::Additive);
  ASSERT_TRUE(second);
  auto* p2 = second->Find("N")->GetComponent<Probe>();
  ASSERT_NE(p1, p2);
  // The 1 from the file, not the 50 set on the first copy: a load must not read back from live
  // objects.
  EXPECT_EQ(p2->count, 1);
  EXPECT_EQ(p2->peer.Get(), p2);
  EXPECT_EQ(p2->node.Get(), p2->GetNode());
  EXPECT_EQ(p1->peer.Get(), p1);
}

TEST_F(SceneFilesTest, QueuedLoadsGoThroughTheLoaderAtTheEndOfTheFrame) {
  content.Write("scenes/Main.scene.json", R"({"nodes": [{"name": "Managers"}]})");
  SceneOperation op = engine.Scenes().LoadScene("Main");
  // LoadScene only queues the work; the scene may be asked for once a step has run.
  engine.Step(0.02f);
  ASSERT_TRUE(op.Succeeded()) << op.Error();
  EXPECT_TRUE(op.GetScene()->Find("Managers"));
}

TEST_F(SceneFilesTest, ASceneThatFailsToLoadCreatesNothingAndNamesEveryError) {
  content.Write("data/a.json", R"({"type": "Bank"})");
  content.Write("scenes/Bad.scene.json", R"({"nodes": [
    {"name": "ok", "components": [{"type": "Probe", "bank": "data/a.json"}]},
    {"name": "bad", "components": [{"type": "Probe", "speed": "fast", "peer": "@nobody"}]}]})");
  size_t scenes = engine.Scenes().SceneCount();
  size_t live = Object::LiveCount();
  std::string error;
  {
    log::Capture capture;
    EXPECT_EQ(engine.Scenes().LoadSceneNow("Bad", LoadMode::Additive, &error), nullptr);
  }
  // Two errors from one component, in alphabetical key order rather than as written in the file.
  EXPECT_EQ(error,
            "scenes/Bad.scene.json: /nodes/1/components/0/peer: no node or component with id 'nobody' in this file\n"
            "scenes/Bad.scene.json: /nodes/1/components/0/speed: expected a number, got a string");
  EXPECT_EQ(engine.Scenes().SceneCount(), scenes);
  EXPECT_EQ(Object::LiveCount(), live);
  // The asset is valid and was referenced by the good node, but it goes along with the scene that
  // asked for it.
  EXPECT_EQ(db.Find("data/a.json"), nullptr);
}

TEST_F(SceneFilesTest, AMissingSceneFileIsReported) {
  std::string error;
  log::Capture capture;
  EXPECT_EQ(engine.Scenes().LoadSceneNow("Nowhere", LoadMode::Additive, &error), nullptr);
  // rfind with position 0 tests for a prefix, which leaves out the rest of the message with its
  // temporary folder.
  EXPECT_EQ(error.rfind("scenes/Nowhere.scene.json: file not found", 0), 0u) << error;
}

TEST_F(SceneFilesTest, ComponentReferencesPickTheComponentOfTheFieldsType) {
  content.Write("scenes/Refs.scene.json", R"({"nodes": [
    {"id": "holder", "name": "Holder", "components": [{"type": "Marker", "markerId": 3}, {"type": "Probe", "id": "p"}]},
    {"name": "User", "components": [{"type": "Probe", "peer": "@holder", "peers": ["@p", "@holder", null],
                                     "node": "@p"}]}]})");
  Scene* s = engine.Scenes().LoadSceneNow("Refs", LoadMode::Additive);
  ASSERT_TRUE(s);
  auto* target = s->Find("Holder")->GetComponent<Probe>();
  auto* user = s->Find("User")->GetComponent<Probe>();
  // The node reference "@holder" has to pass over the Marker listed first and settle on the Probe,
  // because peer is a Probe field.
  EXPECT_EQ(user->peer.Get(), target);
  ASSERT_EQ(user->peers.size(), 3u);
  EXPECT_EQ(user->peers[0].Get(), target);
  EXPECT_EQ(user->peers[1].Get(), target);
  // A null in the list keeps its place as an empty reference, so the list still has three entries.
  EXPECT_EQ(user->peers[2].Get(), nullptr);
  EXPECT_EQ(user->node.Get(), s->Find("Holder"));  // a component given to a node field: its node
}

}  // namespace
