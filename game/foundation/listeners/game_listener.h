#pragma once
// The phases of a run as every folder hears them. Listeners live here, below
// every game folder, so anything can take part in a run without reaching up to
// the game manager; the manager (in flow/) tells the engine's listener list.

#include <cstddef>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"

namespace Game {

// The phases of a run, as told to every registered listener.
class IGameListener {
 public:
  virtual ~IGameListener() = default;
  virtual void OnLevelLoaded() = 0;
  virtual void OnMenuEnter() = 0;
  virtual void OnGameEnter() = 0;
  virtual void OnWinEnter() = 0;
  virtual void OnLoseEnter() = 0;
  virtual void OnEndSequenceReached() = 0;
  virtual void OnBeginEndSequence() = 0;
};

// The engine's game listeners, in registration order. Owned by the engine, so a
// listener created before the game manager keeps its place.
class GameListeners : public engine::EngineService, public engine::ConnectionSource {
 public:
  // The engine's list, made on first use.
  static GameListeners& Of(engine::Engine& engine);

  // No duplicates: a second registration keeps the first position.
  void Register(IGameListener* listener);
  void Remove(IGameListener* listener);
  // Registers the listener (where it stands, if it is already) until the connection ends
  // or this list does.
  [[nodiscard]] engine::Connection Connect(IGameListener* listener);
  size_t Count() const { return _entries.size(); }
  // One pass in registration order over a snapshot: listeners that scene changes add or
  // remove meanwhile count from the next pass, and one destroyed meanwhile is skipped.
  void Notify(void (IGameListener::*operation)());

 private:
  struct Entry {
    IGameListener* listener;
    engine::ObjectId owner;  // the listener's object, so a destroyed one is skipped
  };
  std::vector<Entry> _entries;
  std::vector<Entry> _snapshot;  // reused, so a pass allocates nothing in steady state
  int _depth = 0;
};

// A scene component that takes part in the phases of a run from its creation to
// its destruction. Subclasses that extend Awake or OnDestroy call the base first.
class GameListener : public engine::Component, public IGameListener {
 public:
  void Awake() override;
  // Leaves the list at once, not only when the component's memory goes.
  void OnDestroy() override;
  void OnLevelLoaded() override {}
  void OnMenuEnter() override {}
  void OnGameEnter() override {}
  void OnWinEnter() override {}
  void OnLoseEnter() override {}
  void OnEndSequenceReached() override {}
  void OnBeginEndSequence() override {}
  static void Reflect(engine::reflect::TypeBuilder<GameListener>& t);

 private:
  engine::Connection _registration;
};

}  // namespace Game
