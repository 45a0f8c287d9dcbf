#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

class AssetDatabaseTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  TempContent content;
  AssetDatabase db{content.Root()};
};

TEST_F(AssetDatabaseTest, AFileOfOneAssetIsNamedAfterTheFileAndEnabledAfterItsFieldsAreRead) {
  content.Write("data/coins.json", R"({
    // comments are allowed
    "type": "Bank", "value": 7, "label": "gold" /* here too */ })");
  std::vector<LoadError> errors;
  Bank* bank = db.Load<Bank>("data/coins.json", &errors);
  ASSERT_TRUE(bank) << FormatErrors(errors);
  EXPECT_EQ(bank->Name(), "coins");
  EXPECT_EQ(bank->Path(), "data/coins.json");
  EXPECT_EQ(bank->value, 7);
  EXPECT_EQ(bank->label, "gold");
  EXPECT_EQ(bank->enabledCount, 1);
  EXPECT_EQ(db.Load<Bank>("data/coins.json"), bank);
  EXPECT_EQ(bank->enabledCount, 1);
}

TEST_F(AssetDatabaseTest, SubAssetsAreReachedByNameAndMayReferToEachOtherAcrossFiles) {
  content.Write("data/bank.json", R"({"assets": {
    "currentLevel": {"type": "Bank", "value": 1, "other": "#enemiesKilled"},
    "enemiesKilled": {"type": "Bank", "value": 2, "other": "data/extra.json"}}})");
  content.Write("data/extra.json", R"({"type": "Bank", "value": 3, "other": "data/bank.json#currentLevel",
    "list": ["data/bank.json#currentLevel", "data/bank.json#enemiesKilled", null]})");
  std::vector<LoadError> errors;
  Bank* level = db.Load<Bank>("data/bank.json#currentLevel", &errors);
  ASSERT_TRUE(level) << FormatErrors(errors);
  Bank* killed = db.Load<Bank>("data/bank.json#enemiesKilled");
  Bank* extra = db.Load<Bank>("data/extra.json");
  ASSERT_TRUE(killed && extra);
  EXPECT_EQ(level->Name(), "currentLevel");
  EXPECT_EQ(level->other, killed);
  EXPECT_EQ(killed->other, extra);
  EXPECT_EQ(extra->other, level);
  EXPECT_EQ(extra->list, (std::vector<Bank*>{level, killed, nullptr}));
  EXPECT_EQ(extra->enabledCount, 1);
}

TEST_F(AssetDatabaseTest, ASceneFileLoadsThroughTheSceneManagerWithLocalReferences) {
  content.Write("data/coins.json", R"({"type": "Bank", "value": 5})");
  content.Write("scenes/Main.scene.json", R"({"nodes": [
    {"id": "a", "name": "A", "tag": "Player", "layer": 3, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Probe", "id": "pa", "count": 4, "bank": "data/coins.json", "peer": "@pb", "node": "@b"}],
     "children": [{"id": "b", "name": "B", "active": false,
                   "components": [{"type": "Probe", "id": "pb", "peer": "@a", "enabled": false}]}]}]})");
  Engine engine;
  InstallSceneLoader(engine, db);
  std::string error;
  Scene* scene = engine.Scenes().LoadSceneNow("Main", LoadMode::Single, &error);
  ASSERT_TRUE(scene) << error;
  Node* a = scene->Find("A");
  ASSERT_TRUE(a);
  Node* b = a->Find("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(a->Tag(), "Player");
  EXPECT_EQ(a->Layer(), 3);
  EXPECT_EQ(a->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(a->LocalEulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(b->ActiveSelf());
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(pa->count, 4);
  EXPECT_EQ(pa->bank, db.Load<Bank>("data/coins.json"));
  EXPECT_EQ(pa->peer.Get(), pb);
  EXPECT_EQ(pa->node.Get(), b);
  EXPECT_EQ(pb->peer.Get(), pa);  // a node id given to a component field: the node's component
  EXPECT_FALSE(pb->Enabled());
  EXPECT_TRUE(FindAssetDatabase(engine) == &db);
}

}  // namespace
