#pragma once
// The hub of the game's life cycle: the listener registry, the start-up
// initialisation of assets, and the win, lose and reload requests.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/singletons/singletons.h"

namespace Game {

class State;
class StateMachineDescription;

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

// A scene component that takes part in the phases of a run from its creation to
// its destruction. Subclasses that extend Awake or OnDestroy call the base first.
class GameListener : public engine::Component, public IGameListener {
 public:
  void Awake() override;
  void OnDestroy() override;
  void OnLevelLoaded() override {}
  void OnMenuEnter() override {}
  void OnGameEnter() override {}
  void OnWinEnter() override {}
  void OnLoseEnter() override {}
  void OnEndSequenceReached() override {}
  void OnBeginEndSequence() override {}
  static void Reflect(engine::reflect::TypeBuilder<GameListener>& t);
};

class GameManager : public Utils::MonoSingleton<GameManager> {
 public:
  enum class GameState : int32_t { Menu = 0, Game = 1, EndSequence = 2, Win = 3, Lose = 4 };

  Data::IntScriptableData* currentLevel = nullptr;  // the persistent level counter
  StateMachineDescription* stateMachine = nullptr;
  Game::State* menuState = nullptr;  // target of reloads
  Game::State* winState = nullptr;
  Game::State* loseState = nullptr;

  GameState State() const { return state_; }

  // No duplicates: a second registration keeps the first position.
  void RegisterListener(IGameListener* listener);
  void RemoveListener(IGameListener* listener);
  size_t ListenerCount() const { return _gameListeners.size(); }

  int32_t CurrentLevel() const { return currentLevel ? currentLevel->Value() : 0; }
  void SetCurrentLevel(int32_t level) {
    if (currentLevel) currentLevel->SetValue(level);
  }
  // The reload follows from the counter's change notification.
  void GoToNextLevel() { SetCurrentLevel(CurrentLevel() + 1); }
  void GoToPreviousLevel() {
    if (CurrentLevel() != 0) SetCurrentLevel(CurrentLevel() - 1);
  }
  void OnCurrentLevelChanged(int32_t level);

  void Win();
  void Lose();
  // Closes the curtain at once, then asks for the menu state.
  void Reload();

  // State handlers, bound in the scene data to state entries and to the level-loaded event.
  void OnLevelLoaded();
  void OnMenuEnter();
  void OnGameEnter();
  void OnWinScreen();
  void OnLoseScreen();
  void OnEndSequenceReached();
  void OnBeginEndSequence();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<GameManager>& t);

 private:
  struct Entry {
    IGameListener* listener;
    engine::ObjectId owner;  // the listener's object, so a destroyed one is skipped
  };
  // One pass in registration order over a snapshot; a failing listener ends it.
  void Notify(void (IGameListener::*operation)());

  std::vector<Entry> _gameListeners;
  std::vector<Utils::IInitializable*> _initializables;
  GameState state_ = GameState::Menu;
};

void RegisterGameManagerTypes(engine::reflect::Registry& registry);

}  // namespace Game
