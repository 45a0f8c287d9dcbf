/*
 * Builds the game flow that tests drive without a scene file. The main scene and the machine
 * description exist as soon as the fixture is constructed, while the states, manager and curtain
 * stay null until BuildMain fills them in. BuildMain links the states through Allow and hands the
 * same description to the manager and, if asked, to the component that runs it. A separate
 * listener writes the manager's callbacks into a journal, so a test can check their order.
 */
#pragma once
// A main scene built in code: game manager, curtain, and a state machine with
// the menu, game, win and lose states and the requests the game makes.

#include "game/flow/game_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/state_machine.h"
#include "game/kit/curtain_animation.h"
#include "tests/game/support/game_test.h"

namespace gametest {

class FlowRig : public GameTest {
 public:
  using Mode = Game::StateTransition::TransitionMode;

  // MakeAsset has already enabled the state when its one behaviour is added.
  Game::State* NewState(const std::string& name) {
    auto* s = MakeAsset<Game::State>(name);
    s->stateBehaviours.push_back(std::make_unique<Game::BasicStateBehaviour>());
    return s;
  }
  // Permits one direction only: menu to game does not allow game to menu, which here goes through
  // win or lose.
  void Allow(Game::State* from, Game::State* to) {
    Game::StateTransition t;
    t.startState = from;
    t.endState = to;
    t.transitionMode = Mode::Manual;
    machine->_stateTransitions.push_back(std::move(t));
  }

  // Builds the managers; the state machine starts on the next frame.
  void BuildMain(bool withMachine = true) {
    menu = NewState("Menu");
    game = NewState("Game");
    win = NewState("Win");
    lose = NewState("Lose");
    machine->_startingState = menu;
    Allow(menu, game);
    Allow(game, win);
    Allow(game, lose);
    Allow(win, menu);
    Allow(lose, menu);
    counter = MakeAsset<Data::IntScriptableData>("currentLevel");

    engine::Node* root = mainScene->CreateNode("Managers");
    // Kept inactive while the components are added and wired, so activation at the end finds every
    // reference set.
    root->SetActive(false);
    manager = root->AddComponent<Game::GameManager>();
    manager->currentLevel = counter;
    manager->stateMachine = machine;
    manager->menuState = menu;
    manager->winState = win;
    manager->loseState = lose;
    engine::Node* curtainNode = root->CreateChild("Curtain");
    curtain = curtainNode->AddComponent<Game::LevelTransition>();
    animation = curtainNode->AddComponent<Kit::CurtainAnimation>();
    animation->duration = 0.2f;
    curtain->hideAnimation = animation;
    // Without this component the manager still holds the description, but a test calls the
    // manager's callbacks itself.
    if (withMachine) root->AddComponent<Game::StateMachineManager>()->description = machine;
    root->SetActive(true);
  }
  // Null as long as the machine has no runner.
  Game::IStateBehaviour* Current() const { return machine->Runner() ? machine->Runner()->CurrentState() : nullptr; }

  engine::Scene* mainScene = engine->Scenes().CreateScene("Main");
  Game::StateMachineDescription* machine = MakeAsset<Game::StateMachineDescription>("GameFlow");
  Game::State *menu = nullptr, *game = nullptr, *win = nullptr, *lose = nullptr;
  Data::IntScriptableData* counter = nullptr;
  Game::GameManager* manager = nullptr;
  Game::LevelTransition* curtain = nullptr;
  Kit::CurtainAnimation* animation = nullptr;
};

// A listener that writes what it is told into a journal, optionally failing.
class JournalListener : public Game::GameListener {
 public:
  Journal* journal = nullptr;
  std::string label;
  bool failOnMenu = false;
  void OnLevelLoaded() override { Say("level loaded"); }
  void OnMenuEnter() override {
    // Written before the throw, so the journal shows the call even when the listener fails.
    Say("menu");
    if (failOnMenu) throw std::runtime_error("listener failed");
  }
  void OnGameEnter() override { Say("game"); }
  void OnWinEnter() override { Say("win"); }
  void OnLoseEnter() override { Say("lose"); }
  void OnEndSequenceReached() override { Say("end reached"); }
  void OnBeginEndSequence() override { Say("end begins"); }

 private:
  void Say(const std::string& what) {
    // Without a journal the listener stays silent.
    if (journal) journal->Add(label + " " + what);
  }
};

}  // namespace gametest
