// The real content, headless, from the first weapon to the next level: the weapon
// manager equips the sniper, sniper shots fired through the weapon's own operations
// kill every enemy by the weakness rule, the last kill wins, the win screen pays the
// kills into the wallet with flying coins, the money survives a restart, the next
// button loads the next level, and the reload button of a lost level reloads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level.h"
#include "game/flow/ui_flow_buttons.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "engine/physics/rigidbody.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/game.h"
#include "game/hud/hud_screens.h"
#include "game/kit/wallet.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;

class LevelWin : public testgame::ShippedGame<> {
 protected:
  LevelWin() : ShippedGame("win") {}

  // A new process of the game over the same settings file.
  void Start() {
    trace.clear();
    BootOptions options;
    options.trace = true;
    options.traceSink = TraceSink();
    Boot(options);
  }
  template <class T>
  T* Asset(const std::string& path) {
    return db->Load<T>(path);
  }
  template <class T>
  T* InScene(const std::string& scene) {
    engine::Scene* s = engine->Scenes().FindScene(scene);
    if (!s) return nullptr;
    for (auto& root : s->Roots())
      if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  void Play() {
    auto* touching = Asset<Data::BoolScriptableData>("data/bank.json#isTouchingScreen");
    touching->SetValue(true);
    ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Game; }, 5));
    touching->SetValue(false);
  }
  // One shot of the current weapon straight down onto the enemy, through the weapon's own ray override.
  void ShootDownOn(RangedWeapon* w, Enemy* e) {
    w->OverrideFireRays = true;
    w->FireRays.assign(w->BulletSpawns().size(),
                       engine::Ray{e->GetNode()->Position() + engine::Vec3(0, 4, 0), {0, -1, 0}});
    w->Fire();
    engine->Step(kDt);
  }
};

TEST_F(LevelWin, SniperShotsKillEveryEnemyTheWinPaysTheKillsAndTheNextButtonLoadsTheNextLevel) {
  Start();
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  engine->Step(kDt);
  Level* level = Level::Current();
  auto* money = Asset<Kit::CurrencyData>("data/wallet.json#Money");
  auto* currentLevel = Asset<Data::IntScriptableData>("data/bank.json#currentLevel");
  const int32_t moneyBefore = money->Value();
  EXPECT_EQ(currentLevel->Value(), 0);

  // The weapon manager has equipped the first weapon of the game's order: the sniper.
  auto* current = Asset<WeaponScriptableData>("data/combat.json#currentWeapon");
  auto* sniper = dynamic_cast<SniperWeapon*>(current->WeaponValue());
  ASSERT_NE(sniper, nullptr);
  EXPECT_TRUE(sniper->GetNode()->ActiveInHierarchy());
  WeaponManager* manager = WeaponManager::Instance();
  // All five, in the game's order: sniper, tap rifle, knife, grenade, sword.
  std::vector<std::string> order;
  for (Weapon* w : manager->Weapons()) order.push_back(w->GetWeaponType() ? w->GetWeaponType()->Name() : "?");
  EXPECT_EQ(order, (std::vector<std::string>{"SniperRifle", "TapRifle", "Knife", "Grenade", "Sword"}));
  for (size_t i = 1; i < manager->Weapons().size(); ++i)
    EXPECT_FALSE(manager->Weapons()[i]->GetNode()->ActiveSelf()) << order[i] << ": only the current weapon shows";

  std::vector<Enemy*> enemies = level->GetNode()->GetComponentsInChildren<Enemy>(true);
  ASSERT_EQ(enemies.size(), 5u);
  Play();
  // The colliders of the activated enemies join the world, and 0.1 s in the Level 1 tutorial
  // makes its enemy vulnerable.
  engine->StepFrames(8, 1.f / 65.f);

  std::vector<Enemy*> killed;
  engine::Connection listening = Enemy::Killed().Connect([&](Enemy* const& e) { killed.push_back(e); });
  auto* sniperType = Asset<WeaponType>("data/weapons.json#SniperRifle");
  for (Enemy* e : enemies) {
    ASSERT_TRUE(e->IsActive()) << e->GetNode()->Name();
    Damageable* d = e->GetDamageable();
    const bool weakToSniper = e->Weakness() == sniperType;
    ShootDownOn(sniper, e);
    // The weakness rule: full damage from the weapon it is weak to, a third (floored) otherwise.
    EXPECT_EQ(d->LastDamageData().Amount(), weakToSniper ? 3 : 1) << e->GetNode()->Name();
    EXPECT_EQ(d->LastDamageData().IsResisted(), !weakToSniper);
    for (int shot = 0; shot < 3 && !e->IsDead(); ++shot) ShootDownOn(sniper, e);
    EXPECT_TRUE(e->IsDead()) << e->GetNode()->Name();
    EXPECT_TRUE(e->Skin()->IsInRagdoll()) << "it drops as a ragdoll";
    Ragdoll* ragdoll = e->Skin()->ragdoll.Get();
    ASSERT_NE(ragdoll, nullptr) << e->GetNode()->Name() << ": the enemy wears a character skin";
    EXPECT_TRUE(ragdoll->IsEnabled()) << e->GetNode()->Name();
  }
  // The bodies fall: the first enemy's pelvis is lower a second later.
  {
    engine::Node* pelvis = enemies.front()->Skin()->ragdoll->Root()->GetNode();
    const float before = pelvis->Position().y;
    engine->StepFrames(65, 1.f / 65.f);
    EXPECT_LT(pelvis->Position().y, before - 0.2f) << "the ragdoll drops";
  }
  EXPECT_EQ(killed, enemies) << "each raises Killed once, in the order they died";

  // The last kill won the level; the win screen pays kills x money per kill.
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Win; }, 10));
  const int32_t earned = 5 * GameParams::Instance()->MoneyGainPerKill();
  EXPECT_EQ(Asset<Data::IntScriptableData>("data/run.json#endOfLevelMoney")->Value(), earned);
  auto* winScreen = InScene<UI::UIWinScreen>("Main");
  ASSERT_TRUE(winScreen && winScreen->GetNode()->ActiveInHierarchy());
  engine::Node* next = winScreen->nextButton.Get();
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->ActiveSelf()) << "no next button while the coins fly";
  auto* wallet = InScene<Kit::Wallet>("Main");
  ASSERT_TRUE(wallet);
  ASSERT_TRUE(StepUntil([&] { return wallet->CoinsInFlight() > 0; }, 5));
  EXPECT_EQ(money->Value(), moneyBefore) << "paid when the coins arrive";
  ASSERT_TRUE(StepUntil([&] { return next->ActiveSelf(); }, 65 * 4));
  EXPECT_EQ(money->Value(), moneyBefore + earned);
  EXPECT_EQ(wallet->CoinsInFlight(), 0u);

  // The next button raises the counter, which reloads into the next level.
  trace.clear();
  next->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(StepUntil([&] { return Traced("level Level2 loaded"); })) << ::testing::PrintToString(trace);
  EXPECT_EQ(currentLevel->Value(), 1);

  // A restart keeps the money and the counter.
  Start();
  ASSERT_TRUE(StepUntil([&] { return Traced("level Level2 loaded"); })) << ::testing::PrintToString(trace);
  EXPECT_EQ(Asset<Kit::CurrencyData>("data/wallet.json#Money")->Value(), moneyBefore + earned);
  EXPECT_EQ(Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->Value(), 1);
}

