// The real content, headless: start-up through the splash to the main scene, the
// menu entry loading the counter's level, two level changes, and a restart that
// resumes at the level where the last run stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/validate.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/screen/screen.h"
#include "engine/storage/settings_store.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/state_machine.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"
#include "tests/game/support/flow_rig.h"

namespace {

using namespace Game;

// One process of the game: its own asset database and engine over a shared settings file.
struct Process {
  std::unique_ptr<engine::AssetDatabase> db;
  std::unique_ptr<engine::Engine> engine;
  std::vector<std::string> trace;
  std::vector<std::string> runTrace;  // the level run's lines
  gametest::Journal heard;
};

class GameFlow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterGameTypes(engine::reflect::Registry::Get());
    std::string error;
    ASSERT_TRUE(engine::reflect::Registry::Get().Finalize(&error)) << error;
  }
  GameFlow() { std::filesystem::remove_all(dataDir); }
  ~GameFlow() override {
    run.reset();
    std::filesystem::remove_all(dataDir);
  }

  void Start() {
    run.reset();
    run = std::make_unique<Process>();
    run->db = std::make_unique<engine::AssetDatabase>(engine::AssetDatabase::ContentRootFromEnvironment());
    run->engine = std::make_unique<engine::Engine>();
    BootOptions options;
    options.settingsFile = dataDir / "settings.db";
    options.trace = true;
    options.traceSink = [r = run.get()](std::string_view line) { r->trace.emplace_back(line); };
    Boot(*run->engine, *run->db, options);
    EnableRunTrace(*run->engine, [r = run.get()](std::string_view line) { r->runTrace.emplace_back(line); });
  }
  void Step() {
    run->engine->Step(1.f / 65.f);
    // Never two level scenes at once.
    int levels = 0;
    for (auto* s : run->engine->Scenes().LoadedScenes()) levels += s->Name().rfind("Level", 0) == 0;
    ASSERT_LE(levels, 1);
  }
  // Every enemy whose battle has begun dies (the weapons' own tests aim; this run only needs them gone).
  void KillStandingEnemies() {
    for (auto* s : run->engine->Scenes().LoadedScenes())
      for (const auto& root : s->Roots())
        for (EnemyGroup* group : root->GetComponentsInChildren<EnemyGroup>(false))
          if (group->IsBattling())
            for (const auto& e : group->Elements())
              if (e && !e->IsDead()) e->Kill();
  }
  bool StepUntilTraced(const std::string& what, int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      for (auto& line : run->trace)
        if (line.find(what) != std::string::npos) return true;
      Step();
    }
    return false;
  }
  // The lines without their times.
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (auto& line : run->trace) out.push_back(line.substr(line.find(' ', 7) + 1));
    return out;
  }
  template <class T>
  T* Asset(const std::string& path) {
    return run->db->Load<T>(path);
  }
  void Play() {
    auto* touching = Asset<Data::BoolScriptableData>("data/bank.json#isTouchingScreen");
    touching->SetValue(true);  // tap to play
    ASSERT_TRUE(StepUntilTraced("state Game entered", 5));
    touching->SetValue(false);
  }
  // A finger on the middle of the screen, through the input layer as the window sends it.
  void Touch(engine::TouchPhase phase) {
    const engine::Vec2 middle = engine::GetScreen(*run->engine).Size() * 0.5f;
    engine::GetInput(*run->engine).InjectTouch(3, phase, middle);
  }
  bool Traced(const std::string& what) const {
    for (auto* lines : {&run->trace, &run->runTrace})
      for (auto& line : *lines)
        if (line.find(what) != std::string::npos) return true;
    return false;
  }
  // Either trace.
  bool StepUntilEither(const std::string& what, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (Traced(what)) return true;
      Step();
    }
    return Traced(what);
  }
  void WaitForTheCurtain() {
    for (int i = 0; i < 200 && Curtain() > 0; ++i) Step();
  }
  // Wins the level and moves on; returns once the next level has loaded.
  void WinAndGoOn(const std::string& nextLoaded) {
    Play();
    GameManager::Instance()->Win();
    ASSERT_TRUE(StepUntilTraced("state Win entered", 2));
    run->trace.clear();
    GameManager::Instance()->GoToNextLevel();
    ASSERT_TRUE(StepUntilTraced(nextLoaded)) << ::testing::PrintToString(run->trace);
  }
  float Curtain() const { return LevelTransition::Instance()->hideAnimation->NormalizedTime(); }
  // Listens to the game manager's passes from inside the main scene.
  void AddProbe() {
    engine::Scene* main = run->engine->Scenes().FindScene("Main");
    ASSERT_TRUE(main);
    auto* probe = main->CreateNode("Probe")->AddComponent<gametest::JournalListener>();
    probe->journal = &run->heard;
    probe->label = "probe";
  }

  std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("rs_flow_" + std::to_string(::getpid()));
  std::unique_ptr<Process> run;
};

