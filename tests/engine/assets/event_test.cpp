/*
 * Checks that calls written as data in scene and asset files reach their targets when an event is
 * invoked. The fixture writes a bank file and a scene to a temporary folder and loads the scene,
 * so a test starts with two wired probes: Button's owns the events, Door's receives most of the
 * calls. The tests invoke Button's events and read the results from Door's probe and from the
 * bank, which they fetch through the same database.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/engine/assets/test_types.h"

namespace {

using namespace engine;
using namespace assets_test;

class PersistentCallsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestTypes(); }
  void SetUp() override {
    InstallSceneLoader(engine, db);
    content.Write("data/bank.json", R"({"assets": {"score": {"type": "Bank"}, "alarm": {"type": "Bank",
      "onRaise": [{"target": "#score", "method": "Add", "constant": {"int": 100}}]}}})");
    // A target starting with @ is an id within this scene, and a path with # picks one asset out
    // of a file. An entry with neither a constant nor a mode passes on the event's argument.
    content.Write("scenes/Calls.scene.json", R"({"nodes": [
      {"id": "door", "name": "Door", "components": [{"type": "Probe", "id": "target"}]},
      {"name": "Button", "components": [{"type": "Probe", "id": "button",
        "onCount": [{"target": "@target", "method": "Add"},
                    {"target": "@target", "method": "Add", "constant": {"int": 10}},
                    {"target": "@target", "method": "SetText", "constant": {"string": "pressed"}},
                    {"target": "@target", "method": "Ping", "mode": "none"},
                    {"target": "data/bank.json#score", "method": "Add"},
                    {"target": null, "method": "Add"}],
        "onPing": [{"target": "@door", "method": "SetActive", "constant": {"bool": false}},
                   {"target": "@target", "method": "Touch", "constant": {"object": "@button"}},
                   {"target": "data/bank.json#alarm", "method": "Raise"}]}]}]})");
    scene = engine.Scenes().LoadSceneNow("Calls", LoadMode::Single, &error);
  }
  TempContent content;
  // Built from content.Root(), so it must stay declared after content. Members are destroyed in
  // reverse order: the engine goes first, then the database, and the folder last.
  AssetDatabase db{content.Root()};
  Engine engine;
  Scene* scene = nullptr;
  std::string error;
};

TEST_F(PersistentCallsTest, CallsGetTheEventsArgumentOrTheirConstantInDataOrder) {
  ASSERT_TRUE(scene) << error;
  auto* target = scene->Find("Door")->GetComponent<Probe>();
  auto* button = scene->Find("Button")->GetComponent<Probe>();
  Bank* score = db.Load<Bank>("data/bank.json#score");
  EXPECT_EQ(button->onCount.PersistentCallCount(), 5u);  // the unbound call is not counted
  std::vector<std::string> order;
  // The listener adds the argument to the total it sees: 13 + 3 gives 16 only if the persistent
  // calls have already run.
  button->onCount.AddListener(
      [&](const int32_t& v) { order.push_back("listener " + std::to_string(target->total + v)); });
  button->onCount.Invoke(3);
  // 3 from the event's argument plus 10 from the constant.
  EXPECT_EQ(target->total, 13);
  EXPECT_EQ(target->lastText, "pressed");
  EXPECT_EQ(target->pings, 1);
  EXPECT_EQ(score->value, 3);
  EXPECT_EQ(order, (std::vector<std::string>{"listener 16"}));  // listeners run after the persistent calls
}

TEST_F(PersistentCallsTest, CallsReachNodesObjectConstantsAndAssetsWhoseEventsCallFurther) {
  ASSERT_TRUE(scene) << error;
  auto* target = scene->Find("Door")->GetComponent<Probe>();
  auto* button = scene->Find("Button")->GetComponent<Probe>();
  button->onPing.Invoke();
  EXPECT_FALSE(scene->Find("Door")->ActiveSelf());
  EXPECT_EQ(target->lastProbe, button);
  // The 100 arrives in two steps: onPing raises the alarm bank, whose own onRaise adds its
  // constant to the score.
  EXPECT_EQ(db.Load<Bank>("data/bank.json#score")->value, 100);
}

TEST_F(PersistentCallsTest, ACallWhoseTargetWasDestroyedIsSkipped) {
  ASSERT_TRUE(scene) << error;
  auto* button = scene->Find("Button")->GetComponent<Probe>();
  // Four of the five bound calls target the probe on Door, so destroying that node leaves just the
  // one to the score bank.
  engine.DestroyImmediate(scene->Find("Door"));
  button->onCount.Invoke(1);
  EXPECT_EQ(button->onCount.PersistentCallCount(), 1u);  // only the asset call is left
  EXPECT_EQ(db.Load<Bank>("data/bank.json#score")->value, 1);
}

}  // namespace