// The first weapon is equipped on the real hands: its model shows in the grip, the other's
// does not, and the equip clip's two moments hold the switching lock and release it.
TEST_F(LevelWin, TheFirstWeaponIsEquippedOnTheHandsThroughTheirClipWithTheSwitchingLock) {
  auto* switching = [&] {
    Start();
    return Asset<Data::BoolScriptableData>("data/combat.json#isSwitchingWeapon");
  }();
  std::vector<bool> heard;
  auto subscription = switching->SubscribeOnValueChange(Data::Callback<const bool&>::Function(
      [](void* context, const bool& v) { static_cast<std::vector<bool>*>(context)->push_back(v); }, &heard));
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  auto* current = Asset<WeaponScriptableData>("data/combat.json#currentWeapon");
  auto* sniper = dynamic_cast<SniperWeapon*>(current->WeaponValue());
  ASSERT_NE(sniper, nullptr);
  ASSERT_TRUE(sniper->model);
  EXPECT_TRUE(sniper->model->ActiveInHierarchy()) << "the sniper shows in the hands";
  for (const auto& h : WeaponManager::Instance()->weapons) {
    if (h.Get() != sniper && h->model) { EXPECT_FALSE(h->model->ActiveSelf()) << h->GetNode()->Name(); }
  }
  ASSERT_TRUE(WeaponManager::Instance()->animator) << "the manager drives the hands' animator";
  ASSERT_TRUE(StepUntil([&] { return heard.size() >= 2; }, 90)) << "the equip clip raises both switch moments";
  EXPECT_EQ(heard[0], true);
  EXPECT_EQ(heard[1], false);
  EXPECT_FALSE(switching->Value());
}

TEST_F(LevelWin, ALostLevelShowsTheReloadButtonWhichReloadsTheLevel) {
  Start();
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  engine->Step(kDt);
  Play();
  GameManager::Instance()->Lose();
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Lose; }, 5));
  auto* reload = InScene<UI::UIReloadGameButton>("Main");
  ASSERT_TRUE(reload && reload->GetNode()->ActiveInHierarchy());
  trace.clear();
  reload->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(StepUntil([&] { return Traced("level Level1 loaded"); })) << ::testing::PrintToString(trace);
  EXPECT_FALSE(reload->GetNode()->ActiveInHierarchy()) << "the lose screen goes with the menu";
}

