#pragma once
// The chain the level run carries the player along: waypoints grouped under
// platforms. A waypoint is passive until the run reaches it; then its action runs
// and the run moves on to its first next waypoint.

#include <vector>

#include "engine/reflect/event.h"
#include "game/foundation/listeners/game_listener.h"

namespace Game {

class Platform;
class Player;

// What the waypoints need of the run that carries the player along them. The level
// provides it and hands it to the waypoints below it when it is created.
class WayPointRun {
 public:
  virtual Game::Platform* CurrentPlatform() const = 0;
  // Raised with the current platform whenever the current waypoint is set.
  virtual engine::Event<Game::Platform*>& PlatformChanged() = 0;
  virtual Player* RunPlayer() const = 0;
  virtual float WaitDurationAfterBattle() const = 0;

 protected:
  ~WayPointRun() = default;
};

class WayPoint : public GameListener {
 public:
  std::vector<engine::Handle<WayPoint>> next;  // the run follows the first

  // The waypoints that may follow; empty entries are left out.
  virtual std::vector<WayPoint*> GetNext();
  bool HasNext() { return !GetNext().empty(); }
  bool IsLast() { return GetNext().empty(); }
  // The nearest platform at or above this waypoint, found on first use.
  Game::Platform* Platform();

  // Called with the level's new current platform whenever its current waypoint changes.
  virtual void OnCurrentPlatformChanged(Game::Platform* platform) { (void)platform; }
  // The player has arrived, before Execute.
  virtual void OnReached() = 0;
  // The waypoint's action; the level run waits for it.
  virtual engine::Routine Execute() = 0;
  // Ends the action early (the game was won or lost).
  virtual void Stop() = 0;

  // Hears the current level's platform changes from the game's start to its end.
  void OnGameEnter() override;
  void OnWinEnter() override { Unsubscribe(); }
  void OnLoseEnter() override { Unsubscribe(); }

  // The run this waypoint belongs to; `owner` is the component behind it, so a run
  // that is gone reads as none. A waypoint made after its level gets the run above it.
  void SetRun(WayPointRun* run, engine::Component* owner);
  WayPointRun* Run();

  static void Reflect(engine::reflect::TypeBuilder<WayPoint>& t);

 private:
  void Unsubscribe() { _platformListener.Reset(); }
  engine::Handle<Game::Platform> _platform;
  WayPointRun* _run = nullptr;
  engine::Handle<engine::Component> _runOwner;
  engine::Connection _platformListener;  // the run's platform changes, while a game runs
};

// A waypoint the player passes through.
class DefaultWayPoint : public WayPoint {
 public:
  void OnReached() override {}
  engine::Routine Execute() override;
  void Stop() override {}
  static void Reflect(engine::reflect::TypeBuilder<DefaultWayPoint>& t);
};

}  // namespace Game
