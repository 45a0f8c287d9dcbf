// Game parameters and the level manager: level index by counter, theme blocks,
// level scene swaps beside the main scene, themes and the level-loaded event.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/level_manager.h"
#include "game/weapons/weapon_type.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Game;
using gametest::GameTest;

// Checks how a level number turns into a scene and a theme. The first tests call the index
// function and the parameter lookups directly with small tables of values. The later ones drive a
// level manager: they set a counter asset, report a menu entry, step the engine while the load
// runs, and then look at the loaded scenes, the sky and fog, and the number of loaded events.
// Level scenes are builder functions registered by name, so a test can replace one before it is
// loaded.
TEST(LevelIndex, IsTheCounterModuloTheLevelCountAndNeverNegative) {
  // A counter of -1 with 3 levels gives 2, where the plain C++ remainder would be -1. A count of 0
  // gives -1, which is no valid index, instead of a division by zero.
  const struct {
    int32_t counter, count, index;
  } cases[] = {{0, 3, 0}, {3, 3, 0}, {7, 3, 1}, {2, 3, 2}, {-1, 3, 2}, {5, 0, -1}};
  for (auto c : cases) EXPECT_EQ(LevelIndexFor(c.counter, c.count), c.index) << c.counter << " of " << c.count;
}

class GameParamsTest : public GameTest {
 protected:
  GameParams* params = MakeAsset<GameParams>("GameParams");
  LevelTheme* Theme(const std::string& name) { return MakeAsset<LevelTheme>(name); }
};

TEST_F(GameParamsTest, ThemesGoInBlocksOfLevelsAndCycle) {
  LevelTheme *a = Theme("a"), *b = Theme("b"), *c = Theme("c");
  params->levelThemes = {a, b, c};
  // With blocks of 5 and three themes, level 14 is in block 2 and gets c, and level 15 is in block
  // 3, which wraps to a. A block size of 0 must not divide by zero, and a negative level has no
  // theme.
  const struct {
    int32_t levelsPerTheme, level;
    LevelTheme* theme;
  } cases[] = {{5, 0, a},  {5, 4, a},  {5, 5, b}, {5, 9, b},       {5, 14, c},
               {5, 15, a}, {0, 12, a}, {1, 4, b}, {5, -1, nullptr}};
  for (auto t : cases) {
    params->levelsPerTheme = t.levelsPerTheme;
    EXPECT_EQ(params->GetLevelTheme(t.level), t.theme) << "level " << t.level << " per " << t.levelsPerTheme;
  }
  params->levelThemes = {b};
  // The block size is still 5 from the last case, so level 23 is in block 4, which wraps to the
  // only theme.
  EXPECT_EQ(params->GetLevelTheme(23), b);
  params->levelThemes.clear();
  EXPECT_EQ(params->GetLevelTheme(0), nullptr);
}

TEST_F(GameParamsTest, OverridesTakeTheFirstMatchOnlyWhenSwitchedOn) {
  auto* skin1 = MakeAsset<LevelInfo>("skin1");
  auto* skin2 = MakeAsset<LevelInfo>("skin2");
  // Two entries fit Rifle, so the list order decides between skin1 and skin2. The ThrowKnife entry
  // in front shows that the type is compared and the first entry is not simply taken.
  params->enemyOverrides = {
      {EnemyBehaviourType::ThrowKnife, skin2}, {EnemyBehaviourType::Rifle, skin1}, {EnemyBehaviourType::Rifle, skin2}};
  auto* sniper = MakeAsset<WeaponType>("Sniper");
  auto* night = Theme("night");
  params->levelThemesByWeapon = {{sniper, night}};
  // Both lists are filled by now, but their switches are still off, so the lookups answer null.
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::Rifle), nullptr);
  EXPECT_EQ(params->GetLevelThemeByWeapon(sniper), nullptr);
  params->overrideEnemies = true;
  params->overrideLevelThemeByWeapon = true;
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::Rifle), skin1);
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::CloseCombat), nullptr);
  EXPECT_EQ(params->GetLevelThemeByWeapon(sniper), night);
  EXPECT_EQ(params->GetLevelThemeByWeapon(nullptr), nullptr);
}

// An override bound to a theme serves only that theme's levels; an unbound one serves all.
TEST_F(GameParamsTest, AThemedEnemyOverrideServesOnlyItsThemesLevels) {
  auto* snowSkin = MakeAsset<LevelInfo>("snowSkin");
  auto* anySkin = MakeAsset<LevelInfo>("anySkin");
  LevelTheme *snow = Theme("snow"), *night = Theme("night");
  params->overrideEnemies = true;
  // For snow both entries fit and the one higher in the list wins. Night and a null theme pass
  // over the bound entry and fall through to the unbound one.
  params->enemyOverrides = {{EnemyBehaviourType::Rifle, snowSkin, snow}, {EnemyBehaviourType::Rifle, anySkin, nullptr}};
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::Rifle, snow), snowSkin);
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::Rifle, night), anySkin);
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::Rifle, nullptr), anySkin);
  // Without the unbound entry only the snow one is left, so night finds nothing.
  params->enemyOverrides.pop_back();
  EXPECT_EQ(params->GetEnemySkin(EnemyBehaviourType::Rifle, night), nullptr);
}

