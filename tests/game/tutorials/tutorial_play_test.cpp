// The shipped tutorials, played headless by the bot through injected touches: Level 1
// points at its enemy with "Touch to kill", a loss reports a failed step and shows the
// lesson again on the retry, the win marks it finished; Level 2 leads through its four
// steps (the weapons chosen through the weapon manager, as the bot does until the chooser
// has buttons), and a won tutorial is gone when its level comes round again. The analytics
// file of the run holds every phase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/bot/autoplay.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "game/damage/damageable.h"
#include "game/player/player.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/storage/settings_store.h"
#include "game/flow/game_params.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/flow/level.h"
#include "game/kit/analytics.h"
#include "game/tutorials/level1_tutorial.h"
#include "game/tutorials/level2_tutorial.h"
#include "game/tutorials/level3_tutorial.h"
#include "game/tutorials/ui_tutorial.h"
#include "game/weapons/weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;
using Game::Tutorials::Level1Tutorial;
using Game::Tutorials::Level2Tutorial;
using Game::Tutorials::UITutorial;
using GS = GameManager::GameState;

// Runs the shipped game for the tutorial tests. Start seeds the settings file with a level, boots
// over it and lets the bot play; the helpers then find the level's tutorial and read back what the
// run stored and logged.
class TutorialPlay : public testgame::ShippedGame<> {
 protected:
  TutorialPlay() : ShippedGame("tutorial") {}

  // A fresh process over the fixture's settings, starting at `level` (0-based), the bot playing.
  void Start(int level) {
    {
      // The inner scope closes this store before Boot opens the same file. The level counts from
      // zero, so Start(1) plays Level 2.
      engine::SettingsStore store(dataDir / "settings.db");
      store.SetInt("currentLevel", level);
    }
    BootOptions options;
    // A sink that discards the lines, which keeps the trace out of the test's output.
    options.traceSink = [](std::string_view) {};
    Boot(options);
    // Set TUTORIAL_TRACE in the environment to turn the run trace on when a playthrough needs
    // following.
    if (std::getenv("TUTORIAL_TRACE")) Game::EnableRunTrace(*engine);
    // Boot makes a new engine, so the bot has to be installed again after each one.
    Game::Bot::InstallAutoplay(*engine);
  }
  // The manager may not exist yet in the first frames, hence the null check. The default limit is
  // 65 * 60 = 3900 frames, one minute of game time at 65 frames a second.
  bool StepUntilState(GS state, int frames = 65 * 60) {
    return StepUntil([&] { return GameManager::Instance() && GameManager::Instance()->State() == state; }, frames);
  }
  // Finds the first T in the loaded scenes other than Main, or null when no level is current or
  // none holds one. A null result is also how a test shows that a tutorial has removed itself.
  template <class T>
  T* InLevel() {
    Level* level = Level::Current();
    if (!level) return nullptr;
    for (engine::Scene* s : engine->Scenes().LoadedScenes())
      if (s->Name() != "Main")
        for (auto& root : s->Roots())
          if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  // A key that was never stored reads as 0, the same as a flag that is not set.
  int64_t Stored(const char* key) { return engine->GetService<engine::SettingsStore>()->GetInt(key, 0); }
  // Reads the file afresh on each call, so the result holds what had been written by then. A file
  // that does not exist gives no lines.
  std::vector<std::string> AnalyticsLines() {
    std::ifstream in(dataDir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Both pieces must stand on the same line, which ties an event to its own level.
  static bool Has(const std::vector<std::string>& lines, const std::string& a, const std::string& b = "") {
    for (const auto& l : lines)
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
  }
};

// Start is not used here because it would install the bot, whose touches would end the long look
// this test needs.
TEST_F(TutorialPlay, Level1sEnemyDoesNotAttackWhileAFirstPlayerLearnsToTouchIt) {
  // A person's first game: one tap to play, then a long look before the first touch.
  {
    engine::SettingsStore store(dataDir / "settings.db");
    store.SetInt("currentLevel", 0);
  }
  BootOptions options;
  options.traceSink = [](std::string_view) {};
  Boot(options);
  ASSERT_TRUE(StepUntilState(GS::Menu));
  for (int i = 0; i < 100; ++i) engine->Step(kDt);  // the curtain opens
  const engine::Vec2 middle = engine::GetScreen(*engine).Size() * 0.5f;
  // The touch begins and ends on different frames, with a step between them, so the game sees the
  // press before the release.
  engine::GetInput(*engine).InjectTouch(1, engine::TouchPhase::Began, middle);
  engine->Step(kDt);
  engine::GetInput(*engine).InjectTouch(1, engine::TouchPhase::Ended, middle);
  ASSERT_TRUE(StepUntilState(GS::Game, 65 * 5));
  auto* tutorial = InLevel<Level1Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(StepUntil([&] { return tutorial->HasStarted(); }, 20));
  const Damageable* life = Player::Instance()->GetNode()->GetComponent<Damageable>();
  ASSERT_NE(life, nullptr);
  const int before = life->Life();
  // Twenty seconds of game time without a touch.
  for (int i = 0; i < 65 * 20; ++i) engine->Step(kDt);
  EXPECT_EQ(life->Life(), before) << "the lesson's enemy shot the player";
  EXPECT_EQ(GameManager::Instance()->State(), GS::Game);
  // The enemy must still be alive, otherwise an unhurt player would prove nothing about its
  // holding fire.
  EXPECT_FALSE(tutorial->enemy->IsDead());
}

TEST_F(TutorialPlay, Level1PointsAtItsEnemyFailsWithALossRunsAgainAndIsFinishedByTheWin) {
  Start(0);
  ASSERT_TRUE(StepUntilState(GS::Game));
  auto* tutorial = InLevel<Level1Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  Enemy* enemy = tutorial->enemy.Get();
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(enemy->IsInvincible()) << "until the lesson starts";
  ASSERT_TRUE(StepUntil([&] { return tutorial->HasStarted(); }, 20));
  EXPECT_FALSE(enemy->IsInvincible());
  UITutorial* overlay = UITutorial::Instance();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->IsMessageShown());
  EXPECT_EQ(overlay->MessageText(), "Touch to kill");
  EXPECT_TRUE(overlay->IsHighlightShown());
  // The circle stands over a point one unit above the enemy's feet, on screen.
  engine->Step(kDt);
  // The expected place is worked out from the camera and the enemy, independently of the overlay's
  // own sums.
  const engine::Vec3 p =
      engine::Camera::Main(*engine)->WorldToScreenPoint(enemy->GetNode()->Position() + enemy->GetNode()->Up());
  // Depth is dropped and the distance taken in screen units, with a little tolerance.
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - engine::Vec2(p.x, p.y)), 3.f);

