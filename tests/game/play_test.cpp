// A person's play of the shipped game, headless, through the interface: the weapon chooser's
// buttons pressed with injected touches, its hint after two resisted hits, the Level 3 barrel
// whose blast kills the riflemen beside it, a retry after a loss and a replay of a finished
// level, and the faults found in combat and flow (each case would fail on the code before).
#include <gtest/gtest.h>

#include "engine/storage/settings_store.h"

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/screen/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/enemies/obstacle.h"
#include "game/flow/game_manager.h"
#include "game/flow/level.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_transition.h"
#include "game/flow/ui_flow_buttons.h"
#include "game/hud/ui_damage_indicator.h"
#include "game/foundation/databank/scriptable_data.h"
#include "engine/render/trail_renderer.h"
#include "game/weapons/close_combat_weapon.h"
#include "game/weapons/controls/rifle_controls.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/ui/ui_weapon_button.h"
#include "game/weapons/ui/ui_weapon_chooser.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "tests/game/shipped_game.h"

namespace {

using namespace Game;
using GS = GameManager::GameState;

// Each test boots the game, lets StartOn pick the level and TapToPlay leave the menu, and then
// plays through the other helpers. Helpers that assert return void, as the fatal assertions of
// GoogleTest require. Such a failure ends only the helper: the test carries on with its next line,
// so later lines may report follow-on failures.
class Play : public testgame::ShippedGame<> {
 protected:
  Play() : ShippedGame("play") {}