TEST_F(GameParamsTest, TheNextLevelSkipsMissingEntriesAndWrapsOnlyWhenAsked) {
  auto* collection = MakeAsset<LevelCollection>("levels");
  auto *l1 = MakeAsset<LevelInfo>("l1"), *l2 = MakeAsset<LevelInfo>("l2"), *other = MakeAsset<LevelInfo>("x");
  // The hole in the middle makes the step from l1 go past an empty entry to l2.
  collection->m_levels = {l1, nullptr, l2};
  LevelInfo* next = nullptr;
  EXPECT_TRUE(collection->GetNextLevel(l1, false, next));
  EXPECT_EQ(next, l2);
  EXPECT_FALSE(collection->GetNextLevel(l2, false, next));
  EXPECT_TRUE(collection->GetNextLevel(l2, true, next));
  EXPECT_EQ(next, l1);
  // A level that is not in the list has no successor, even with wrapping on.
  EXPECT_FALSE(collection->GetNextLevel(other, true, next));
}

// A main scene with a level manager, and level scenes built in code.
class LevelManagerTest : public GameTest {
 protected:
  LevelManagerTest() {
    params->levelCollection = collection;
    // One level per theme pairs them by index: counter 1 loads Level2 with theme2.
    params->levelsPerTheme = 1;
    for (int i = 1; i <= 3; ++i) {
      const std::string name = "Level" + std::to_string(i);
      auto* info = MakeAsset<LevelInfo>(name);
      info->m_sceneName = name;
      collection->m_levels.push_back(info);
      auto* theme = MakeAsset<LevelTheme>("theme" + std::to_string(i));
      theme->skybox = MakeAsset<engine::SkyMaterial>("sky" + std::to_string(i));
      theme->skybox->topColor = {0.1f * i, 0, 0, 1};
      // Only the second theme is without fog, so going from counter 1 to counter 2 shows the fog
      // both off and on.
      theme->useFog = i != 2;
      theme->fogColor = {0, 0, 0.1f * i, 1};
      params->levelThemes.push_back(theme);
      // The name is captured by value because the builder runs when the scene is loaded, long
      // after this turn of the loop has ended.
      DefineScene(name, [name](std::vector<std::unique_ptr<engine::Node>>& roots) {
        roots.push_back(std::make_unique<engine::Node>("Decor"));
        roots.push_back(std::make_unique<engine::Node>(name));
        // The level sits on a child of the second root, so the manager finds it only by looking
        // past the first root and below the roots.
        roots.back()->CreateChild("Content")->AddComponent<Level>();
      });
    }
    params->Init();
    engine::Node* n = engine->Scenes().CreateScene("Main")->CreateNode("LevelManager");
    manager = n->AddComponent<LevelManager>();
    manager->currentLevel = counter;
    manager->onLevelLoaded = loaded;
    // The callback is a plain function with a context pointer, so the address of the fixture's
    // count is passed along and cast back inside.
    loaded->AddOnInvoked(Data::Callback<>::Function([](void* n) { ++*static_cast<int*>(n); }, &loadedEvents));
  }
  // Runs one menu entry's load to its end.
  void LoadForCounter(int32_t value) {
    counter->SetValue(value);
    manager->OnMenuEnter();
    // The load spans several steps, so its end is recognised by the load count going one above the
    // count remembered from the previous call.
    StepUntil([&] { return manager->LoadCount() == loadsBefore + 1; }, 20);
    loadsBefore = manager->LoadCount();
  }
  // Keeps the engine's order of scenes, which the expectations compare as well as the names.
  std::vector<std::string> LoadedNames() const {
    std::vector<std::string> out;
    for (auto* s : engine->Scenes().LoadedScenes()) out.push_back(s->Name());
    return out;
  }

  GameParams* params = MakeAsset<GameParams>("GameParams");
  LevelCollection* collection = MakeAsset<LevelCollection>("levels");
  Data::IntScriptableData* counter = MakeAsset<Data::IntScriptableData>("currentLevel");
  Data::ScriptableEvent<>* loaded = MakeAsset<Data::ScriptableEvent<>>("onLevelLoaded");
  LevelManager* manager = nullptr;
  int loadedEvents = 0;
  uint64_t loadsBefore = 0;
};

TEST_F(LevelManagerTest, EachMenuEntryReplacesTheLevelSceneByTheCounterAndKeepsMain) {
  LoadForCounter(0);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main", "Level1"}));
  EXPECT_EQ(manager->CurrentLevelIndex(), 0);
  ASSERT_TRUE(manager->CurrentLevel());
  EXPECT_EQ(manager->CurrentLevel()->GetNode()->Name(), "Content");
  // 7 modulo 3 levels is 1, hence Level2; the 3 further down wraps to 0 and brings Level1 back.
  LoadForCounter(7);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main", "Level2"}));
  LoadForCounter(3);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main", "Level1"}));
  EXPECT_EQ(loadedEvents, 3);
}

