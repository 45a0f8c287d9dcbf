/*
 * Runs one play-through of a level. Loading resets the score, sets the start waypoint, warps the
 * player there and lists the enemies; entering the game then starts a coroutine that runs a
 * waypoint's action, moves the player to the next and repeats until the chain ends. Kills arrive
 * separately through an engine event, and it is they, not the end of the chain, that request the
 * win. The load must come before the game entry, because the coroutine ends at once when there is
 * no current waypoint.
 */
#include "game/flow/level.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/tween/ease.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_params.h"
#include "game/flow/level_manager.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/player/player.h"
#include "game/weapons/weapon_type.h"
#include "game/waypoints/platform.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/waypoints/way_point.h"
#include "game/waypoints/way_point_event.h"

namespace Game {

namespace {
// Accepts null because trace lines may name a waypoint that was destroyed or never set.
std::string NameOf(const WayPoint* w) { return w ? w->GetNode()->Name() : "none"; }
}  // namespace

Level* Level::Current() {
  LevelManager* manager = LevelManager::Instance();
  return manager ? manager->CurrentLevel() : nullptr;
}

bool Level::OverrideWeaponTypes() const {
  // Without a counter asset the level is judged as if the counter were 0.
  return WeaponPermissions::Restricts(overrideWeaponTypes, overrideWeaponTypesUntilLevel,
                                      currentLevel ? currentLevel->Value() : 0);
}

WayPoint* Level::CurrentWayPoint() const { return _currentWayPoint.Get(); }

void Level::SetCurrentWayPoint(WayPoint* wayPoint) {
  // Stored before the events are raised, so a subscriber that reads CurrentWayPoint or
  // CurrentPlatform gets the new value.
  _currentWayPoint = wayPoint;
  if (onCurrentWayPointChanged) onCurrentWayPointChanged->Invoke(wayPoint);
  CurrentPlatformChanged.Invoke(CurrentPlatform());
}

Platform* Level::CurrentPlatform() const {
  WayPoint* w = _currentWayPoint.Get();
  return w ? w->Platform() : nullptr;
}

Player* Level::RunPlayer() const { return Player::Instance(); }

float Level::WaitDurationAfterBattle() const {
  GameParams* params = GameParams::Instance();
  return params ? params->WaitDurationAfterBattle() : 0.f;
}

engine::Node* Level::PlayerSpawn() const {
  WayPoint* w = startWayPoint.Get();
  return w ? w->GetNode() : nullptr;
}

void Level::OnEnemyKilled(Enemy* enemy) {
  // The event is engine-wide, so a kill counts even if the enemy is not in Enemies.
  const int32_t kills = _score.CountKill();
  engine::Engine& e = GetEngine();
  if (RunTrace::IsOn(e))
    RunTrace::Line(e, fmt::format("enemy {} killed ({} so far)", enemy ? enemy->GetNode()->Name() : "?", kills));
  // A destroyed enemy fights no more: it counts as dead.
  const bool allDead = std::all_of(Enemies.begin(), Enemies.end(), [](const engine::Handle<Enemy>& h) {
    // The killed enemy must already report IsDead when the event arrives, or the last kill would
    // not request the win. An empty list counts as all dead.
    Enemy* x = h.Get();
    return !x || x->IsDead();
  });
  if (!allDead) return;
  if (RunTrace::IsOn(e)) RunTrace::Line(e, "win requested");
  if (GameManager* gm = GameManager::Instance()) gm->Win();
}

engine::Routine Level::GameRoutine() {
  co_await engine::EndOfFrame{};
  while (WayPoint* wayPoint = CurrentWayPoint()) {
    // The waypoint may be destroyed while its action runs, so after the wait it is reached only
    // through this handle. If it is gone, the list of next waypoints is empty and the chain ends.
    engine::Handle<WayPoint> current(wayPoint);
    engine::Engine& e = GetEngine();
    if (canControlWeapons) canControlWeapons->SetValue(true);
    if (Player* p = Player::Instance()) p->EnableCollisions(true);

    if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("waypoint {} reached", NameOf(wayPoint)));
    wayPoint->OnReached();
    co_await wayPoint->Execute();
    if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("waypoint {} finished", NameOf(current.Get())));

    if (onCurrentWayPointFinished) onCurrentWayPointFinished->Invoke();
    // Collisions are off while the player travels and come back on at the next waypoint. After the
    // last one they stay off.
    if (Player* p = Player::Instance()) p->EnableCollisions(false);

