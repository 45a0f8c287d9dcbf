// The game manager: the listener registry and its passes, the requests to the
// state machine, the reload through the curtain, and the start-up initialisation.
#include <gtest/gtest.h>

#include "game/flow/game_params.h"
#include "tests/game/support/flow_rig.h"

namespace {

using namespace Game;
using gametest::JournalListener;

class GameManagerTest : public gametest::FlowRig {
 protected:
  // The listener joins the list while AddComponent runs, before it has a journal or a label. Both
  // are set right after, so no pass may run in between. Without a scene it goes into the main one.
  JournalListener* AddListener(const std::string& label, engine::Scene* scene = nullptr) {
    auto* l = (scene ? scene : mainScene)->CreateNode(label)->AddComponent<JournalListener>();
    l->journal = &journal;
    l->label = label;
    return l;
  }
  // Shared by all the listeners of a test, so the order of its lines is the order in which they
  // were told.
  gametest::Journal journal;
};

TEST_F(GameManagerTest, ListenersAreToldInRegistrationOrderOnceEach) {
  BuildMain(false);
  auto* a = AddListener("a");
  auto* b = AddListener("b");
  manager->RegisterListener(a);  // already registered: keeps its first place
  // It has joined by itself at creation, even from another scene. The first removal takes it out,
  // the second finds nothing, and the last undoes the new registration. It has no journal, so it
  // must be out before the pass.
  auto* stranger = engine->Scenes().CreateScene("x")->CreateNode("s")->AddComponent<JournalListener>();
  manager->RemoveListener(stranger);
  manager->RemoveListener(stranger);  // not registered twice over: nothing changes
  manager->RegisterListener(stranger);
  manager->RemoveListener(stranger);
  manager->OnGameEnter();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a game", "b game"}));
  EXPECT_EQ(manager->ListenerCount(), 2u);
  (void)b;
}

TEST_F(GameManagerTest, AListenerCreatedBeforeTheManagerInTheSameSceneKeepsItsRegistration) {
  // Created in file order: the listener's creation finds the manager, not yet created, by the search.
  auto root = std::make_unique<engine::Node>("Root");
  // The tree isn't in a scene yet, so nothing is created here. AddRoot below does that for the
  // whole tree, with this listener ahead of the manager.
  auto* early = root->CreateChild("early")->AddComponent<JournalListener>();
  early->journal = &journal;
  early->label = "early";
  root->CreateChild("Managers")->AddComponent<GameManager>();
  mainScene->AddRoot(std::move(root));
  GameManager::Instance()->OnWinScreen();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"early win"}));
}

TEST_F(GameManagerTest, AFailingListenerEndsThePassAndTheCurtainIsNotAskedToOpen) {
  BuildMain(false);
  AddListener("a")->failOnMenu = true;
  AddListener("b");
  // The exception passes out through OnMenuEnter: "a" has written its line, "b" is never reached,
  // and neither is the call that shows the curtain.
  EXPECT_THROW(manager->OnMenuEnter(), std::runtime_error);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a menu"}));
  EXPECT_EQ(animation->NormalizedTime(), 0.f);  // Show would have closed it at once
}

TEST_F(GameManagerTest, HandlersSetTheStateBeforeTheirPassAndSomeLeaveItAsItIs) {
  BuildMain(false);
  // Reads the state from inside the pass, which proves that the manager sets it before telling
  // anyone.
  struct StateReader : GameListener {
    std::vector<GameManager::GameState>* seen;
    void OnWinEnter() override { seen->push_back(GameManager::Instance()->State()); }
  };
  std::vector<GameManager::GameState> seen;
  mainScene->CreateNode("r")->AddComponent<StateReader>()->seen = &seen;
  manager->OnWinScreen();
  // Neither this call nor the next changes the state, so it is still Win below.
  manager->OnBeginEndSequence();
  manager->OnLevelLoaded();
  EXPECT_EQ(manager->State(), GameManager::GameState::Win);
  manager->OnEndSequenceReached();
  EXPECT_EQ(manager->State(), GameManager::GameState::EndSequence);
  manager->OnMenuEnter();
  // Entering the menu a second time is allowed and gives the same state.
  manager->OnMenuEnter();
  EXPECT_EQ(manager->State(), GameManager::GameState::Menu);
  EXPECT_EQ(seen, (std::vector<GameManager::GameState>{GameManager::GameState::Win}));
}

