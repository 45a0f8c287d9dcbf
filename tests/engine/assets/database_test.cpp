/*
 * Checks how JSON files in a temporary content folder become live objects. A test writes files,
 * asks the database for a path or path#name, and compares the pointers and fields it gets back.
 * Pointer equality carries much of the proof: an asset reached by a direct load, by a reference
 * from another file or from a scene must be one shared object, enabled once. The test types have
 * to be registered before the first load, since files name their types by string.
 */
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

// Covers single assets, files of several assets, and scenes whose components refer to assets and
// to each other.
class AssetDatabaseTest : public testing::Test {
 protected:
  // Runs once per suite. The second fixture in this file does the same, so either suite can run
  // alone, and RegisterTestTypes must tolerate repeated calls in one process.
  static void SetUpTestSuite() { RegisterTestTypes(); }
  // Must stay above db: db's initializer reads Root(), and members are destroyed in reverse, so
  // the database goes before the folder it reads from.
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
  // A repeated load returns the object already held, without enabling it a second time.
  EXPECT_EQ(db.Load<Bank>("data/coins.json"), bank);
  EXPECT_EQ(bank->enabledCount, 1);
}

TEST_F(AssetDatabaseTest, SubAssetsAreReachedByNameAndMayReferToEachOtherAcrossFiles) {
  // A name with nothing before the # means this same file. Together with extra.json the references
  // form a ring: currentLevel -> enemiesKilled -> extra -> currentLevel. Loading has to hand out
  // pointers to assets that are not finished yet, or it would never end.
  content.Write("data/bank.json", R"({"assets": {
    "currentLevel": {"type": "Bank", "value": 1, "other": "#enemiesKilled"},
    "enemiesKilled": {"type": "Bank", "value": 2, "other": "data/extra.json"}}})");
  content.Write("data/extra.json", R"({"type": "Bank", "value": 3, "other": "data/bank.json#currentLevel",
    "list": ["data/bank.json#currentLevel", "data/bank.json#enemiesKilled", null]})");
  std::vector<LoadError> errors;
  Bank* level = db.Load<Bank>("data/bank.json#currentLevel", &errors);
  ASSERT_TRUE(level) << FormatErrors(errors);
  // No errors are collected for these two, because the first load already had to pull both in to
  // fill the ring.
  Bank* killed = db.Load<Bank>("data/bank.json#enemiesKilled");
  Bank* extra = db.Load<Bank>("data/extra.json");
  ASSERT_TRUE(killed && extra);
  EXPECT_EQ(level->Name(), "currentLevel");
  EXPECT_EQ(level->other, killed);
  EXPECT_EQ(killed->other, extra);
  EXPECT_EQ(extra->other, level);
  // A null in the file keeps its place in the list as a null pointer; it is not dropped.
  EXPECT_EQ(extra->list, (std::vector<Bank*>{level, killed, nullptr}));
  EXPECT_EQ(extra->enabledCount, 1);
}

TEST_F(AssetDatabaseTest, ASceneFileLoadsThroughTheSceneManagerWithLocalReferences) {
  content.Write("data/coins.json", R"({"type": "Bank", "value": 5})");
  // pa refers to @pb and @b before either id appears in the text, so local references can be bound
  // only once the ids of the whole file are known.
  content.Write("scenes/Main.scene.json", R"({"nodes": [
    {"id": "a", "name": "A", "tag": "Player", "layer": 3, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
     "components": [{"type": "Probe", "id": "pa", "count": 4, "bank": "data/coins.json", "peer": "@pb", "node": "@b"}],
     "children": [{"id": "b", "name": "B", "active": false,
                   "components": [{"type": "Probe", "id": "pb", "peer": "@a", "enabled": false}]}]}]})");
  // A local, so it is destroyed before the fixture's db, which the installed loader uses.
  Engine engine;
  InstallSceneLoader(engine, db);
  std::string error;
  // The scene manager is given the bare name; it stands for scenes/Main.scene.json.
  Scene* scene = engine.Scenes().LoadSceneNow("Main", LoadMode::Single, &error);
  ASSERT_TRUE(scene) << error;
  Node* a = scene->Find("A");
  ASSERT_TRUE(a);
  // B is inactive in the file, and looking it up through its parent must still find it.
  Node* b = a->Find("B");
  ASSERT_TRUE(b);
  EXPECT_EQ(a->Tag(), "Player");
  EXPECT_EQ(a->Layer(), 3);
  EXPECT_EQ(a->LocalPosition(), Vec3(1, 2, 3));
  // The file gives rotation as angles in degrees. The comparison allows for rounding in the
  // conversion.
  EXPECT_NEAR(a->LocalEulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(b->ActiveSelf());
  auto* pa = a->GetComponent<Probe>();
  auto* pb = b->GetComponent<Probe>();
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(pa->count, 4);
  // The scene shares the database's own instance and does not get a private copy.
  EXPECT_EQ(pa->bank, db.Load<Bank>("data/coins.json"));
  EXPECT_EQ(pa->peer.Get(), pb);
  EXPECT_EQ(pa->node.Get(), b);
  EXPECT_EQ(pb->peer.Get(), pa);  // a node id given to a component field: the node's component
  EXPECT_FALSE(pb->Enabled());
  EXPECT_TRUE(FindAssetDatabase(engine) == &db);
}

}  // namespace

