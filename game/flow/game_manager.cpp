#include "game/flow/game_manager.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/flow/level_transition.h"
#include "game/flow/state_machine.h"

namespace Game {

// --- listeners -------------------------------------------------------------------

void GameListener::Awake() {
  if (GameManager* gm = GameManager::Instance()) gm->RegisterListener(this);
}

void GameListener::OnDestroy() {
  if (GameManager::HasInstance()) GameManager::Instance()->RemoveListener(this);
}

void GameManager::RegisterListener(IGameListener* listener) {
  if (!listener) return;
  for (auto& e : _gameListeners)
    if (e.listener == listener) return;
  auto* object = dynamic_cast<engine::Object*>(listener);
  _gameListeners.push_back({listener, object ? object->Id() : engine::ObjectId{}});
}

void GameManager::RemoveListener(IGameListener* listener) {
  for (size_t i = 0; i < _gameListeners.size(); ++i)
    if (_gameListeners[i].listener == listener) {
      _gameListeners.erase(_gameListeners.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void GameManager::Notify(void (IGameListener::*operation)()) {
  // A snapshot: listeners that scene changes add or remove meanwhile count from
  // the next pass, and one destroyed meanwhile is skipped.
  const std::vector<Entry> snapshot = _gameListeners;
  for (const Entry& e : snapshot) {
    if (e.owner && !engine::Object::Find(e.owner)) continue;
    (e.listener->*operation)();
  }
}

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
  engine::Handle<GameManager> self(this);
  curtain->Hide(0, [self] {
    GameManager* gm = self.Get();
    if (gm && gm->stateMachine) gm->stateMachine->StartTransition(gm->menuState);
  });
}

// --- state handlers -------------------------------------------------------------------

void GameManager::OnLevelLoaded() { Notify(&IGameListener::OnLevelLoaded); }

void GameManager::OnMenuEnter() {
  state_ = GameState::Menu;
  Notify(&IGameListener::OnMenuEnter);
  if (LevelTransition* curtain = LevelTransition::Instance()) curtain->Show(1.0f);
}

void GameManager::OnGameEnter() {
  state_ = GameState::Game;
  Notify(&IGameListener::OnGameEnter);
}

void GameManager::OnWinScreen() {
  state_ = GameState::Win;
  Notify(&IGameListener::OnWinEnter);
}

void GameManager::OnLoseScreen() {
  state_ = GameState::Lose;
  Notify(&IGameListener::OnLoseEnter);
}

void GameManager::OnEndSequenceReached() {
  state_ = GameState::EndSequence;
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
  if (currentLevel) currentLevel->AddOnValueChange<&GameManager::OnCurrentLevelChanged>(this);
}

void GameManager::OnDisable() {
  if (currentLevel) currentLevel->RemoveOnValueChange<&GameManager::OnCurrentLevelChanged>(this);
}

// --- registration ---------------------------------------------------------------------------

void GameListener::Reflect(engine::reflect::TypeBuilder<GameListener>& t) { t.Base<engine::Component>(); }

void GameManager::Reflect(engine::reflect::TypeBuilder<GameManager>& t) {
  using G = GameManager;
  t.Base<engine::Component>()
      .Field<&G::keepAlive>("keepAlive")
      .Field<&G::currentLevel>("currentLevel")
      .Field<&G::stateMachine>("stateMachine")
      .Field<&G::menuState>("menuState")
      .Field<&G::winState>("winState")
      .Field<&G::loseState>("loseState")
      .Method<&G::GoToNextLevel>("GoToNextLevel")
      .Method<&G::GoToPreviousLevel>("GoToPreviousLevel")
      .Method<&G::SetCurrentLevel>("SetCurrentLevel")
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
  engine::reflect::AddEnum<S>(r, "GameManager.GameState",
                              {{"Menu", S::Menu}, {"Game", S::Game}, {"EndSequence", S::EndSequence}, {"Win", S::Win}, {"Lose", S::Lose}});
  engine::reflect::Add<GameListener>(r, "GameListener");
  engine::reflect::Add<GameManager>(r, "GameManager");
}

}  // namespace Game
