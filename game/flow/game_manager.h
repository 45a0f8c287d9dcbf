#pragma once
// The hub of the game's life cycle: the listener registry, the start-up
// initialisation of assets, and the win, lose and reload requests.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/listeners/game_listener.h"
#include "game/foundation/singletons/singletons.h"

namespace Game {

class State;
class StateMachineDescription;

class GameManager : public Utils::MonoSingleton<GameManager> {
 public:
  enum class GameState : int32_t { Menu = 0, Game = 1, EndSequence = 2, Win = 3, Lose = 4 };

  Data::IntScriptableData* currentLevel = nullptr;  // the persistent level counter
  StateMachineDescription* stateMachine = nullptr;
  Game::State* menuState = nullptr;  // target of reloads
  Game::State* winState = nullptr;
  Game::State* loseState = nullptr;

  GameState State() const { return _state; }

  // The engine's listener list (see GameListeners); no duplicates.
  void RegisterListener(IGameListener* listener);
  void RemoveListener(IGameListener* listener);
  size_t ListenerCount() const;

  // The persistent level counter (the value of `currentLevel`; content calls the setter
  // "SetCurrentLevel"). Not LevelManager::CurrentLevel, the loaded Level.
  int32_t LevelCounter() const { return currentLevel ? currentLevel->Value() : 0; }
  void SetLevelCounter(int32_t level) {
    if (currentLevel) currentLevel->SetValue(level);
  }
  // The reload follows from the counter's change notification.
  void GoToNextLevel() { SetLevelCounter(LevelCounter() + 1); }
  void GoToPreviousLevel() {
    if (LevelCounter() != 0) SetLevelCounter(LevelCounter() - 1);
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
  // The menu's level load ended without a level: a game entry held back for it goes ahead.
  void OnLevelLoadFailed();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<GameManager>& t);

 private:
  // One pass in registration order over a snapshot; a failing listener ends it.
  void Notify(void (IGameListener::*operation)());
  void EnterGame();

  std::vector<Utils::IInitializable*> _initializables;
  Data::Subscription _levelSubscription;  // the level counter's changes, while enabled
  GameState _state = GameState::Menu;
  // The game state was entered while the menu's level was still loading (a touch held
  // across a reload): its listeners hear of it once the level has loaded.
  bool _gameEntryPending = false;
  uint32_t _menuEntries = 0;  // tells a reload whether its transition was taken
};

void RegisterGameManagerTypes(engine::reflect::Registry& registry);

}  // namespace Game