namespace {

using namespace engine;
using namespace assets_test;

// Looks at the database one rule at a time: record types, enable order, lookup, paths and direct
// reads.
class AssetFilesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  TempContent content;
  AssetDatabase db{content.Root()};
};

TEST_F(AssetFilesTest, PolymorphicRecordsAndListsOfThemKeepTheirDynamicTypes) {
  // `init` holds one record and `behaviours` a list that mixes two derived types, the base type
  // and a null.
  content.Write("data/b.json", R"({"type": "Bank",
    "init": {"type": "LoudBehaviour", "weight": 2, "volume": 0.5},
    "behaviours": [{"type": "QuietBehaviour", "whisper": "psst", "weight": 1},
                   {"type": "Behaviour", "weight": 9}, null,
                   {"type": "LoudBehaviour", "volume": 3}]})");
  std::vector<LoadError> errors;
  Bank* b = db.Load<Bank>("data/b.json", &errors);
  ASSERT_TRUE(b) << FormatErrors(errors);
  // The cast gives null if the record was built as a plain Behaviour, which would also lose
  // `volume`.
  auto* loud = dynamic_cast<LoudBehaviour*>(b->init.get());
  ASSERT_TRUE(loud);
  EXPECT_EQ(loud->weight, 2);
  EXPECT_EQ(loud->volume, 0.5f);
  ASSERT_EQ(b->behaviours.size(), 4u);
  auto* quiet = dynamic_cast<QuietBehaviour*>(b->behaviours[0].get());
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->whisper, "psst");
  EXPECT_EQ(quiet->weight, 1);
  // typeid demands exactly the base type; a dynamic_cast would accept a derived one too.
  EXPECT_EQ(typeid(*b->behaviours[1]), typeid(Behaviour));
  EXPECT_EQ(b->behaviours[1]->weight, 9);
  EXPECT_EQ(b->behaviours[2], nullptr);
  EXPECT_EQ(dynamic_cast<LoudBehaviour*>(b->behaviours[3].get())->volume, 3.0f);
}

TEST_F(AssetFilesTest, AssetsAreEnabledOnceEachInLoadOrderAfterEveryFieldOfTheLoadIsRead) {
  // The log is static and shared by all Banks in the process, so entries from earlier tests must
  // go first.
  Bank::EnableLog().clear();
  // a and b refer to each other. The asset asked for is enabled first and the one it pulls in
  // second.
  content.Write("data/a.json", R"({"type": "Bank", "other": "data/b.json"})");
  content.Write("data/b.json", R"({"type": "Bank", "other": "data/a.json"})");
  ASSERT_TRUE(db.Load<Bank>("data/a.json"));
  EXPECT_EQ(Bank::EnableLog(), (std::vector<std::string>{"a", "b"}));
  // b came in with a, so this load enables nothing and the log stays at two entries.
  ASSERT_TRUE(db.Load<Bank>("data/b.json"));
  EXPECT_EQ(Bank::EnableLog().size(), 2u);
  EXPECT_EQ(db.Assets().size(), 2u);
  EXPECT_EQ(db.AssetsOfType<Bank>().size(), 2u);
}

