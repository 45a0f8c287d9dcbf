// The bot wins Levels 1 to 3 in a row with the weapon chooser's buttons, and Level 1 through injected touches alone,
// once with each of the player's weapons only: the sniper (touch, drag onto the enemy, lift; it zooms on each touch),
// the tap rifle (hold on the enemy), the knife and the grenade (hold on the enemy, thrown at it) and the sword (the
// floating stick steers the blade). Every shot and throw is a weapon's own, fired by its controls, and every kill is
// that weapon's (the grenade's, its blast's). The blade only reaches what stands close, so for the sword each battle's
// riflemen and throwers are brought within its reach as the battle begins; a brute walks up by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <glm/geometric.hpp>

#include "game/bot/autoplay.h"
#include "game/bot/weapon_choice.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "game/flow/ui_flow_buttons.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/game.h"
#include "game/weapons/explosion_damage.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_events.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;

class BotWins : public testgame::ShippedGame<testing::TestWithParam<const char*>> {
 protected:
  BotWins() : ShippedGame("bot") {
    BootOptions options;
    options.traceSink = [](std::string_view) {};
    Boot(options);
  }

  static constexpr float kEyesLevel = 1.65f;
  // Each rifleman and thrower of a begun battle, once, to stand 1.8 m ahead of the eyes, side by side.
  void BringBattlingEnemiesWithinReach(std::vector<engine::Handle<Enemy>>& done) {
    engine::Camera* cam = engine::Camera::Main(*engine);
    if (!cam) return;
    for (engine::Scene* scene : engine->Scenes().LoadedScenes())
      for (const auto& root : scene->Roots())
        for (EnemyGroup* group : root->GetComponentsInChildren<EnemyGroup>(false)) {
          if (!group->IsBattling()) continue;
          for (const auto& e : group->Elements()) {
            if (!e || e->IsDead() || std::find(done.begin(), done.end(), e) != done.end()) continue;
            if (e->startBehaviour == EnemyBehaviourType::CloseCombat) continue;  // it walks up by itself
            engine::Node* eyes = cam->GetNode();
            const engine::Vec3 forward = glm::normalize(engine::Vec3(eyes->Forward().x, 0, eyes->Forward().z));
            const engine::Vec3 right = glm::normalize(engine::Vec3(eyes->Right().x, 0, eyes->Right().z));
            const float side = (done.size() % 2 ? -0.3f : 0.3f);
            engine::Vec3 feet = eyes->Position() + forward * 1.8f + right * side;
            feet.y = eyes->Position().y - kEyesLevel;  // on the player's floor
            e->GetNode()->SetPosition(feet);
            done.push_back(e);
          }
        }
  }
};

TEST_P(BotWins, Level1WithOneWeaponThroughTouchesOnly) {
  const std::string weaponName = GetParam();
  Game::Bot::AutoplayOptions options;
  options.onlyWeapon = weaponName;
  Game::Bot::InstallAutoplay(*engine, options);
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
  std::map<std::string, int> killsBy;  // the killing hit's weapon type, or "blast"
  auto id = Enemy::Killed().AddListener([&](Enemy* const& e) {
    ++kills;
    engine::Object* source = e->GetDamageable()->LastDamageData().DamageSource();
    const DamageType* type = nullptr;
    if (dynamic_cast<ExplosionDamage*>(source)) ++killsBy["blast"];
    else if (auto* w = dynamic_cast<IWeaponDamageSource*>(source); w && w->TryGetHitWeaponType(type) && type)
      ++killsBy[type->Name()];
    else ++killsBy["?"];
  });
  std::vector<engine::Handle<Enemy>> broughtClose;

  bool won = false;
  for (int frame = 0; frame < 65 * 90 && !won; ++frame) {
    if (weaponName == "Sword") BringBattlingEnemiesWithinReach(broughtClose);
    engine->Step(kDt);
    const auto* gm = GameManager::Instance();
    if (gm && gm->State() == GameManager::GameState::Game && shots.fightFrom < 0)
      shots.fightFrom = engine->GetTime().time + 1.f;
    won = gm && gm->State() == GameManager::GameState::Win;
  }
  Enemy::Killed().RemoveListener(id);
  ASSERT_TRUE(won) << "kills: " << kills;
  EXPECT_EQ(kills, 5);
  const std::string killer = weaponName == "Grenade" ? "blast" : weaponName;
  EXPECT_EQ(killsBy, (std::map<std::string, int>{{killer, 5}}));
  if (weaponName == "Sword") {
    EXPECT_TRUE(shots.byWeapon.empty()) << "a blade fires nothing";
  } else {
    ASSERT_EQ(shots.byWeapon.size(), 1u) << "one weapon only";
    EXPECT_EQ(shots.byWeapon.begin()->first, weaponName);
  }
  if (weaponName == "SniperRifle") { EXPECT_GE(zooms, 5) << "a zoom for every shot that killed"; }
}