  template <class T>
  T* Asset(const std::string& path) {
    return db->Load<T>(path);
  }
  // Goes through the roots of Main in order and returns the first match, hidden nodes included, so
  // a win or lose button can be fetched before its screen is shown. The result is null when Main
  // is not loaded or holds no such component.
  template <class T>
  T* InMain() {
    engine::Scene* s = engine->Scenes().FindScene("Main");
    if (!s) return nullptr;
    for (auto& root : s->Roots())
      if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  engine::Input& Input() { return engine::GetInput(*engine); }
  GS State() { return GameManager::Instance()->State(); }

  // Boots on the level of the counter and waits until it is there.
  void StartOn(int level) {
    Boot();
    ASSERT_TRUE(StepUntil([] { return Level::Current() != nullptr; }));
    // The counter starts at zero while scene names start at one, so StartOn(2) waits for "Level3".
    // Zero writes nothing and keeps the level the boot brought up.
    if (level != 0) {
      Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->SetValue(level);
      ASSERT_TRUE(StepUntil([&] {
        // The name and the end of loading are both required, so that no test goes on in the middle
        // of a level change.
        return LevelManager::Instance()->CurrentLevelSceneName() == "Level" + std::to_string(level + 1) &&
               !LevelManager::Instance()->IsLoading();
      }));
    }
    engine->Step(kDt);
  }
  // Tap to play, once the curtain has opened (a second after the menu entry): a finger on
  // the screen and off again.
  void TapToPlay() {
    // The curtain counts as open when its hide animation stands at normalized time 0. A touch sent
    // earlier could meet a closed curtain or a level still loading.
    auto* curtain = LevelTransition::Instance()->hideAnimation.Get();
    ASSERT_TRUE(
        StepUntil([&] { return curtain->NormalizedTime() == 0.f && !LevelManager::Instance()->IsLoading(); }, 65 * 4));
    engine->StepFrames(2, kDt);
    const engine::Vec2 middle = engine::GetScreen(*engine).Size() * 0.5f;
    // The finger stays down until the state turns to Game, however many frames that takes up to
    // the limit, and only then lifts. The steps after the release let it be handled before the
    // test sends touches of its own.
    Input().InjectTouch(1, engine::TouchPhase::Began, middle);
    ASSERT_TRUE(StepUntil([&] { return State() == GS::Game; }, 30));
    Input().InjectTouch(1, engine::TouchPhase::Ended, middle);
    engine->StepFrames(3, kDt);
  }
  // Where a node of the overlay interface is on the screen (its rectangle's middle).
  engine::Vec2 OnScreen(engine::Node* n) {
    auto* rt = n->GetComponent<engine::RectTransform>();
    engine::Vec3 c[4];
    // Corners 0 and 2 lie opposite each other, so half their sum is the centre: (100, 50) and
    // (300, 150) give (200, 100). The result serves directly as a touch position, which holds only
    // for overlay nodes, whose world units are screen pixels.
    rt->GetWorldCorners(c);
    return engine::Vec2((c[0] + c[2]) * 0.5f);
  }
  // A finger down and up on an interface node, a frame apart.
  void Tap(engine::Node* n, int finger = 2) {
    // The position is read once, before the press, so the release lands on the same point even if
    // the button moves or scales in between. The default finger 2 differs from the ids the tests
    // hold down themselves, so a tap does not lift a held finger.
    const engine::Vec2 at = OnScreen(n);
    Input().InjectTouch(finger, engine::TouchPhase::Began, at);
    engine->Step(kDt);
    Input().InjectTouch(finger, engine::TouchPhase::Ended, at);
    engine->Step(kDt);
  }
  UI::UIWeaponButton* ButtonFor(const std::string& type) {
    auto* chooser = InMain<UI::UIWeaponChooser>();
    return chooser ? chooser->ButtonFor(type) : nullptr;
  }
  // Presses the chooser's button of a weapon type and waits for the hands' switch to end.
  void Choose(const std::string& type) {
    UI::UIWeaponButton* b = ButtonFor(type);
    ASSERT_NE(b, nullptr) << type;
    // Buttons are locked during a switch, and the button of the weapon in hand stays locked.
    // Choosing the weapon already held would therefore fail here once the frames run out.
    ASSERT_TRUE(StepUntil([&] { return b->IsInteractable(); }, 90)) << type << ": the button is free";
    Tap(b->GetNode());
    auto* current = Asset<WeaponScriptableData>("data/combat.json#currentWeapon");
    auto* switching = Asset<Data::BoolScriptableData>("data/combat.json#isSwitchingWeapon");
    ASSERT_TRUE(StepUntil(
        [&] {
          // Neither half is enough alone: the flag could still be down from before the switch
          // began, and the type could already match while the hands are moving.
          return current->WeaponValue() && current->WeaponValue()->GetWeaponType()->Name() == type &&
                 !switching->Value();
        },
        90))
        << type;
    engine->StepFrames(2, kDt);
  }
  // One shot of a ranged weapon straight down onto a point, through its own ray override.
  void ShootDownOn(RangedWeapon* w, engine::Vec3 at) {
    w->OverrideFireRays = true;
    // One ray per bullet spawn, each starting four units above the point and aimed straight down:
    // for a point at (2, 0, 5) they start at (2, 4, 5). The aim thus depends neither on the camera
    // nor on a finger. The override stays on afterwards, so the weapon keeps these rays until the
    // next call replaces them.
    w->FireRays.assign(w->BulletSpawns().size(), engine::Ray{at + engine::Vec3(0, 4, 0), {0, -1, 0}});
    w->Fire();
    engine->Step(kDt);
  }
  std::vector<Enemy*> Enemies() { return Level::Current()->GetNode()->GetComponentsInChildren<Enemy>(true); }
  Enemy* Named(const std::string& name) {
    for (Enemy* e : Enemies())
      if (e->GetNode()->Name() == name) return e;
    return nullptr;
  }
  void WaitForBattle(Enemy* e) {
    EnemyGroup* group = e->GetNode()->GetComponentInParent<EnemyGroup>(true);
    ASSERT_NE(group, nullptr);
    // The player has to reach the enemy's battle first, which is why the limit is so long: 65 * 30
    // frames are thirty seconds at 65 steps a second. Enemies of earlier battles must already be
    // dead, or the wait can run out.
    ASSERT_TRUE(StepUntil([&] { return e->IsActive() && group->IsBattling(); }, 65 * 30)) << e->GetNode()->Name();
    engine->StepFrames(3, kDt);
  }
  void KillEveryEnemy() {
    auto* sniper =
        dynamic_cast<SniperWeapon*>(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue());
    // Works only while the sniper is in hand, so call it before any switch to another weapon.
    ASSERT_NE(sniper, nullptr);
    // Enemies are taken in the order of the level's hierarchy, which has to match the order of its
    // battles. Each gets up to six shots, and the loop stops as soon as one kills it.
    for (Enemy* e : Enemies()) {
      WaitForBattle(e);
      for (int shot = 0; shot < 6 && !e->IsDead(); ++shot) ShootDownOn(sniper, e->GetNode()->Position());
      ASSERT_TRUE(e->IsDead()) << e->GetNode()->Name();
    }
  }
};

TEST_F(Play, TheChooserOffersOneNamedButtonPerWeaponAndItsButtonsSwitchWeaponsLikeAFinger) {
  StartOn(0);
  TapToPlay();
  auto* chooser = InMain<UI::UIWeaponChooser>();
  ASSERT_NE(chooser, nullptr);
  std::vector<std::string> names;
  for (UI::UIWeaponButton* b : chooser->Buttons()) names.push_back(b->GetNode()->Name());
  // Comparing whole vectors checks the order of the buttons as well as their names and number.
  EXPECT_EQ(names, (std::vector<std::string>{"WeaponButton_SniperRifle", "WeaponButton_TapRifle", "WeaponButton_Knife",
                                             "WeaponButton_Grenade", "WeaponButton_Sword"}));
  ASSERT_EQ(names.size(), 5u);
  EXPECT_FALSE(ButtonFor("SniperRifle")->IsInteractable()) << "the current weapon's own button";
  auto* switching = Asset<Data::BoolScriptableData>("data/combat.json#isSwitchingWeapon");
  // Tapped directly instead of through Choose, which waits until the switch is over and would miss
  // the locked buttons in the middle of it.
  Tap(ButtonFor("TapRifle")->GetNode());
  ASSERT_TRUE(StepUntil([&] { return switching->Value(); }, 30));
  for (UI::UIWeaponButton* b : chooser->Buttons()) EXPECT_FALSE(b->IsInteractable()) << "locked during the switch";
  ASSERT_TRUE(StepUntil([&] { return !switching->Value(); }, 90));
  EXPECT_EQ(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue()->GetWeaponType()->Name(),
            "TapRifle");
  EXPECT_TRUE(ButtonFor("SniperRifle")->IsInteractable());
  EXPECT_FALSE(ButtonFor("TapRifle")->IsInteractable());
}

TEST_F(Play, TwoResistedHitsShowTheHintOnTheWeaknessButtonAndSwitchingToItHidesIt) {
  StartOn(0);
  TapToPlay();
  auto* sniper =
      dynamic_cast<SniperWeapon*>(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue());
  ASSERT_NE(sniper, nullptr);
  // The first enemy in battle that resists the sniper; those before it are shot down.
  Enemy* resisting = nullptr;
  for (Enemy* e : Enemies()) {
    WaitForBattle(e);
    // An enemy without a weakness, or one whose weakness is the sniper, does not resist it. Types
    // are compared by pointer, which relies on each weapon type being one shared object.
    if (e->Weakness() && e->Weakness() != sniper->GetWeaponType()) {
      resisting = e;
      break;
    }
    for (int shot = 0; shot < 6 && !e->IsDead(); ++shot) ShootDownOn(sniper, e->GetNode()->Position());
  }
  ASSERT_NE(resisting, nullptr) << "Level 1 has an enemy that resists the sniper";
  // Lets the fire interval pass after the last shot. The cast rounds down and the two extra frames
  // make up for it: an interval of 0.5 gives int(32.5) + 2 = 34 frames.
  engine->StepFrames(int(sniper->Data().FireRate() * 65) + 2, kDt);
  const std::string weakness = resisting->Weakness()->Name();
  ShootDownOn(sniper, resisting->GetNode()->Position());
  // The hint depends on resisted hits, so the first hit is checked to be one; otherwise the
  // missing hint below would prove nothing.
  ASSERT_TRUE(resisting->GetDamageable()->LastDamageData().IsResisted());
  for (UI::UIWeaponButton* b : InMain<UI::UIWeaponChooser>()->Buttons())
    EXPECT_FALSE(b->IsShowingHint()) << "one hit shows nothing";
  engine->StepFrames(int(sniper->Data().FireRate() * 65) + 2, kDt);
  ShootDownOn(sniper, resisting->GetNode()->Position());
  ASSERT_FALSE(resisting->IsDead());
  // The equality tests both directions at once: the button of the weakness must show the hint and
  // the other buttons must not.
  for (UI::UIWeaponButton* b : InMain<UI::UIWeaponChooser>()->Buttons())
    EXPECT_EQ(b->IsShowingHint(), b->GetNode()->Name() == "WeaponButton_" + weakness) << b->GetNode()->Name();
  auto* indicator = InMain<UI::UIDamageIndicator>();
  ASSERT_NE(indicator, nullptr);
  std::vector<UI::UIDamageResistanceText*> texts =
      indicator->GetNode()->GetComponentsInChildren<UI::UIDamageResistanceText>();
  ASSERT_FALSE(texts.empty()) << "each resisted hit pops a text";
  const engine::Vec2 screen = engine::GetScreen(*engine).Size();
  const engine::Vec3 at = texts.back()->GetNode()->Position();
  // The text sits on the overlay, so its world position can be held against the screen size in
  // pixels.
  EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < screen.x && at.y < screen.y) << at.x << ", " << at.y;
  engine->StepFrames(15, kDt);
  Choose(weakness);
  EXPECT_FALSE(ButtonFor(weakness)->IsShowingHint()) << "switching to the recommended weapon hides its hint";
}

TEST_F(Play, InLevel3TheBarrelIsShotAndItsBlastKillsTheRiflemenAroundIt) {
  StartOn(2);
  TapToPlay();
  Enemy* rifle1 = Named("Rifle1");
  Enemy* rifle2 = Named("Rifle2");
  ASSERT_TRUE(rifle1 && rifle2);
  WaitForBattle(rifle1);
  Obstacle* barrel = nullptr;
  // The search includes inactive nodes and keeps the last match, so the checks that follow make
  // sure a barrel was found and is active.
  for (Obstacle* o : Level::Current()->GetNode()->GetComponentsInChildren<Obstacle>(true))
    if (o->GetNode()->Name() == "Barrel") barrel = o;
  ASSERT_NE(barrel, nullptr);
  ASSERT_TRUE(barrel->IsActive());
  auto* sniper =
      dynamic_cast<SniperWeapon*>(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue());
  // The barrel is the only thing shot at in this test, so both deaths below have to come from its
  // blast.
  ShootDownOn(sniper, barrel->GetNode()->Position());
  EXPECT_TRUE(barrel->IsDead());
  EXPECT_TRUE(barrel->IsFractured()) << "the whole barrel gives way to its staves";
  EXPECT_TRUE(rifle1->IsDead());
  EXPECT_TRUE(rifle2->IsDead());
  EXPECT_TRUE(rifle1->Skin()->IsInRagdoll()) << "thrown by the blast";
  // Exactly two: the riflemen count as kills, the destroyed barrel does not, and no other enemy
  // was caught.
  EXPECT_EQ(Asset<Data::IntScriptableData>("data/run.json#enemiesKilled")->Value(), 2);
}

TEST_F(Play, ARetryAfterALossInLevel1StartsWithFullLife) {
  StartOn(0);
  TapToPlay();
  Damageable* player = InMain<Damageable>();
  // InMain returns the first Damageable it meets in Main, so the name check makes sure it is the
  // player's and not that of some other object.
  ASSERT_TRUE(player && player->GetNode()->Name() == "Player");
  while (!player->IsDead()) player->Damage(1, player->GetNode()->Position(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return State() == GS::Lose; }, 10));
  auto* reload = InMain<UI::UIReloadGameButton>();
  ASSERT_TRUE(StepUntil([&] { return reload->GetNode()->ActiveInHierarchy(); }, 10));
  Tap(reload->GetNode());
  // Menu is part of the condition because the state is still Lose when the button is tapped; the
  // end of loading alone could be true before the reload has started.
  ASSERT_TRUE(
      StepUntil([&] { return State() == GS::Menu && Level::Current() && !LevelManager::Instance()->IsLoading(); }));
  TapToPlay();
  // The pointer fetched before the loss is still good: the player lives in Main, which stays
  // loaded while the level is replaced.
  EXPECT_EQ(player->Life(), player->MaxLife()) << "the try before does not carry over";
  player->Damage(1, player->GetNode()->Position(), nullptr);
  EXPECT_FALSE(player->IsDead()) << "the first bullet of the retry does not end it";
}