TEST_F(AssetFilesTest, FindNeverLoadsAndAddRegistersAnAssetMadeInCode) {
  content.Write("data/a.json", R"({"type": "Bank"})");
  // The file exists on disk, but Find looks only among assets already held.
  EXPECT_EQ(db.Find("data/a.json"), nullptr);
  auto made = std::make_unique<Bank>();
  // Kept before the move, since ownership passes to the database and `made` is empty afterwards.
  Bank* raw = made.get();
  EXPECT_TRUE(db.Add("generated/made.json", std::move(made)));
  // Add names and enables the asset as a load would: the name is the file part of the path without
  // its extension.
  EXPECT_EQ(raw->Name(), "made");
  EXPECT_EQ(raw->enabledCount, 1);
  EXPECT_EQ(db.Find("generated/made.json"), raw);
  // No file exists at generated/made.json; the reference is met by the registered asset.
  content.Write("data/c.json", R"({"type": "Bank", "other": "generated/made.json"})");
  EXPECT_EQ(db.Load<Bank>("data/c.json")->other, raw);
}

TEST_F(AssetFilesTest, PathsAreNormalisedAndMayNotLeaveTheContentFolder) {
  content.Write("data/a.json", R"({"type": "Bank", "value": 1})");
  Bank* a = db.Load<Bank>("data/a.json");
  // Both spellings reduce to data/a.json, so they share one cache entry instead of loading two
  // copies.
  EXPECT_EQ(db.Load<Bank>("./data//a.json"), a);
  std::vector<LoadError> errors;
  EXPECT_EQ(db.Load("../outside.json", &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "'../outside.json' leaves the content folder");
}

TEST_F(AssetFilesTest, LoadOfTheWrongTypeNamesBothTypes) {
  content.Write("data/a.json", R"({"type": "Bank"})");
  std::vector<LoadError> errors;
  // The asset itself is valid, but the caller gets null and an error, not a pointer of the wrong
  // type.
  EXPECT_EQ(db.Load<Template>("data/a.json", &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("is a 'Bank'"), std::string::npos) << errors[0].message;
}

TEST_F(AssetFilesTest, ReadIntoFillsAnExistingObjectAndReportsItsErrors) {
  content.Write("data/a.json", R"({"type": "Bank", "value": 4})");
  // Owned by the test and not by the database. The text read into it needs no "type", as the
  // object already exists.
  Bank b;
  std::vector<LoadError> errors;
  EXPECT_TRUE(db.ReadInto(b, R"({"value": 3, "other": "data/a.json"})", &errors)) << FormatErrors(errors);
  EXPECT_EQ(b.value, 3);
  // Reading the reference loaded data/a.json into the database, where Find now sees it.
  EXPECT_EQ(b.other, db.Find("data/a.json"));
  // `errors` is still empty after the successful read, so the single entry checked below comes
  // from this call. The last argument stands in for the file name in the message.
  EXPECT_FALSE(db.ReadInto(b, R"({"valu": 3})", &errors, "inline"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(), "inline: /valu: 'Bank' has no field 'valu' (did you mean 'value'?)");
}

TEST_F(AssetFilesTest, ContentRootComesFromTheEnvironmentForTests) {
  // CTest sets RS_CONTENT_DIR to the repository's content folder.
  const char* env = std::getenv("RS_CONTENT_DIR");
  // Checked only when the variable is set, so the test also passes when run by hand without it.
  if (env) { EXPECT_EQ(AssetDatabase::ContentRootFromEnvironment(), std::filesystem::path(env)); }
  EXPECT_EQ(AssetDatabase::ScenePath("Main"), "scenes/Main.scene.json");
  // The ending of the name decides the kind; no such files exist here. A plain .json counts as an
  // asset file.
  EXPECT_EQ(AssetDatabase::KindOfPath("a/b.template.json"), AssetDatabase::FileKind::Template);
  EXPECT_EQ(AssetDatabase::KindOfPath("a/b.scene.json"), AssetDatabase::FileKind::Scene);
  EXPECT_EQ(AssetDatabase::KindOfPath("a/b.json"), AssetDatabase::FileKind::Asset);
}

}  // namespace
