// Two engines in one process, each running the real content with a level of its own:
// neither sees the other's scenes, bank values, singletons, pools or enemies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level_manager.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/pooling/pooling.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"

namespace {

using namespace Game;

struct GameRun {
  std::unique_ptr<engine::AssetDatabase> db;
  std::unique_ptr<engine::Engine> engine;

  GameRun() {
    db = std::make_unique<engine::AssetDatabase>(engine::AssetDatabase::ContentRootFromEnvironment());
    engine = std::make_unique<engine::Engine>();
    Boot(*engine, *db, BootOptions{});  // settings in memory: nothing shared on disk either
  }
  template <class T>
  T* Asset(const std::string& path) {
    return db->Load<T>(path);
  }
  bool StepUntilLoaded(const std::string& level, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      engine->Step(1.f / 65.f);
      engine::Engine::Scope here(*engine);
      if (LevelManager* lm = LevelManager::Instance(); lm && lm->CurrentLevelSceneName() == level && !lm->IsLoading())
        return true;
    }
    return false;
  }
  bool Has(const std::string& scene) const { return engine->Scenes().FindScene(scene) != nullptr; }
};

TEST(TwoEngines, EachRunsItsOwnLevelAndNeitherSeesTheOthersState) {
  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  ASSERT_TRUE(engine::reflect::Registry::Get().Finalize());
  GameRun a, b;
  ASSERT_TRUE(a.StepUntilLoaded("Level1"));
  ASSERT_TRUE(b.StepUntilLoaded("Level1"));

  // A wins its level and moves on; B is left in its menu on the first.
  {
    engine::Engine::Scope here(*a.engine);
    auto* touching = a.Asset<Data::BoolScriptableData>("data/bank.json#isTouchingScreen");
    touching->SetValue(true);
    a.engine->StepFrames(3, 1.f / 65.f);
    touching->SetValue(false);
    ASSERT_EQ(GameManager::Instance()->State(), GameManager::GameState::Game);
    GameManager::Instance()->Win();
    a.engine->StepFrames(2, 1.f / 65.f);
    GameManager::Instance()->GoToNextLevel();
  }
  ASSERT_TRUE(a.StepUntilLoaded("Level2"));
  b.engine->StepFrames(5, 1.f / 65.f);

  EXPECT_TRUE(a.Has("Level2"));
  EXPECT_FALSE(a.Has("Level1"));
  EXPECT_TRUE(b.Has("Level1"));
  EXPECT_FALSE(b.Has("Level2"));

  GameManager* managerA = nullptr;
  int enemiesA = 0;
  {
    engine::Engine::Scope here(*a.engine);
    managerA = GameManager::Instance();
    enemiesA = Enemy::Count();
    EXPECT_EQ(a.Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->Value(), 1);
    EXPECT_EQ(Data::SaveData::GetInt("currentLevel", -1), 1);
    ASSERT_TRUE(GameParams::Instance());
    EXPECT_EQ(managerA->GetNode()->GetEngine(), a.engine.get());
  }
  {
    engine::Engine::Scope here(*b.engine);
    GameManager* managerB = GameManager::Instance();
    ASSERT_TRUE(managerB);
    EXPECT_NE(managerB, managerA);
    EXPECT_EQ(managerB->GetNode()->GetEngine(), b.engine.get());
    EXPECT_EQ(managerB->State(), GameManager::GameState::Menu);
    // The same asset name, another bank; the same key, another store.
    EXPECT_EQ(b.Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->Value(), 0);
    EXPECT_EQ(Data::SaveData::GetInt("currentLevel", -1), 0);
    // The game parameters B initialised are B's asset, not A's.
    EXPECT_EQ(GameParams::Instance(), b.Asset<GameParams>("data/GameParams.json"));
  }
  EXPECT_EQ(Enemy::Count(*a.engine), enemiesA);
  EXPECT_GT(Enemy::Count(*b.engine), 0);

  // A kill in B is heard by B's level only.
  int heardInA = 0, heardInB = 0;
  engine::Connection listenA = Enemy::Killed(*a.engine).Connect([&](Enemy* const&) { ++heardInA; });
  engine::Connection listenB = Enemy::Killed(*b.engine).Connect([&](Enemy* const&) { ++heardInB; });
  {
    engine::Engine::Scope here(*b.engine);
    for (auto* s : b.engine->Scenes().LoadedScenes())
      for (const auto& root : s->Roots())
        for (Enemy* e : root->GetComponentsInChildren<Enemy>(true))
          if (!e->IsDead()) {
            e->GetNode()->GetComponent<Damageable>()->Kill();
            goto killed;
          }
  killed:;
  }
  EXPECT_EQ(heardInB, 1);
  EXPECT_EQ(heardInA, 0);

  // One template, a pool in each engine.
  engine::Node shot("Shot");
  engine::Node* fromA = nullptr;
  engine::Node* fromB = nullptr;
  {
    engine::Engine::Scope here(*a.engine);
    fromA = Pooling::PoolRegistry::Spawn(shot);
  }
  {
    engine::Engine::Scope here(*b.engine);
    EXPECT_EQ(Pooling::PoolRegistry::Find(shot), nullptr);
    fromB = Pooling::PoolRegistry::Spawn(shot);
  }
  ASSERT_TRUE(fromA && fromB);
  EXPECT_EQ(fromA->GetEngine(), a.engine.get());
  EXPECT_EQ(fromB->GetEngine(), b.engine.get());

  // Ending A leaves B running.
  a.engine.reset();
  b.engine->StepFrames(5, 1.f / 65.f);
  engine::Engine::Scope here(*b.engine);
  EXPECT_TRUE(GameManager::Instance());
  EXPECT_TRUE(b.Has("Level1"));
}

}  // namespace