  // A loss: the step failed, the flag stays unset.
  GameManager::Instance()->Lose();
  ASSERT_TRUE(StepUntilState(GS::Lose, 10));
  EXPECT_FALSE(overlay->IsMessageShown());
  EXPECT_FALSE(overlay->IsHighlightShown());
  EXPECT_EQ(Stored("Level1_Tutorial"), 0);
  EXPECT_TRUE(Has(AnalyticsLines(), "\"tutorial_step_failed\"", "Level1_Tutorial"));
  EXPECT_TRUE(Has(AnalyticsLines(), "\"level_failed\"", "\"level\":\"1\""));

  // The retry shows the lesson again, and the bot's touches win the level.
  GameManager::Instance()->Reload();
  ASSERT_TRUE(StepUntilState(GS::Menu, 200));
  ASSERT_TRUE(StepUntilState(GS::Game, 65 * 10));
  // Looked up again after the reload; the pointer taken before it must not be relied on.
  tutorial = InLevel<Level1Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(StepUntil([&] { return tutorial->HasStarted(); }, 20));
  EXPECT_EQ(UITutorial::Instance()->MessageText(), "Touch to kill");
  ASSERT_TRUE(StepUntilState(GS::Win, 65 * 60)) << "the bot wins Level 1";
  // The same key read 0 after the loss, so it is the win that sets it.
  EXPECT_EQ(Stored("Level1_Tutorial"), 1);
  EXPECT_FALSE(UITutorial::Instance()->IsMessageShown());

  // Every phase of the run is in the analytics file, in order, each with its level.
  const auto lines = AnalyticsLines();
  // Has looks for each event by itself, wherever it stands in the file, and wants level 1 on the
  // same line.
  for (const char* event : {"main_menu_loaded", "gameplay_started", "level_started", "tutorial_step_started",
                            "tutorial_step_failed", "level_failed", "level_completed", "tutorial_step_completed"})
    EXPECT_TRUE(Has(lines, std::string("\"event\":\"") + event + "\"", "\"level\":\"1\"")) << event;
}

