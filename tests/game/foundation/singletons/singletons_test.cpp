// Single instances of scene components and assets.
#include <gtest/gtest.h>

#include "game/foundation/singletons/singletons.h"
#include "tests/game/support/game_test.h"

namespace {

using gametest::GameTest;

class Radio : public Utils::MonoSingleton<Radio> {
 public:
  int awakeCalls = 0;
  void Awake() override {
    MonoSingleton::Awake();
    ++awakeCalls;  // the subclass's own creation code runs even on the one that goes
  }
};

class Tuning : public Utils::AssetSingleton<Tuning> {
 public:
  int inits = 0;

 protected:
  void OnInit() override { ++inits; }
};

class Singletons : public GameTest {
 protected:
  engine::Scene* scene = engine->Scenes().CreateScene("s");
};

TEST_F(Singletons, OfTwoInOneSceneTheSecondDestroysItselfAndNeverBecomesTheInstance) {
  auto* first = scene->CreateNode("a")->AddComponent<Radio>();
  engine::Node* secondNode = scene->CreateNode("b");
  secondNode->CreateChild("child");
  engine::Handle<Radio> second = secondNode->AddComponent<Radio>();
  EXPECT_EQ(Radio::Instance(), first);
  EXPECT_EQ(second->awakeCalls, 1);
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(scene->Find("b"), nullptr);  // its whole node went, children too
  EXPECT_EQ(Radio::Instance(), first);
}

TEST_F(Singletons, DestroyingTheInstanceClearsItAndTheNextOneTakesItsPlaceAtItsCreation) {
  auto* first = scene->CreateNode("a")->AddComponent<Radio>();
  EXPECT_TRUE(Radio::HasInstance());
  engine->DestroyImmediate(first->GetNode());
  EXPECT_FALSE(Radio::HasInstance());
  // Nothing is searched for: one waiting for its creation is not the instance yet.
  engine::Node* later = scene->CreateNode("later");
  later->SetActive(false);
  auto* other = later->AddComponent<Radio>();
  EXPECT_FALSE(Radio::HasInstance());
  later->SetActive(true);
  EXPECT_EQ(Radio::Instance(), other);
}

TEST_F(Singletons, AKeptAliveInstanceSurvivesASceneLoadAndTheNewSceneCopyGoes) {
  engine::Node* n = scene->CreateNode("radio");
  n->SetActive(false);
  auto* kept = n->AddComponent<Radio>();
  kept->keepAlive = true;
  n->SetActive(true);
  DefineScene("Next", [](std::vector<std::unique_ptr<engine::Node>>& roots) {
    roots.push_back(std::make_unique<engine::Node>("radio"));
    roots.back()->AddComponent<Radio>();
  });
  engine::Handle<engine::Scene> first(scene);
  engine->Scenes().LoadScene("Next");
  Step(2);
  EXPECT_EQ(Radio::Instance(), kept);
  ASSERT_TRUE(engine->Scenes().FindScene("Next"));
  EXPECT_EQ(engine->Scenes().FindScene("Next")->Find("radio"), nullptr);
  EXPECT_FALSE(first);  // the scene it came from is gone
}

TEST_F(Singletons, AnAssetSingletonExistsOnlyOnceInitialised) {
  auto* t = MakeAsset<Tuning>("tuning");
  EXPECT_EQ(Tuning::Instance(), nullptr);
  auto* other = MakeAsset<Tuning>("other");
  auto* ref = scene->CreateNode("refs")->AddComponent<Utils::InitializableAssetReference>();
  ref->references = {nullptr, other, t};  // an empty entry is skipped; the last initialised wins
  ref->Init();
  EXPECT_EQ(Tuning::Instance(), t);
  EXPECT_EQ(t->inits, 1);
  EXPECT_EQ(other->inits, 1);
}

}  // namespace
