// The scene-loading service: its stage order behind a loading screen, and its errors.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/kit/level_info.h"
#include "game/flow/splash_screen_controller.h"
#include "game/kit/loading.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Kit;
using gametest::GameTest;

// A screen that notes when it opens and closes, and when the splash goes.
class NotingScreen : public LoadingScreen {
 public:
  // Must be set before a load starts, since both fades write through it unchecked.
  std::vector<std::string>* log = nullptr;
  // Notes its line before waiting, so the entry comes ahead of the completed state even though the
  // fade lasts into the next frame.
  engine::Routine FadeIn() override {
    log->push_back("fade in");
    co_await engine::NextFrame{};
  }
  engine::Routine FadeOut() override {
    log->push_back("fade out");
    // Makes this a coroutine that ends without giving up a frame, so the service is tried with
    // both a waiting and an immediate fade.
    co_return;
  }
};

engine::Routine OneFrame() { co_await engine::NextFrame{}; }

// Marks in the log the moment its scene is destroyed, which no loading state reports by itself.
class Farewell : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override { log->push_back("splash unloaded"); }
};

// The scene builder, the progress callback and the test components all write to one log, so their
// relative order can be compared as a single list.
class LoadingService : public GameTest {
 protected:
  LoadingService() {
    // Only registers the builder; it runs when the service loads the scene, so its line shows when
    // that happens.
    DefineScene("Main", [this](std::vector<std::unique_ptr<engine::Node>>& roots) {
      log.push_back("main built");
      roots.push_back(std::make_unique<engine::Node>("Managers"));
    });
    // Ties the level info to the scene defined above; the two names must match, while the asset's
    // own name, MainLevel, plays no part in finding the scene.
    main->m_sceneName = "Main";
    splash = engine->Scenes().CreateScene("Splash");
    engine->Scenes().SetActiveScene(splash);
    splash->CreateNode("Splash")->AddComponent<Farewell>()->log = &log;
    progress->onStateChanged = [this](LoadingStates s) { log.push_back(ToString(s)); };
  }
  std::vector<std::string> log;
  std::shared_ptr<LoadingProgress> progress = std::make_shared<LoadingProgress>();
  Game::LevelInfo* main = MakeAsset<Game::LevelInfo>("MainLevel");
  engine::Scene* splash = nullptr;
};

TEST_F(LoadingService, RunsItsStagesInOrderBehindTheScreenAndReplacesEveryScene) {
  engine::Node* screenNode = splash->CreateNode("Screen");
  auto* screen = screenNode->AddComponent<NotingScreen>();
  screen->log = &log;
  // A handle turns false once its component is destroyed, where the raw pointer would dangle.
  engine::Handle<NotingScreen> screenHandle(screen);
  LoadingSettings settings;
  settings.LoadingScreen = screen;
  settings.LoadingStarted = [] { return OneFrame(); };
  ASSERT_TRUE(LoadingManager::Get(*engine).StartLoading(main, settings, progress));
  EXPECT_TRUE(StepUntil([&] { return progress->State() == LoadingStates::Finished; }, 50));
  // The whole list is compared, so an extra, missing or repeated stage fails as well as a wrong
  // order. The screen starts in the splash scene yet fades out after that scene is unloaded, so
  // the service has to move it out first.
  EXPECT_EQ(log,
            (std::vector<std::string>{"Started", "PreStartCallbackCompleted", "fade in", "LoadingScreenFadeInCompleted",
                                      "LoadingStartedCallbackCompleted", "splash unloaded", "EmptySceneLoaded",
                                      "UnusedAssetsUnloaded", "CustomActionsBeforeLoadingNextSceneCompleted",
                                      "main built", "NewSceneLoaded", "NewSceneInitialized", "fade out",
                                      "LoadingScreenFadeOutCompleted", "FinishedCallbackCompleted", "Finished"}));
  std::vector<std::string> names;
  for (auto* s : engine->Scenes().LoadedScenes()) names.push_back(s->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Main"}));
  EXPECT_EQ(LoadingManager::Get(*engine).CurrentLevel(), main);
  // The screen may outlast the Finished state by a frame, so one more runs before the handle is
  // checked.
  Step();
  EXPECT_FALSE(screenHandle);  // the screen went with the load that took it along
}

TEST_F(LoadingService, ReportsAMissingLevelAMissingSceneNameAndAFailedLoadWithItsFixedTexts) {
  auto& service = LoadingManager::Get(*engine);
  engine::log::Capture capture;
  EXPECT_FALSE(service.StartLoading(nullptr, progress));
  EXPECT_TRUE(capture.Contains("[ERROR] Without a level info we can't load a new level with its scene."));
  // No scene name is set on this one; the error quotes the asset's name instead.
  auto* unnamed = MakeAsset<Game::LevelInfo>("Nowhere");
  EXPECT_FALSE(service.StartLoading(unnamed, progress));
  EXPECT_TRUE(capture.Contains("[ERROR] Scene of level info: Nowhere can't be null or empty"));
  unnamed->m_sceneName = "Missing";
  // Accepted because only an empty name is refused up front; that the scene does not exist shows
  // later, when the stages reach its load.
  EXPECT_TRUE(service.StartLoading(unnamed, progress));
  // No frame has run since the call above, so that load is still under way and even a valid level
  // is turned away.
  EXPECT_FALSE(service.StartLoading(main, progress));  // one load at a time
  Step(10);
  EXPECT_TRUE(capture.Contains("[ERROR] Error loading the scene: Missing. See the console "));
  // The state stays at the last stage completed before the failed scene load and never reaches
  // Finished, so waiting for Finished alone would hang; IsLoading tells that the load has ended.
  EXPECT_EQ(progress->State(), LoadingStates::CustomActionsBeforeLoadingNextSceneCompleted);
  EXPECT_FALSE(service.IsLoading());
  EXPECT_EQ(service.CurrentLevel(), nullptr);
}

TEST_F(LoadingService, TheSplashControllerLoadsTheFirstEntryOfItsCollection) {
  auto* collection = MakeAsset<Game::LevelCollection>("Splash");
  collection->m_levels = {main};
  auto* controller = splash->CreateNode("Controller")->AddComponent<Game::SplashScreenController>();
  // Assigned after the component was added to an active node, so the controller must read it later
  // than its creation code. Nothing here starts the load by hand; stepping frames is enough.
  controller->m_levelCollection = collection;
  EXPECT_TRUE(StepUntil([&] { return engine->Scenes().FindScene("Main") != nullptr; }, 20));
}

}  // namespace