    std::vector<WayPoint*> next = current ? current->GetNext() : std::vector<WayPoint*>{};
    if (!next.empty()) {
      WayPoint* following = next.front();
      // Set before the move, so during the journey the current waypoint and platform are already
      // those of the destination, and stopping the run stops that waypoint.
      SetCurrentWayPoint(following);
      if (RunTrace::IsOn(e)) RunTrace::Line(e, fmt::format("move to {}", NameOf(following)));
      if (Player* p = Player::Instance()) co_await p->MoveTo(following->GetNode(), engine::Ease::Linear);
    } else {
      // With no current waypoint the loop condition fails after the final wait, which ends the
      // routine.
      SetCurrentWayPoint(nullptr);
      if (RunTrace::IsOn(e)) RunTrace::Line(e, "chain ended");
    }
    co_await engine::EndOfFrame{};
  }
}

void Level::StopRun() {
  // The waypoint is stopped by its own call; StopAllRoutines then ends the level's chain, so it
  // cannot move on to another waypoint.
  if (WayPoint* w = CurrentWayPoint()) w->Stop();
  StopAllRoutines();
}

void Level::Awake() {
  GameListener::Awake();
  _navigation.Build(GetNode());
  // The waypoints below the level belong to its run.
  for (WayPoint* w : GetNode()->GetComponentsInChildren<WayPoint>(true)) w->SetRun(this, this);
  engine::Handle<Level> self(this);
  _killedListener = Enemy::Killed(GetEngine()).Connect([self](Enemy* const& enemy) {
    if (Level* level = self.Get()) level->OnEnemyKilled(enemy);
  });
}

void Level::OnLevelLoaded() {
  _score.Reset();
  // Weapons stay locked from here until GameRoutine reaches its first waypoint.
  if (canControlWeapons) canControlWeapons->SetValue(false);
  SetCurrentWayPoint(startWayPoint.Get());
  if (Player* player = Player::Instance()) player->Warp(PlayerSpawn());
  Enemies.clear();
  // The list is fixed at load: an enemy added later does not hold back the win, though its death
  // still adds to the score.
  for (Enemy* enemy : GetNode()->GetComponentsInChildren<Enemy>()) Enemies.emplace_back(enemy);
}

void Level::OnGameEnter() {
  // One chain at a time: a second entry of the game state restarts it rather than running two.
  StopAllRoutines();
  if (RunTrace::IsOn(GetEngine()))
    RunTrace::Line(GetEngine(),
                   fmt::format("level {} run started at {}", GetNode()->Name(), NameOf(CurrentWayPoint())));
  StartRoutine(GameRoutine());
}

void Level::OnWinEnter() {
  if (WayPoint* w = CurrentWayPoint()) w->Stop();
  // Only a win pays out, and without game parameters nothing is paid. The kill count is reset at
  // the next load, not here.
  if (GameParams* params = GameParams::Instance()) _score.PayOut(params->MoneyGainPerKill());
  StopAllRoutines();
  if (RunTrace::IsOn(GetEngine())) RunTrace::Line(GetEngine(), "run stopped (win)");
}

void Level::OnLoseEnter() {
  StopRun();
  if (RunTrace::IsOn(GetEngine())) RunTrace::Line(GetEngine(), "run stopped (lose)");
}

void Level::Reflect(engine::reflect::TypeBuilder<Level>& t) {
  t.Base<GameListener>()
      .Field<&Level::currentLevel>("currentLevel")
      .Reads()
      .Field<&Level::enemiesKilled>("enemiesKilled")
      .Writes()
      .Field<&Level::endOfLevelMoney>("endOfLevelMoney")
      .Writes()
      .Field<&Level::canControlWeapons>("canControlWeapons")
      .Writes()
      .Field<&Level::startWayPoint>("startWayPoint")
      .Field<&Level::onCurrentWayPointChanged>("onCurrentWayPointChanged")
      .Writes()
      .Field<&Level::onCurrentWayPointFinished>("onCurrentWayPointFinished")
      .Writes()
      .Field<&Level::overrideWeaponTypes>("overrideWeaponTypes")
      .Field<&Level::allowedWeaponTypes>("allowedWeaponTypes")
      .Field<&Level::overrideWeaponTypesUntilLevel>("overrideWeaponTypesUntilLevel")
      .Range(0, 1e6);
}

}  // namespace Game