TEST_F(GameFlow, StartsThroughTheSplashIntoTheFirstLevelThenChangesLevelsAndResumesAfterARestart) {
  Start();
  EXPECT_EQ(run->engine->GetTime().targetFrameRate, 65);
  for (int i = 0; i < 200 && !run->engine->Scenes().FindScene("Main"); ++i) Step();
  AddProbe();
  ASSERT_TRUE(StepUntilTraced("level Level1 loaded (index 0)"));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"state Menu entered", "level Level1 loaded (index 0)"}));
  EXPECT_EQ(run->heard.lines, (std::vector<std::string>{"probe menu", "probe level loaded"}));
  // Every listener of the loaded scenes registered once: the probe, the player, the level and its content.
  size_t listeners = 0;
  for (auto* s : run->engine->Scenes().LoadedScenes())
    for (auto& root : s->Roots()) listeners += root->GetComponentsInChildren<IGameListener>().size();
  EXPECT_GE(listeners, 3u);
  EXPECT_EQ(GameManager::Instance()->ListenerCount(), listeners);
  ASSERT_TRUE(GameParams::Instance());
  std::vector<std::string> names;
  for (auto* s : run->engine->Scenes().LoadedScenes()) names.push_back(s->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Level1"}));
  auto& look = engine::GetRenderSettings(*run->engine);
  ASSERT_TRUE(look.Skybox());
  EXPECT_EQ(look.Skybox()->topColor, Asset<engine::SkyMaterial>("data/themes.json#DesertSky")->topColor);
  EXPECT_TRUE(look.fog.enabled);

  // The curtain opens a second after the menu entry.
  const float menuAt = std::stof(run->trace[0].substr(run->trace[0].find("t=") + 2));
  while (Curtain() > 0) Step();
  const float openedAt = run->engine->GetTime().time;
  EXPECT_GT(openedAt - menuAt, 1.0f);
  EXPECT_LT(openedAt - menuAt, 1.6f);

  WinAndGoOn("level Level2 loaded (index 1)");
  EXPECT_EQ(Trace(), (std::vector<std::string>{"state Menu entered", "level Level2 loaded (index 1)"}));
  EXPECT_EQ(look.Skybox()->topColor, Asset<engine::SkyMaterial>("data/themes.json#SnowSky")->topColor);
  WinAndGoOn("level Level3 loaded (index 2)");
  EXPECT_FALSE(look.fog.enabled);
  EXPECT_EQ(run->engine->GetService<engine::SettingsStore>()->GetInt("currentLevel"), 2);

  Start();  // a new process over the same settings file
  ASSERT_TRUE(StepUntilTraced("level Level3 loaded (index 2)"));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"state Menu entered", "level Level3 loaded (index 2)"}));
  WinAndGoOn("level Level4 loaded (index 3)");
  WinAndGoOn("level Level1 loaded (index 0)");  // the levels repeat after the last
  EXPECT_EQ(Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->Value(), 4);
}

