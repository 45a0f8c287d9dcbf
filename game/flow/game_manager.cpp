/*
 * Turns win, lose and reload requests into state machine transitions, and state entries into
 * listener notifications. The requests never touch _state themselves: it changes when the entered
 * state calls back one of the handlers, which then tells the listeners. A change of the level
 * counter leads to a reload, which closes the curtain and asks for the menu; the menu's handler
 * opens the curtain again. A game entry that arrives while a level is loading is held in
 * _gameEntryPending until the load succeeds or fails.
 */
#include "game/flow/game_manager.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/state_machine.h"

namespace Game {

// --- listeners -------------------------------------------------------------------

void GameManager::RegisterListener(IGameListener* listener) { GameListeners::Of(GetEngine()).Register(listener); }
void GameManager::RemoveListener(IGameListener* listener) { GameListeners::Of(GetEngine()).Remove(listener); }
size_t GameManager::ListenerCount() const { return GameListeners::Of(GetEngine()).Count(); }
void GameManager::Notify(void (IGameListener::*operation)()) { GameListeners::Of(GetEngine()).Notify(operation); }

// --- level counter and requests -----------------------------------------------------

void GameManager::OnCurrentLevelChanged(int32_t) { Reload(); }

void GameManager::Win() {
  if (stateMachine) stateMachine->StartTransition(winState);
}

void GameManager::Lose() {
  if (stateMachine) stateMachine->StartTransition(loseState);
}

void GameManager::Reload() {
  LevelTransition* curtain = LevelTransition::Instance();
  if (!curtain) return;
  // The curtain keeps the callback, so it holds a handle rather than a bare pointer: if the
  // manager is gone when it runs, nothing happens.
  engine::Handle<GameManager> self(this);
  curtain->Hide(0, [self] {
    GameManager* gm = self.Get();
    if (!gm) return;
    // OnMenuEnter raises this counter, so a change across StartTransition, say from 4 to 5, proves
    // the menu was entered and has taken over opening the curtain. Only an entry made during the
    // call counts, so the menu handler must run inside StartTransition.
    const uint32_t entries = gm->_menuEntries;
    if (gm->stateMachine) gm->stateMachine->StartTransition(gm->menuState);
    if (gm->_menuEntries != entries) return;
    // No way to the menu from here: the curtain opens again rather than hide the game for good.
    engine::log::Warn("GameManager: a reload found no transition to the menu state; the curtain opens again");
    if (LevelTransition* c = LevelTransition::Instance()) c->Show(0);
  });
}

// --- state handlers -------------------------------------------------------------------

void GameManager::OnLevelLoaded() {
  Notify(&IGameListener::OnLevelLoaded);
  // The listeners hear of the level first: Level sets its start waypoint and enemy list there, and
  // its run needs both when the game entry follows.
  if (_gameEntryPending) EnterGame();
}

void GameManager::OnLevelLoadFailed() {
  if (_gameEntryPending) EnterGame();
}

void GameManager::OnMenuEnter() {
  // Drops a held game entry, or the end of a later load would start the run from the menu.
  _gameEntryPending = false;
  ++_menuEntries;
  // Set before the notification, so a listener that asks for State() already sees the new one.
  _state = GameState::Menu;
  Notify(&IGameListener::OnMenuEnter);
  if (LevelTransition* curtain = LevelTransition::Instance()) curtain->Show(1.0f);
}

void GameManager::OnGameEnter() {
  // The run starts on the level the menu loads, never before it is there.
  if (LevelManager* levels = LevelManager::Instance(); levels && levels->IsLoading()) {
    // Until EnterGame runs, State() keeps its old value and no listener hears of the game entry.
    _gameEntryPending = true;
    return;
  }
  EnterGame();
}

void GameManager::EnterGame() {
  // Cleared before the listeners run, so a load that ends during the notification cannot enter the
  // game twice.
  _gameEntryPending = false;
  _state = GameState::Game;
  Notify(&IGameListener::OnGameEnter);
}

void GameManager::OnWinScreen() {
  // Without this, a load ending after the win would put the state back to Game.
  _gameEntryPending = false;
  _state = GameState::Win;
  Notify(&IGameListener::OnWinEnter);
}

void GameManager::OnLoseScreen() {
  _gameEntryPending = false;
  _state = GameState::Lose;
  Notify(&IGameListener::OnLoseEnter);
}

void GameManager::OnEndSequenceReached() {
  _state = GameState::EndSequence;
  Notify(&IGameListener::OnEndSequenceReached);
}

void GameManager::OnBeginEndSequence() { Notify(&IGameListener::OnBeginEndSequence); }

// --- lifecycle ---------------------------------------------------------------------------

void GameManager::Awake() {
  MonoSingleton::Awake();
  if (!stateMachine)
    engine::log::Error("GameManager on '{}': no state machine (stateMachine); the game stays in the menu",
                       GetNode()->Name());
  // Listeners created before the manager (earlier in the file) keep their registration.
  _initializables = GetNode()->GetComponentsInChildren<Utils::IInitializable>();
  for (Utils::IInitializable* i : _initializables) i->Init();
}

void GameManager::OnEnable() {
  // Resetting first also drops the subscription to a former counter when currentLevel has since
  // been set to none.
  _levelSubscription.Reset();
  if (currentLevel)
    _levelSubscription = currentLevel->SubscribeOnValueChange<&GameManager::OnCurrentLevelChanged>(this);
}

void GameManager::OnDisable() { _levelSubscription.Reset(); }

// --- registration ---------------------------------------------------------------------------

void GameManager::Reflect(engine::reflect::TypeBuilder<GameManager>& t) {
  using G = GameManager;
  // The strings are the names that scene data and content use, so a method can be renamed in code
  // as long as its string stays.
  t.Base<engine::Component>()
      .Field<&G::keepAlive>("keepAlive")
      .Field<&G::currentLevel>("currentLevel")
      .ReadsAndWrites()
      .Field<&G::stateMachine>("stateMachine")
      .Field<&G::menuState>("menuState")
      .Field<&G::winState>("winState")
      .Field<&G::loseState>("loseState")
      .Method<&G::GoToNextLevel>("GoToNextLevel")
      .Method<&G::GoToPreviousLevel>("GoToPreviousLevel")
      .Method<&G::SetLevelCounter>("SetCurrentLevel")
      .Method<&G::Win>("Win")
      .Method<&G::Lose>("Lose")
      .Method<&G::Reload>("Reload")
      .Method<&G::OnLevelLoaded>("OnLevelLoaded")
      .Method<&G::OnMenuEnter>("OnMenuEnter")
      .Method<&G::OnGameEnter>("OnGameEnter")
      .Method<&G::OnWinScreen>("OnWinScreen")
      .Method<&G::OnLoseScreen>("OnLoseScreen")
      .Method<&G::OnEndSequenceReached>("OnEndSequenceReached")
      .Method<&G::OnBeginEndSequence>("OnBeginEndSequence");
}

void RegisterGameManagerTypes(engine::reflect::Registry& r) {
  using S = GameManager::GameState;
  engine::reflect::AddEnum<S>(
      r, "GameManager.GameState",
      {{"Menu", S::Menu}, {"Game", S::Game}, {"EndSequence", S::EndSequence}, {"Win", S::Win}, {"Lose", S::Lose}});
  engine::reflect::Add<GameManager>(r, "GameManager");
}

}  // namespace Game