TEST_F(Play, AReplayOfLevel2AfterItWasFinishedOnceCanBeWonAgain) {
  {
    // The level's own replay, past its lesson (the tutorials are played in tests of their own).
    engine::SettingsStore store(dataDir / "settings.db");
    // The store is closed at the end of this block, before StartOn boots the game, so the flag is
    // already written when the game starts.
    store.SetInt("Level2_Tutorial", 1);
  }
  StartOn(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first play" : "replay");
    TapToPlay();
    for (Enemy* e : Enemies()) EXPECT_FALSE(e->IsDead()) << e->GetNode()->Name() << ": alive again";
    // The kill count belongs to a single run. If the first play's kills were still in it, the
    // second round would fail here.
    EXPECT_EQ(Asset<Data::IntScriptableData>("data/run.json#enemiesKilled")->Value(), 0);
    KillEveryEnemy();
    ASSERT_TRUE(StepUntil([&] { return State() == GS::Win; }, 10));
    if (round == 0) {
      // Back to Level 2 from the win screen, as the level list would.
      GameManager::Instance()->SetLevelCounter(1);
      // Reload takes no level, so the counter has to be set first; 1 stands for Level2.
      GameManager::Instance()->Reload();
      ASSERT_TRUE(StepUntil([&] { return State() == GS::Menu && !LevelManager::Instance()->IsLoading(); }));
      EXPECT_EQ(LevelManager::Instance()->CurrentLevelSceneName(), "Level2");
    }
  }
}