INSTANTIATE_TEST_SUITE_P(Weapons, BotWins, testing::Values("SniperRifle", "TapRifle", "Knife", "Grenade", "Sword"));

}  // namespace

namespace {

using namespace Game;

class BotPlays : public testgame::ShippedGame<> {
 protected:
  BotPlays() : ShippedGame("botplays") {
    BootOptions options;
    options.traceSink = [](std::string_view) {};
    Boot(options);
  }
};

// Levels 1 to 3 in a row, each weapon taken for its enemy's weakness by a tap on the weapon
// chooser's button (the bot never writes the current weapon itself); the next level through
// the win screen's button.
TEST_F(BotPlays, WinsLevels1To3TakingItsWeaponsWithTheChoosersButtons) {
  Game::Bot::InstallAutoplay(*engine, {});
  auto* current = db->Load<WeaponScriptableData>("data/combat.json#currentWeapon");
  auto* level = db->Load<Data::IntScriptableData>("data/bank.json#currentLevel");
  int switches = 0, pressedSwitches = 0;
  auto sub = current->SubscribeOnValueChange(Data::Callback<const engine::Handle<Weapon>&>::Function(
      [](void* c, const engine::Handle<Weapon>&) { ++*static_cast<int*>(c); }, &switches));
  // Each switch in a fight comes with the bot's button finger lifting off a chooser button.
  int buttonTouches = 0;
  for (int won = 0; won < 3;) {
    bool win = false;
    for (int frame = 0; frame < 65 * 150 && !win; ++frame) {
      engine->Step(kDt);
      for (const engine::TouchEvent& e : engine::GetInput(*engine).FrameEvents())
        if (e.fingerId == Game::Bot::kButtonFinger && e.phase == engine::TouchPhase::Ended) ++buttonTouches;
      win = GameManager::Instance() && GameManager::Instance()->State() == GameManager::GameState::Win;
    }
    ASSERT_TRUE(win) << "level " << level->Value() + 1;
    ++won;
    if (won == 3) break;
    auto* next = [&]() -> UI::UIGoToNextLevelButton* {
      for (engine::Scene* s : engine->Scenes().LoadedScenes())
        for (const auto& root : s->Roots())
          if (auto* b = root->GetComponentInChildren<UI::UIGoToNextLevelButton>(true)) return b;
      return nullptr;
    }();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(StepUntil([&] { return next->GetNode()->ActiveInHierarchy(); }, 65 * 6));
    next->GetComponent<engine::Button>()->Press();
    ASSERT_TRUE(StepUntil([&] { return GameManager::Instance()->State() == GameManager::GameState::Menu; }, 65 * 3));
  }
  pressedSwitches = buttonTouches;
  EXPECT_EQ(level->Value(), 2);
  EXPECT_GT(pressedSwitches, 0) << "the bot used the chooser";
  // Every level load sets the first weapon (two writes: none, then it) and every tap one more.
  EXPECT_EQ(switches, 3 * 2 + pressedSwitches);
}

}  // namespace