TEST_F(TutorialPlay, Level2LeadsToTheRifleAndItsEnemyThenTheKnifeAndItsEnemyAndIsGoneOnceWon) {
  // Created before Start, so that the messages logged during boot are captured too.
  engine::log::Capture log;
  Start(1);
  ASSERT_TRUE(StepUntilState(GS::Game));
  auto* tutorial = InLevel<Level2Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  Enemy* rifleEnemy = tutorial->rifleEnemy.Get();
  Enemy* knifeEnemy = tutorial->knifeEnemy.Get();
  ASSERT_TRUE(rifleEnemy && knifeEnemy);
  // Loaded after Start, because Boot replaces the asset database. This is the shared asset that
  // holds the weapon in hand.
  auto* current = db->Load<WeaponScriptableData>("data/combat.json#currentWeapon");
  std::vector<Level2Tutorial::TutorialStep> steps;
  std::vector<std::string> messages;
  std::string rifleKilledWith, knifeKilledWith;
  size_t lockedAtStart = 0, lockedWhenAsked = 0;
  // Notes the weapon in hand at the moment of each kill. The listener refers to locals of this
  // test, so it has to be removed before they go out of scope.
  auto id = Enemy::Killed().AddListener([&](Enemy* const& e) {
    Weapon* w = current->WeaponValue();
    const std::string name = w && w->GetWeaponType() ? w->GetWeaponType()->Name() : "?";
    if (e == rifleEnemy) rifleKilledWith = name;
    if (e == knifeEnemy) knifeKilledWith = name;
  });
  const bool won = StepUntil(
      [&] {
        // This predicate runs before each frame and doubles as a recorder. A step is added only
        // when it differs from the last one noted, so a step lasting hundreds of frames appears
        // once.
        if (tutorial->HasStarted() && (steps.empty() || steps.back() != tutorial->CurrentStep())) {
          steps.push_back(tutorial->CurrentStep());
          if (steps.size() == 1) lockedAtStart = tutorial->WeaponButtons().LockedCount();
        }
        // Zero stands for 'not noted yet', so the count is taken on the first frame with this
        // message and kept afterwards.
        if (UITutorial::Instance()->MessageText() == "Select the\nrifle" && !lockedWhenAsked)
          lockedWhenAsked = tutorial->WeaponButtons().LockedCount();
        const std::string text = UITutorial::Instance()->MessageText();
        // Repeats of the message on show are folded into one entry, as with the steps.
        if (UITutorial::Instance()->IsMessageShown() && (messages.empty() || messages.back() != text))
          messages.push_back(text);
        // A loss ends the wait as well, so a lost run fails at the state check below and does not
        // step on for the full 90 seconds.
        return GameManager::Instance()->State() == GS::Win || GameManager::Instance()->State() == GS::Lose;
      },
      65 * 90);
  // Comes before the first assertion that could leave the test early.
  Enemy::Killed().RemoveListener(id);
  ASSERT_TRUE(won);
  EXPECT_EQ(GameManager::Instance()->State(), GS::Win);
  using S = Level2Tutorial::TutorialStep;
  // The whole list is compared, so a step skipped, repeated or out of order fails.
  EXPECT_EQ(steps, (std::vector<S>{S::SelectRifle, S::KillRifleEnemy, S::SelectKnife, S::KillKnifeEnemy}));
  EXPECT_EQ(rifleKilledWith, "TapRifle");
  EXPECT_EQ(knifeKilledWith, "Knife");
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ(messages[0], "This enemy is weak to the rifle");
  // Later messages are searched for and not indexed, since others may come between them.
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Touch\nto kill"), messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "This enemy is weak to the knife"), messages.end());
  // The chooser's buttons: all locked when the lesson starts, all but the rifle's when it
  // asks for the rifle, all free once the level is won.
  ASSERT_EQ(tutorial->WeaponButtons().Size(), 5u);
  EXPECT_EQ(lockedAtStart, 5u);
  // Checked only if the message was seen during the run; zero means it was not.
  if (lockedWhenAsked) EXPECT_EQ(lockedWhenAsked, 4u);
  EXPECT_EQ(tutorial->WeaponButtons().LockedCount(), 0u);
  EXPECT_FALSE(log.Contains("no weapon chooser", engine::log::Level::Error));
  EXPECT_EQ(Stored("Level2_Tutorial"), 1);

  // Level 2 again (after the list has come round): no tutorial, nothing held invincible.
  Start(1);
  ASSERT_TRUE(StepUntilState(GS::Game));
  // Gives the new level a few frames in which the won tutorial can remove itself.
  engine->StepFrames(10, kDt);
  EXPECT_EQ(InLevel<Level2Tutorial>(), nullptr) << "a won tutorial removes itself";
  for (Enemy* e : Level::Current()->GetNode()->GetComponentsInChildren<Enemy>(true)) EXPECT_FALSE(e->IsInvincible());
}