TEST_F(GameManagerTest, WithoutListenersTheMenuEntryStillOpensTheCurtainAfterOneSecond) {
  BuildMain(false);
  manager->OnMenuEnter();
  // A time of 1 is the closed curtain and 0 the open one. Show closes it at once and then waits.
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
  Step(60);  // a little under a second
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
  // 90 steps in all, enough for the one second of delay and the opening that follows.
  Step(30);
  EXPECT_EQ(animation->NormalizedTime(), 0.f);
}

TEST_F(GameManagerTest, ListenersJoinAtCreationAndLeaveAtDestructionEvenAfterTheManager) {
  BuildMain(false);
  engine::Scene* level = engine->Scenes().CreateScene("Level1");
  AddListener("level", level);
  EXPECT_EQ(manager->ListenerCount(), 1u);
  // Unloads at once, so the listener has left the list by the next line, without a step.
  engine->Scenes().UnloadSceneNow(level);
  EXPECT_EQ(manager->ListenerCount(), 0u);
  AddListener("late", engine->Scenes().CreateScene("Level2"));
  engine->DestroyImmediate(manager->GetNode());
  // Fetched from the engine, since the manager that gave access to the list is destroyed by now.
  Game::GameListeners& listeners = Game::GameListeners::Of(*engine);
  EXPECT_EQ(listeners.Count(), 1u);     // the list is the engine's: the manager's end leaves it
  engine->Scenes().UnloadEverything();  // the listener goes after the manager
  EXPECT_EQ(listeners.Count(), 0u);
  listeners.Notify(&Game::IGameListener::OnMenuEnter);  // and a pass reaches no one
  EXPECT_TRUE(journal.lines.empty()) << ::testing::PrintToString(journal.lines);
}

TEST_F(GameManagerTest, ChangingTheCounterReloadsThroughTheCurtainButWritingTheSameValueDoesNot) {
  BuildMain();
  Step();
  // The win state can't be reached from the menu, so the machine has to be in the game before Win
  // is asked for.
  machine->StartTransition(game);
  manager->Win();
  ASSERT_EQ(Current(), win);
  counter->SetValue(4);  // a change: the curtain closes, then the menu is requested
  // Still open right after the change: the closing takes some steps, and the menu is requested
  // only once it is done.
  EXPECT_EQ(animation->NormalizedTime(), 0.f);
  EXPECT_TRUE(StepUntil([&] { return Current() == menu; }, 30));
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
  EXPECT_EQ(manager->LevelCounter(), 4);

  machine->StartTransition(game);
  manager->Win();
  counter->SetValue(4);  // no change, no reload
  // As many steps as the reload above was allowed, so a reload wrongly started would have shown by
  // now.
  Step(30);
  EXPECT_EQ(Current(), win);
  // Raises the counter from 4 to 5, and that change alone brings the reload.
  manager->GoToNextLevel();
  EXPECT_EQ(counter->Value(), 5);
  EXPECT_TRUE(StepUntil([&] { return Current() == menu; }, 30));
}

TEST_F(GameManagerTest, ThePreviousLevelStopsAtZeroWithoutAReload) {
  BuildMain();
  counter->SetValue(1);
  Step();
  machine->StartTransition(game);
  manager->Lose();
  // From 1 to 0 is a change, so it reloads like any other.
  manager->GoToPreviousLevel();
  EXPECT_EQ(counter->Value(), 0);
  EXPECT_TRUE(StepUntil([&] { return Current() == menu; }, 30));
  machine->StartTransition(game);
  manager->Lose();
  // The counter is already 0 and stays there. With no change of value there is no reload, and the
  // machine remains in the lose state.
  manager->GoToPreviousLevel();
  Step(30);
  EXPECT_EQ(counter->Value(), 0);
  EXPECT_EQ(Current(), lose);
}

