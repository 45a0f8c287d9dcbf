// The bot wins Level 1 through injected touches alone, once with the sniper only (touch,
// drag onto the enemy, lift) and once with the tap rifle only (hold on the enemy): every
// shot is a weapon's own, fired by its controls; the sniper zooms on each touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "app/autoplay.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/engine.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/game.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"

namespace {

using namespace Game;

class BotWins : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    RegisterGameTypes(engine::reflect::Registry::Get());
    std::string error;
    ASSERT_TRUE(engine::reflect::Registry::Get().Finalize(&error)) << error;
  }
  BotWins() {
    std::filesystem::remove_all(dataDir);
    Data::ClearRegistries();
    db = std::make_unique<engine::AssetDatabase>(engine::AssetDatabase::ContentRootFromEnvironment());
    engine = std::make_unique<engine::Engine>();
    BootOptions options;
    options.settingsFile = dataDir / "settings.db";
    options.traceSink = [](std::string_view) {};
    Boot(*engine, *db, options);
  }
  ~BotWins() override {
    engine.reset();
    db.reset();
    std::filesystem::remove_all(dataDir);
  }

  std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("rs_bot_" + std::to_string(::getpid()));
  std::unique_ptr<engine::AssetDatabase> db;
  std::unique_ptr<engine::Engine> engine;
};

TEST_P(BotWins, Level1WithOneWeaponThroughTouchesOnly) {
  const std::string weaponName = GetParam();
  app::AutoplayOptions options;
  options.onlyWeapon = weaponName;
  app::InstallAutoplay(*engine, options);
  auto* fired = db->Load<WeaponScriptableEvent>("data/combat.json#onWeaponFire");
  auto* sniping = db->Load<Data::BoolScriptableData>("data/controls.json#isSniping");
  ASSERT_TRUE(fired && sniping);
  // Shots of the fight: the tap that starts the game also zooms the sniper equipped in the
  // menu, and its release fires once into the empty course; that one is not counted.
  struct Shots {
    engine::Engine* engine;
    float fightFrom = -1;
    std::map<std::string, int> byWeapon;
  } shots{engine.get(), -1, {}};
  fired->AddOnInvoked(Data::Callback<Weapon* const&>::Function(
      [](void* c, Weapon* const& w) {
        auto* s = static_cast<Shots*>(c);
        if (s->fightFrom >= 0 && s->engine->GetTime().time >= s->fightFrom) ++s->byWeapon[w->GetWeaponType()->Name()];
      },
      &shots));
  int zooms = 0;
  auto zoomed = sniping->SubscribeOnValueChange(Data::Callback<const bool&>::Function(
      [](void* c, const bool& on) { *static_cast<int*>(c) += on ? 1 : 0; }, &zooms));
  int kills = 0;
  auto id = Enemy::Killed().AddListener([&](Enemy* const&) { ++kills; });

  bool won = false;
  for (int frame = 0; frame < 65 * 90 && !won; ++frame) {
    engine->Step(1.f / 65.f);
    const auto* gm = GameManager::Instance();
    if (gm && gm->State() == GameManager::GameState::Game && shots.fightFrom < 0)
      shots.fightFrom = engine->GetTime().time + 1.f;
    won = gm && gm->State() == GameManager::GameState::Win;
  }
  Enemy::Killed().RemoveListener(id);
  ASSERT_TRUE(won) << "kills: " << kills;
  EXPECT_EQ(kills, 5);
  ASSERT_EQ(shots.byWeapon.size(), 1u) << "one weapon only";
  EXPECT_EQ(shots.byWeapon.begin()->first, weaponName);
  if (weaponName == "SniperRifle") {
    EXPECT_GE(zooms, 5) << "a zoom for every shot that killed";
  }
}

INSTANTIATE_TEST_SUITE_P(Weapons, BotWins, testing::Values("SniperRifle", "TapRifle"));

}  // namespace
