#pragma once
// The run-time owner of one play-through of a level: resets the run's counters at
// load, carries the player along the waypoint chain once the game starts, counts
// kills and asks for the win when every enemy is dead, and computes the money of
// a won run. It also says which weapons the player may use in this level.

#include <cstdint>
#include <vector>

#include "engine/reflect/event.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_parts.h"
#include "game/waypoints/way_point.h"

namespace Data {
class IntScriptableData;
class BoolScriptableData;
template <class T>
class ScriptableEvent;
}  // namespace Data

namespace Game {

class Enemy;
class Platform;
class WayPoint;
class WayPointScriptableEvent;
class WeaponType;

class Level : public GameListener, public WayPointRun {
 public:
  Data::IntScriptableData* currentLevel = nullptr;     // the persistent level counter
  Data::IntScriptableData* enemiesKilled = nullptr;    // kills of this run
  Data::IntScriptableData* endOfLevelMoney = nullptr;  // money of a won run
  Data::BoolScriptableData* canControlWeapons = nullptr;
  engine::Handle<WayPoint> startWayPoint;  // also the player's spawn point
  WayPointScriptableEvent* onCurrentWayPointChanged = nullptr;
  Data::ScriptableEvent<void>* onCurrentWayPointFinished = nullptr;
  bool overrideWeaponTypes = false;
  std::vector<WeaponType*> allowedWeaponTypes;  // in the order they are offered
  int32_t overrideWeaponTypesUntilLevel = 3;    // last level number (counter + 1) restricted; -1: all

  // The level's enemies (active ones at load).
  std::vector<engine::Handle<Enemy>> Enemies;
  // Raised with the current platform whenever the current waypoint is set.
  engine::Event<Platform*> CurrentPlatformChanged;

  // The level of the level manager, if any.
  static Level* Current();

  // Whether this level restricts the player's weapons at the current counter.
  bool OverrideWeaponTypes() const;
  const std::vector<WeaponType*>& AllowedWeaponTypes() const { return allowedWeaponTypes; }
  WayPoint* CurrentWayPoint() const;
  // Stores it, then raises onCurrentWayPointChanged and CurrentPlatformChanged (also for none).
  void SetCurrentWayPoint(WayPoint* wayPoint);
  Platform* CurrentPlatform() const override;
  engine::Event<Platform*>& PlatformChanged() override { return CurrentPlatformChanged; }
  Player* RunPlayer() const override;
  float WaitDurationAfterBattle() const override;
  engine::Node* PlayerSpawn() const;

  // Counts the kill; asks for the win when every enemy of the level is dead.
  void OnEnemyKilled(Enemy* enemy);
  // Carries the player along the chain, running each waypoint's action on arrival.
  engine::Routine GameRoutine();

  // Builds the level's navigation data and starts counting kills.
  void Awake() override;
  void OnLevelLoaded() override;
  void OnGameEnter() override;
  void OnWinEnter() override;
  void OnLoseEnter() override;

  static void Reflect(engine::reflect::TypeBuilder<Level>& t);

 private:
  void StopRun();
  // The parts the level owns; new parts of a run go beside these, not into Level.
  LevelScore _score{enemiesKilled, endOfLevelMoney};
  LevelNavigation _navigation;
  engine::Handle<WayPoint> _currentWayPoint;
  engine::Connection _killedListener;
};

}  // namespace Game