// --- faults found in combat and flow ---

TEST_F(Play, NextPressedByTwoFingersInOneFrameMovesOnByOneLevel) {
  StartOn(0);
  TapToPlay();
  GameManager::Instance()->Win();
  auto* next = InMain<UI::UIGoToNextLevelButton>();
  ASSERT_TRUE(StepUntil([&] { return next->GetNode()->ActiveInHierarchy(); }, 65 * 5));
  const engine::Vec2 at = OnScreen(next->GetNode());
  Input().InjectTouch(3, engine::TouchPhase::Began, at);
  // Both presses are injected before a single step, so they arrive in the same frame. The second
  // finger lands 20 pixels to the side, to touch the same button at another point.
  Input().InjectTouch(4, engine::TouchPhase::Began, at + engine::Vec2(20, 0));
  engine->Step(kDt);
  Input().InjectTouch(3, engine::TouchPhase::Ended, at);
  Input().InjectTouch(4, engine::TouchPhase::Ended, at + engine::Vec2(20, 0));
  engine->Step(kDt);
  next->GetComponent<engine::Button>()->Press();  // and a third press before the curtain closes
  ASSERT_TRUE(StepUntil([&] { return State() == GS::Menu && !LevelManager::Instance()->IsLoading(); }));
  // Three presses were made, yet the counter may go only from 0 to 1.
  EXPECT_EQ(Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->Value(), 1);
  EXPECT_EQ(LevelManager::Instance()->CurrentLevelSceneName(), "Level2");
}