TEST_F(LevelWin, AWinScreenWithoutAWalletForItsCurrencyPaysNothingAndKeepsTheNextButtonHidden) {
  Start();
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  engine->Step(kDt);
  auto* wallet = InScene<Kit::Wallet>("Main");
  ASSERT_TRUE(wallet);
  wallet->GetNode()->SetActive(false);  // no wallet of the currency any more
  auto* money = Asset<Kit::CurrencyData>("data/wallet.json#Money");
  const int32_t before = money->Value();
  Play();
  engine::log::Capture log;
  GameManager::Instance()->Win();
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Win; }, 5));
  engine->StepFrames(65 * 3, 1.f / 65.f);
  EXPECT_TRUE(log.Contains("Cannot find wallet to send currency of type Money"));
  EXPECT_EQ(money->Value(), before);
  EXPECT_FALSE(InScene<UI::UIWinScreen>("Main")->nextButton->ActiveSelf());
}

}  // namespace

namespace {

// The player kills everything but the brute, and no bullet hurts it: the second
// battle's brute walks up on the level's navigation data, charges and its strike loses
// the level at once.
TEST_F(LevelWin, ALevelIsLostToTheCloseCombatStrikeOfABruteLeftAlive) {
  Start();
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  engine->Step(kDt);
  auto* struck = Asset<Data::ScriptableEvent<void>>("data/combat.json#onPlayerStruck");
  ASSERT_NE(struck, nullptr);
  int strikes = 0;
  auto sub = struck->SubscribeOnInvoked(Data::Callback<>::Function([](void* c) { ++*static_cast<int*>(c); }, &strikes));
  std::vector<std::pair<Enemy*, engine::Vec3>> brutes;
  std::vector<Enemy*> others;
  for (Enemy* e : Level::Current()->GetNode()->GetComponentsInChildren<Enemy>(true)) {
    if (e->startBehaviour == EnemyBehaviourType::CloseCombat) brutes.emplace_back(e, e->GetNode()->Position());
    else others.push_back(e);
  }
  ASSERT_FALSE(brutes.empty());
  Damageable* player = InScene<Damageable>("Main");
  ASSERT_TRUE(player && player->GetNode()->Name() == "Player");
  player->SetIsInvincible(true);
  Play();
  bool lost = StepUntil(
      [&] {
        for (Enemy* e : others)
          if (e->GetNode()->ActiveSelf() && !e->IsDead()) e->Kill();
        return GameManager::Instance()->State() == GameManager::GameState::Lose;
      },
      65 * 90);
  ASSERT_TRUE(lost) << ::testing::PrintToString(trace);
  EXPECT_EQ(strikes, 1) << "lost to the strike";
  float walked = 0;
  for (auto& [e, start] : brutes) walked = std::max(walked, glm::length(e->GetNode()->Position() - start));
  EXPECT_GT(walked, 1.f) << "a brute walked up to the player";
}

// Nobody shoots back: the first battle's rifleman wears the player's hit volume down and its
// death loses the level.
TEST_F(LevelWin, ALevelNobodyFightsIsLostToTheRiflemansBullets) {
  {
    // Played once already: its lesson, whose enemy holds its fire, is over.
    engine::SettingsStore store(dataDir / "settings.db");
    store.SetInt("Level1_Tutorial", 1);
  }
  Start();
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  engine->Step(kDt);
  Damageable* player = InScene<Damageable>("Main");
  ASSERT_TRUE(player && player->GetNode()->Name() == "Player");
  Play();
  ASSERT_TRUE(StepUntil([] { return GameManager::Instance()->State() == GameManager::GameState::Lose; }, 65 * 60));
  EXPECT_TRUE(player->IsDead());
}

}  // namespace

namespace {

// The weapon manager holds the hands' eight renderers, so a blade can hide them.
TEST_F(LevelWin, TheWeaponManagerHoldsEveryRendererOfTheHands) {
  Start();
  ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
  WeaponManager* m = WeaponManager::Instance();
  ASSERT_NE(m, nullptr);
  for (const auto& r : m->handRenderers) EXPECT_TRUE(r) << "every id names a renderer";
  // Every renderer of the hands themselves (the weapon models in their grip aside) is held,
  // so a blade hides the whole of both hands, fingers included.
  ASSERT_FALSE(m->handRenderers.empty());
  engine::Node* hands = m->handRenderers.front()->GetNode();
  while (hands && hands->Name() != "Hands") hands = hands->Parent();
  ASSERT_NE(hands, nullptr);
  size_t handPieces = 0;
  for (engine::MeshRenderer* r : hands->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    bool inModel = false;
    for (engine::Node* n = r->GetNode(); n && n != hands; n = n->Parent())
      inModel = inModel || n->Name().starts_with("grip");  // the weapons sit in the grips
    if (inModel) continue;
    ++handPieces;
    EXPECT_NE(
        std::find_if(m->handRenderers.begin(), m->handRenderers.end(), [&](const auto& h) { return h.Get() == r; }),
        m->handRenderers.end())
        << r->GetNode()->Name() << " is not hidden with the hands";
  }
  EXPECT_EQ(m->handRenderers.size(), handPieces);
}

}  // namespace
