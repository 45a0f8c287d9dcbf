#pragma once
// A level run built in code: the main scene's managers (with the state machine
// wired to the game manager's handlers), the level manager, the game parameters
// and the player; and a level scene whose waypoints, platforms and battles the
// test lays out before loading it.

#include <string>

#include "game/enemies/enemy.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/level_manager.h"
#include "game/waypoints/battle_way_point.h"
#include "game/waypoints/jump_way_point.h"
#include "game/waypoints/platform.h"
#include "game/waypoints/way_point.h"
#include "game/waypoints/way_point_battle.h"
#include "game/waypoints/way_point_event.h"
#include "tests/game/player/player_rig.h"

namespace gametest {

class LevelRig : public PlayerRig {
 protected:
  LevelRig() {
    BuildMain();
    WireStates();
    params = MakeAsset<Game::GameParams>("GameParams");
    params->Init();
    levelManager = mainScene->CreateNode("LevelManager")->AddComponent<Game::LevelManager>();
    BuildPlayer();
    controller->speed = 5;
    controller->turnSpeed = 90;
    controller->jumpSpeed = 5;
    controller->jumpPower = 1;

    enemiesKilled = MakeAsset<Data::IntScriptableData>("enemiesKilled");
    money = MakeAsset<Data::IntScriptableData>("endOfLevelMoney");
    canControlWeapons = MakeAsset<Data::BoolScriptableData>("canControlWeapons");
    wayPointChanged = MakeAsset<Game::WayPointScriptableEvent>("onCurrentWayPointChanged");
    wayPointFinished = MakeAsset<Data::ScriptableEvent<>>("onCurrentWayPointFinished");

    levelRoot = std::make_unique<engine::Node>("Level1");
    level = levelRoot->AddComponent<Game::Level>();
    level->currentLevel = counter;
    level->enemiesKilled = enemiesKilled;
    level->endOfLevelMoney = money;
    level->canControlWeapons = canControlWeapons;
    level->onCurrentWayPointChanged = wayPointChanged;
    level->onCurrentWayPointFinished = wayPointFinished;
    Step();  // the state machine starts in the menu
  }

  Game::Platform* AddPlatform(const std::string& name, engine::Vec3 at = engine::Vec3(0)) {
    engine::Node* n = levelRoot->CreateChild(name);
    n->SetLocalPosition(at);
    return n->AddComponent<Game::Platform>();
  }
  // A waypoint below `parent` (a platform's node, or the level) at a world position, facing `yaw`.
  template <class W>
  W* AddWayPoint(engine::Node* parent, const std::string& name, engine::Vec3 at, float yaw = 0) {
    engine::Node* n = (parent ? parent : levelRoot.get())->CreateChild(name);
    n->SetPosition(at);
    n->SetEulerAngles({0, yaw, 0});
    return n->AddComponent<W>();
  }
  // A battle below a battle waypoint, faced along `yaw`, with `enemies` living enemies.
  Game::WayPointBattle* AddBattle(Game::BattleWayPoint* at, const std::string& name, float yaw, int enemies) {
    engine::Node* n = at->GetNode()->CreateChild(name);
    n->SetEulerAngles({0, yaw, 0});
    auto* battle = n->AddComponent<Game::WayPointBattle>();
    engine::Node* group = n->CreateChild(name + "Enemies");
    battle->enemies = group->AddComponent<Game::EnemyGroup>();
    for (int i = 0; i < enemies; ++i)
      group->CreateChild(name + "Enemy" + std::to_string(i))->AddComponent<Game::Enemy>();
    return battle;
  }

  // Adds the level scene (creation hooks run) and tells every listener it has loaded.
  void Load() {
    levelScene = engine->Scenes().CreateScene("Level1");
    levelScene->AddRoot(std::move(levelRoot));
    levelManager->SetCurrentLevel(level);
    manager->OnLevelLoaded();
  }
  void EnterGame() { machine->StartTransition(game); }
  Game::GameManager::GameState State() const { return manager->State(); }

  // The game seconds between the first traced line containing `a` and the first after it containing `b`.
  float Between(const std::string& a, const std::string& b) const {
    float ta = -1;
    for (const auto& line : trace) {
      const float t = std::stof(line.substr(line.find("t=") + 2));
      if (ta < 0) {
        if (line.find(a) != std::string::npos) ta = t;
      } else if (line.find(b) != std::string::npos) {
        return t - ta;
      }
    }
    return -1;
  }

  Game::GameParams* params = nullptr;
  Game::LevelManager* levelManager = nullptr;
  Data::IntScriptableData* enemiesKilled = nullptr;
  Data::IntScriptableData* money = nullptr;
  Data::BoolScriptableData* canControlWeapons = nullptr;
  Game::WayPointScriptableEvent* wayPointChanged = nullptr;
  Data::ScriptableEvent<>* wayPointFinished = nullptr;
  std::unique_ptr<engine::Node> levelRoot;
  Game::Level* level = nullptr;
  engine::Scene* levelScene = nullptr;

 private:
  // The state entries reach the game manager's handlers, as the main scene wires them.
  void WireStates() {
    engine::Node* events = mainScene->CreateNode("StateEvents");
    Wire(events, menu, &Game::GameManager::OnMenuEnter);
    Wire(events, game, &Game::GameManager::OnGameEnter);
    Wire(events, win, &Game::GameManager::OnWinScreen);
    Wire(events, lose, &Game::GameManager::OnLoseScreen);
  }
  void Wire(engine::Node* events, Game::State* state, void (Game::GameManager::*handler)()) {
    auto* l = events->AddComponent<Game::StateEventListener>();
    l->SetEnabled(false);
    l->state = state;
    engine::Handle<Game::GameManager> gm(manager);
    l->onEnterState.AddListener([gm, handler](const std::string&) {
      if (Game::GameManager* m = gm.Get()) (m->*handler)();
    });
    l->SetEnabled(true);
  }
};

}  // namespace gametest