TEST_F(Play, AReloadAskedInTheMenuLoadsTheLevelAndOpensTheCurtain) {
  StartOn(0);
  engine->StepFrames(100, kDt);                                                // the curtain is open
  // Nothing calls Reload here: the change of the counter is itself what makes the level manager
  // load Level3.
  Asset<Data::IntScriptableData>("data/bank.json#currentLevel")->SetValue(2);  // a reload, in the menu
  ASSERT_TRUE(StepUntil([&] {
    return LevelManager::Instance()->CurrentLevelSceneName() == "Level3" && !LevelManager::Instance()->IsLoading();
  }));
  auto* curtain = LevelTransition::Instance()->hideAnimation.Get();
  ASSERT_TRUE(StepUntil([&] { return curtain->NormalizedTime() == 0.f; }, 65 * 3))
      << "the curtain opens on the new level";
  TapToPlay();
}

TEST_F(Play, OneShortTapWithTheKnifeThrowsOneKnifeAndTheGrenadeStaysInItsHand) {
  StartOn(0);
  TapToPlay();
  Choose("Grenade");  // held once, then put away
  Choose("Knife");
  auto* knife =
      dynamic_cast<ThrowableWeapon*>(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue());
  ThrowableWeapon* grenade = nullptr;
  for (const auto& w : WeaponManager::Instance()->weapons)
    if (w->GetWeaponType()->Name() == "Grenade") grenade = dynamic_cast<ThrowableWeapon*>(w.Get());
  ASSERT_TRUE(knife && grenade);
  Enemy* target = nullptr;
  for (Enemy* e : Enemies())
    if (!target && e->IsActive()) target = e;
  ASSERT_NE(target, nullptr);
  WaitForBattle(target);
  int throws = 0;
  // A throw is noticed by a change of this time, so whatever happened before the tap is not
  // counted.
  float last = knife->LastThrowTime();
  // A short tap on the enemy's chest: a tenth of a second.
  const engine::Vec3 p =
      engine::Camera::Main()->WorldToScreenPoint(target->GetNode()->Position() + engine::Vec3(0, 1.1f, 0));
  Input().InjectTouch(5, engine::TouchPhase::Began, engine::Vec2(p));
  for (int i = 0; i < 6; ++i) {
    engine->Step(kDt);
    if (knife->LastThrowTime() != last) ++throws, last = knife->LastThrowTime();
  }
  Input().InjectTouch(5, engine::TouchPhase::Ended, engine::Vec2(p));
  // Watches for three more seconds, since a trigger left set would show itself as a second throw
  // only after the release.
  for (int i = 0; i < 65 * 3; ++i) {
    engine->Step(kDt);
    if (knife->LastThrowTime() != last) ++throws, last = knife->LastThrowTime();
  }
  EXPECT_EQ(throws, 1) << "the hands' throw trigger is cleared at the release";
  // An exact comparison is right here: the grenade was held but not thrown, so its time must still
  // be the starting zero.
  EXPECT_EQ(grenade->LastThrowTime(), 0.f) << "the put-away grenade hears nothing of the knife's throw";
  EXPECT_EQ(grenade->CurrentProjectile(), nullptr);
}