TEST_F(LevelManagerTest, TheOldLevelIsUnloadedBeforeTheNewOneLoadsAndASecondMainStays) {
  LoadForCounter(0);
  // A second scene with the main scene's name, made while Level1 is loaded, must survive the swap:
  // only the old level scene may go.
  engine->Scenes().CreateScene("Main");
  std::vector<std::string> order;
  // Writes a line when its node wakes and another when it is destroyed, both into one shared list,
  // so the order of unloading and loading can be read from it.
  struct Tracker : engine::Component {
    explicit Tracker(std::vector<std::string>* o) : order(o) {}
    std::vector<std::string>* order;
    void Awake() override { order->push_back("load " + GetNode()->GetScene()->Name()); }
    void OnDestroy() override { order->push_back("unload " + GetNode()->GetScene()->Name()); }
  };
  engine->Scenes().FindScene("Level1")->Roots()[0]->AddComponent<Tracker>(&order);
  // Drops anything written while the tracker was being attached, so that only the swap itself is
  // recorded.
  order.clear();
  // Replaces the fixture's Level2 before it is loaded, so that the incoming scene carries a
  // tracker too.
  DefineScene("Level2", [&order](std::vector<std::unique_ptr<engine::Node>>& roots) {
    roots.push_back(std::make_unique<engine::Node>("Level2"));
    roots.back()->AddComponent<Level>();
    roots.back()->AddComponent<Tracker>(&order);
  });
  LoadForCounter(1);
  EXPECT_EQ(order, (std::vector<std::string>{"unload Level1", "load Level2"}));
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main", "Main", "Level2"}));
  engine->Scenes().UnloadEverything();  // the trackers write into `order`, which ends here
}

TEST_F(LevelManagerTest, TheThemeIsAFreshCopyOfTheSkyWithTheThemesFog) {
  auto& rs = engine::GetRenderSettings(*engine);
  LoadForCounter(1);
  engine::SkyMaterial* first = rs.Skybox();
  ASSERT_TRUE(first);
  // A different object with the same colour: changing the sky in use leaves the theme's shared
  // asset as it was.
  EXPECT_NE(first, params->levelThemes[1]->skybox);
  EXPECT_EQ(first->topColor, params->levelThemes[1]->skybox->topColor);
  EXPECT_FALSE(rs.fog.enabled);
  LoadForCounter(2);
  EXPECT_TRUE(rs.fog.enabled);
  EXPECT_EQ(rs.fog.color, params->levelThemes[2]->fogColor);
  // Applying the theme again by hand must not put the shared asset itself in place either.
  manager->ApplyLevelTheme();
  EXPECT_NE(rs.Skybox(), params->levelThemes[2]->skybox);
  params->levelThemes.clear();  // no theme: the sky stays as it is
  engine::SkyMaterial* kept = rs.Skybox();
  manager->ApplyLevelTheme();
  EXPECT_EQ(rs.Skybox(), kept);
}

TEST_F(LevelManagerTest, ALevelSceneWithoutALevelAppliesNoThemeAndRaisesNothing) {
  // Takes the place of the fixture's Level1, leaving a scene in which no level can be found.
  DefineScene("Level1", [](std::vector<std::unique_ptr<engine::Node>>& roots) {
    roots.push_back(std::make_unique<engine::Node>("Empty"));
  });
  LoadForCounter(0);
  EXPECT_EQ(manager->CurrentLevel(), nullptr);
  EXPECT_EQ(engine::GetRenderSettings(*engine).Skybox(), nullptr);
  EXPECT_EQ(loadedEvents, 0);
}

TEST_F(LevelManagerTest, AnEmptyLevelListIsReportedAndLoadsNothing) {
  collection->m_levels.clear();
  // The capture has to exist before the menu entry, or the error would be logged unheard.
  engine::log::Capture capture;
  manager->OnMenuEnter();
  Step(3);
  EXPECT_TRUE(capture.Contains("no level list", engine::log::Level::Error));
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main"}));
  EXPECT_FALSE(manager->IsLoading());
}

// A refused list ends the load, so a game entry waiting for it goes on.
TEST_F(LevelManagerTest, ALevelListNamingTheMainSceneIsReportedAndEndsTheLoad) {
  // Main is already loaded and has to stay, so it cannot also serve as the level scene that gets
  // swapped.
  collection->m_levels[0]->m_sceneName = "Main";
  engine::log::Capture capture;
  manager->OnMenuEnter();
  Step(3);
  EXPECT_TRUE(capture.Contains("which is already loaded", engine::log::Level::Error));
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main"}));
  EXPECT_FALSE(manager->IsLoading());
}

TEST_F(LevelManagerTest, ANewMenuEntryStopsTheLoadInProgress) {
  counter->SetValue(0);
  manager->OnMenuEnter();
  counter->SetValue(1);
  // No step is taken between the two entries, so the first load is still under way when the second
  // one replaces it.
  manager->OnMenuEnter();
  Step(4);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Main", "Level2"}));
  // A count of one shows that the stopped load was not counted as finished.
  EXPECT_EQ(manager->LoadCount(), 1u);
}

}  // namespace