// A tap in the main scene goes through the input layer, the screen input surface and the
// touch value to the menu's automatic transition, and the level's run starts.
TEST_F(GameFlow, ARealTapInTheMenuEntersTheGameAndStartsTheLevelsRun) {
  Start();
  ASSERT_TRUE(StepUntilTraced("level Level1 loaded (index 0)"));
  WaitForTheCurtain();
  EXPECT_FALSE(Traced("state Game entered"));
  Touch(engine::TouchPhase::Began);
  ASSERT_TRUE(StepUntilTraced("state Game entered", 5));
  Touch(engine::TouchPhase::Ended);
  ASSERT_TRUE(StepUntilEither("level Level1 run started", 5)) << ::testing::PrintToString(run->runTrace);
  EXPECT_EQ(GameManager::Instance()->State(), GameManager::GameState::Game);
  EXPECT_TRUE(StepUntilEither("waypoint A_Run reached", 400));
}

// A finger still down when the next level's menu comes enters the game at once; the new
// level's run must start all the same, once that level is there.
TEST_F(GameFlow, ATouchHeldAcrossAReloadStartsTheNextLevelsRunOnceItHasLoaded) {
  Start();
  ASSERT_TRUE(StepUntilTraced("level Level1 loaded (index 0)"));
  WaitForTheCurtain();
  Touch(engine::TouchPhase::Began);
  ASSERT_TRUE(StepUntilTraced("state Game entered", 5));
  GameManager::Instance()->Win();
  ASSERT_TRUE(StepUntilTraced("state Win entered", 2));
  run->trace.clear();
  run->runTrace.clear();
  GameManager::Instance()->GoToNextLevel();  // the finger stays down
  ASSERT_TRUE(StepUntilTraced("level Level2 loaded (index 1)"));
  ASSERT_TRUE(StepUntilEither("level Level2 run started", 5)) << ::testing::PrintToString(run->runTrace);
  Touch(engine::TouchPhase::Ended);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(GameManager::Instance()->State(), GameManager::GameState::Game);
  // The state machine entered the game before the level was there; its listeners heard of it after.
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"state Menu entered", "state Game entered", "level Level2 loaded (index 1)"}));
}

// The same content and seed give the same run, line for line, times included.
TEST_F(GameFlow, TwoRunsWithTheSameSeedTraceTheSame) {
  auto playOnce = [this] {
    std::filesystem::remove_all(dataDir);
    Start();
    EXPECT_TRUE(StepUntilTraced("level Level1 loaded (index 0)"));
    WaitForTheCurtain();
    Touch(engine::TouchPhase::Began);
    Step();
    Touch(engine::TouchPhase::Ended);
    // The battles wait for their enemies: each is killed once its battle has begun.
    for (int i = 0; i < 900; ++i) {
      KillStandingEnemies();
      Step();
    }
    std::vector<std::string> lines = run->trace;
    lines.insert(lines.end(), run->runTrace.begin(), run->runTrace.end());
    return lines;
  };
  const std::vector<std::string> first = playOnce();
  const std::vector<std::string> second = playOnce();
  EXPECT_GT(first.size(), 20u);
  EXPECT_EQ(first, second);
}

TEST_F(GameFlow, EveryGameContentFileLoadsWithoutAnError) {
  std::ostringstream report;
  engine::ValidateContent(engine::AssetDatabase::ContentRootFromEnvironment(), report, RegisterGameTypes);
  // Only the game's own files are judged here; the engine's demo content has its own tests.
  std::istringstream lines(report.str());
  std::vector<std::string> ours;
  for (std::string line; std::getline(lines, line);)
    for (const char* prefix : {"data/", "scenes/Splash", "scenes/Main", "scenes/Level", "materials/levels"})
      if (line.rfind(prefix, 0) == 0) ours.push_back(line);
  EXPECT_TRUE(ours.empty()) << ::testing::PrintToString(ours);
}

}  // namespace