TEST_F(GameManagerTest, ARequestTheMachineCannotTakeIsIgnoredAndAReloadWithNoWayToTheMenuOpensTheCurtainAgain) {
  BuildMain();
  Step();
  manager->Win();  // no transition from the menu to the win state
  EXPECT_EQ(Current(), menu);
  manager->Reload();  // no menu-to-menu transition here
  // The order of the two waits matters: the curtain is open at the start as well, so waiting for 0
  // alone would succeed at once and prove nothing.
  EXPECT_TRUE(StepUntil([&] { return animation->NormalizedTime() == 1.f; }, 30)) << "the curtain closes first";
  EXPECT_TRUE(StepUntil([&] { return animation->NormalizedTime() == 0.f; }, 60)) << "and does not stay closed";
  EXPECT_EQ(Current(), menu);
}

TEST_F(GameManagerTest, TheManagerInitialisesTheAssetsBelowItAtItsCreation) {
  // Making the asset doesn't make it the current instance, as the next line checks. Only its
  // initialisation does.
  auto* params = MakeAsset<GameParams>("GameParams");
  EXPECT_EQ(GameParams::Instance(), nullptr);
  engine::Node* root = mainScene->CreateNode("Managers");
  // Kept inactive until the child holds its references. Otherwise the manager would be created
  // first and find no assets below it.
  root->SetActive(false);
  root->AddComponent<GameManager>();
  root->CreateChild("Assets")->AddComponent<Utils::InitializableAssetReference>()->references = {params};
  root->SetActive(true);
  EXPECT_EQ(GameParams::Instance(), params);
}

// --- the curtain ---------------------------------------------------------------------

class LevelTransitionTest : public gametest::FlowRig {};

TEST_F(LevelTransitionTest, ASecondHideReplacesThePendingActionAndTheActionStaysStored) {
  BuildMain(false);
  int first = 0, second = 0;
  curtain->Hide(0, [&] { ++first; });
  // Three steps leave the first closing under way, so its action is still waiting when the second
  // Hide comes.
  Step(3);
  curtain->Hide(0, [&] { ++second; });
  EXPECT_TRUE(StepUntil([&] { return second == 1; }, 30));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
  // Called by hand, it runs the second action once more: running an action doesn't clear it, only
  // another Hide replaces it.
  curtain->OnHideOver();
  EXPECT_EQ(second, 2);
}

// The menu's show waits a second; a reload asked for meanwhile closes the curtain and runs.
TEST_F(LevelTransitionTest, AHideDuringAPendingShowKeepsItsActionAndTheCurtainClosed) {
  BuildMain(false);
  curtain->Show(1.0f);
  // Well inside the one second delay, so the show is still pending when Hide is called.
  Step(10);
  int reloads = 0;
  curtain->Hide(0, [&] { ++reloads; });
  EXPECT_TRUE(StepUntil([&] { return reloads == 1; }, 30));
  // With the show dropped the curtain stays at 1. Had it survived, it would have opened by now.
  Step(90);  // past the show's delay
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
}

TEST_F(LevelTransitionTest, AShowAfterAHideClosesAtOnceAndOpensBackwardAfterItsDelay) {
  BuildMain(false);
  curtain->Hide(0);
  // The curtain is only partly closed here, so the value of 1 below comes from Show, which jumps
  // to the end.
  Step(2);
  bool shown = false;
  curtain->Show(1.0f, [&] { shown = true; });
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
  // Still within the delay: the curtain is fully closed and the action hasn't run.
  Step(64);
  EXPECT_EQ(animation->NormalizedTime(), 1.f);
  EXPECT_FALSE(shown);
  // The action runs at the end of the opening, not at its start, so the time is already 0 when the
  // wait is over.
  EXPECT_TRUE(StepUntil([&] { return shown; }, 30));
  EXPECT_EQ(animation->NormalizedTime(), 0.f);
}

}  // namespace