TEST_F(Play, AReleaseDuringAWeaponSwitchLeavesNoTargetSoSwitchingBackFiresNothing) {
  StartOn(0);
  TapToPlay();
  Choose("TapRifle");
  auto* rifle =
      dynamic_cast<RangedWeapon*>(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue());
  auto* controls = rifle->GetNode()->GetComponentInChildren<RifleControlsTap>(true);
  Enemy* target = nullptr;
  for (Enemy* e : Enemies())
    if (!target && e->IsActive()) target = e;
  WaitForBattle(target);
  const engine::Vec3 p =
      engine::Camera::Main()->WorldToScreenPoint(target->GetNode()->Position() + engine::Vec3(0, 1.1f, 0));
  Input().InjectTouch(6, engine::TouchPhase::Began, engine::Vec2(p));
  // Without a target held at this point, the empty target at the end would prove nothing.
  ASSERT_TRUE(StepUntil([&] { return controls->CurrentTarget() != nullptr; }, 20)) << "the finger holds the enemy";
  // Another finger picks the sniper; the first lifts while the rifle is put away.
  Choose("SniperRifle");
  Input().InjectTouch(6, engine::TouchPhase::Ended, engine::Vec2(p));
  engine->StepFrames(3, kDt);
  int shots = 0;
  auto* fired = Asset<WeaponScriptableEvent>("data/combat.json#onWeaponFire");
  // The callback receives the address of shots, which is declared before sub and so is destroyed
  // after it.
  auto sub = fired->SubscribeOnInvoked(Data::Callback<Weapon* const&>::Function(
      [](void* c, Weapon* const& w) {
        // The sniper is a ranged weapon too and has to be left out, so that only shots of the
        // rifle count.
        if (dynamic_cast<RangedWeapon*>(w) && !dynamic_cast<SniperWeapon*>(w)) ++*static_cast<int*>(c);
      },
      &shots));
  // The subscription is made before this switch, so a shot fired while the rifle is still coming
  // up is counted as well.
  Choose("TapRifle");
  engine->StepFrames(65, kDt);
  EXPECT_EQ(controls->CurrentTarget(), nullptr);
  EXPECT_EQ(shots, 0) << "no finger on the screen, no shot";
}

}  // namespace