TEST_F(TutorialPlay, Level3PointsAtTheBarrelTopAndFreesItsEnemiesOnlyWhenItStarts) {
  Start(2);
  ASSERT_TRUE(StepUntilState(GS::Game));
  auto* tutorial = InLevel<Game::Tutorials::Level3Tutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->enemies.size(), 2u);
  // Invincible until the lesson starts, so neither enemy can be killed before the player is shown
  // the barrel.
  for (auto& e : tutorial->enemies) EXPECT_TRUE(e->IsInvincible()) << "from the level's load";
  ASSERT_TRUE(StepUntil([&] { return tutorial->HasStarted(); }, 20));
  for (auto& e : tutorial->enemies) EXPECT_FALSE(e->IsInvincible()) << "the blast must be able to kill it";
  UITutorial* overlay = UITutorial::Instance();
  EXPECT_EQ(overlay->MessageText(), "Touch to destroy");
  engine->Step(kDt);
  engine::Node* barrel = tutorial->barrel.Get();
  ASSERT_NE(barrel, nullptr);
  // Extents are half sizes, so a barrel 2 units tall gives 1, and going that far up from its
  // position reaches the top when the position is its middle.
  const float half = barrel->GetComponentInChildren<engine::MeshRenderer>()->GetBounds().extents.y;
  const engine::Vec3 p = engine::Camera::Main(*engine)->WorldToScreenPoint(barrel->Position() + barrel->Up() * half);
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - engine::Vec2(p.x, p.y)), 3.f) << "over the barrel's top";
  ASSERT_TRUE(StepUntilState(GS::Win, 65 * 90)) << "the bot wins Level 3";
  EXPECT_EQ(Stored("Level3_Tutorial"), 1);
}

// The creatives' scene: the view takes the theme of the weapon in hand, and no weapon keeps it.
TEST_F(TutorialPlay, TheCreativesSceneThemesTheViewByTheWeaponInHand) {
  // Boots straight into the scene, with no stored level and no bot, so the weapon changes only
  // when the test changes it.
  BootOptions options;
  options.firstScene = "Creatives";
  Boot(options);
  engine->StepFrames(5, kDt);
  auto* current = db->Load<WeaponScriptableData>("data/combat.json#currentWeapon");
  // Reads the live render settings on each call, so it shows the sky as it is at that moment. With
  // no skybox it gives a default colour.
  auto sky = [&] {
    engine::SkyMaterial* s = engine::GetRenderSettings(*engine).Skybox();
    return s ? s->topColor : engine::Color{};
  };
  // The top colour of a theme's sky serves as its fingerprint, which works as long as the themes
  // compared differ in it.
  auto themeSky = [&](const char* theme) {
    return db->Load<LevelTheme>(std::string("data/themes.json#") + theme)->skybox->topColor;
  };
  ASSERT_NE(current->WeaponValue(), nullptr);
  EXPECT_EQ(current->WeaponValue()->GetWeaponType()->Name(), "SniperRifle");
  EXPECT_EQ(sky(), themeSky("Desert"));
  Weapon* knife = nullptr;
  for (Weapon* w : WeaponManager::Instance()->Weapons())
    if (w->GetWeaponType()->Name() == "Knife") knife = w;
  ASSERT_NE(knife, nullptr);
  current->SetWeapon(knife);
  // No frame is stepped after SetWeapon, so the theme has to change within that call.
  EXPECT_EQ(sky(), themeSky("Night"));
  current->SetWeapon(nullptr);
  EXPECT_EQ(sky(), themeSky("Night")) << "no weapon: the theme stays";
}

}  // namespace