namespace {

using namespace Game;

// The sword's template names its trails: swung across the view with the floating stick,
// the blade leaves a trail, and at rest it shows none.
TEST_F(Play, TheSwordSwungWithTheStickLeavesItsTrail) {
  StartOn(0);
  TapToPlay();
  Choose("Sword");
  auto* sword =
      dynamic_cast<SwordWeapon*>(Asset<WeaponScriptableData>("data/combat.json#currentWeapon")->WeaponValue());
  ASSERT_NE(sword, nullptr);
  ASSERT_EQ(sword->trails.size(), 2u);
  WaitForBattle(Enemies().front());  // the player stands at its first battle
  engine->StepFrames(30, kDt);
  for (const auto& t : sword->trails) EXPECT_FALSE(t->GetNode()->ActiveSelf()) << "at rest: no trail";
  const engine::Vec2 screen = engine::GetScreen(*engine).Size();
  engine::Vec2 at(screen.x * 0.5f, screen.y * 0.25f);
  Input().InjectTouch(6, engine::TouchPhase::Began, at);
  engine->Step(kDt);
  size_t most = 0;
  for (int i = 0; i < 30; ++i) {
    // The stick jumps from side to side every five frames: 160 pixels right for i = 0 to 4, 160
    // left for 5 to 9, three times over in the 30 frames.
    at.x = screen.x * 0.5f + (i % 10 < 5 ? 160.f : -160.f);
    Input().InjectTouch(6, engine::TouchPhase::Moved, at);
    engine->Step(kDt);
    // The longest trail over all frames is kept, because points may fade again before the loop
    // ends.
    for (const auto& t : sword->trails)
      if (t->GetNode()->ActiveInHierarchy()) most = std::max(most, size_t(t->PositionCount()));
  }
  Input().InjectTouch(6, engine::TouchPhase::Ended, at);
  // A trail needs two points to draw even one segment.
  EXPECT_GE(most, 2u) << "the swinging blade draws its trail";
}

}  // namespace
