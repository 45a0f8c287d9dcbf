// The weapon interface on the shipped button template: one button per offered weapon (none
// for a single one), the recommendation's cases (the threshold, hits on two enemies, an
// effective hit, a hit on something else, a kill, a switch), the buttons' locks, the reticle
// for each kind of weapon and the cross-hair's states.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/enemies/enemy.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/ui/ui_sniper_cross_hair.h"
#include "game/weapons/ui/ui_weapon_button.h"
#include "game/weapons/ui/ui_weapon_chooser.h"
#include "game/weapons/ui/ui_weapon_reticle.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;
using UI::UIWeaponButton;
using UI::UIWeaponChooser;

// The tests, the chooser and its buttons share one current-weapon asset: a test or a click sets
// it, and hints and locks follow. BuildWeapons has to run before BuildChooser, because the chooser
// makes its buttons when it is enabled, from the weapons offered at that moment. Hits and kills
// are passed to the chooser by direct calls.
class WeaponUi : public gametest::DamageRig {
 protected:
  void SetUp() override {
    DamageRig::SetUp();
    for (const char* name : {"SniperRifle", "TapRifle", "Knife"}) {
      // The order is relied on throughout: types[0] is the sniper, types[1] the rifle and types[2]
      // the knife.
      types.push_back(db.Load<WeaponType>(std::string("data/weapons.json#") + name));
      ASSERT_NE(types.back(), nullptr) << name;
    }
    // The source hands out the address of `offered`, so a test can change the list later without
    // setting the source again.
    WeaponManager::SetReferenceTypesSource([this] { return &offered; });
    current = db.Load<WeaponScriptableData>("data/combat.json#currentWeapon");
    switching = db.Load<Data::BoolScriptableData>("data/combat.json#isSwitchingWeapon");
    // Set by hand so that the tests do not depend on the value stored in the content.
    switching->SetValue(false);
  }
  // The source is static and its lambda holds this fixture's pointer, so it must be cleared before
  // the fixture is destroyed.
  void TearDown() override { WeaponManager::SetReferenceTypesSource(nullptr); }

  // The manager with a sniper, a tap rifle and a knife; `count` of them offered.
  void BuildWeapons(size_t count = 3) {
    // `count` may be at most 3, the size of `types`; more would run past its end. All three
    // weapons are built in any case, and only the offered list gets shorter.
    offered.assign(types.begin(), types.begin() + count);
    engine::Node* n = level->CreateNode("Weapons");
    n->SetActive(false);
    auto* manager = n->AddComponent<WeaponManager>();
    manager->currentWeapon = current;
    sniper = n->CreateChild("Sniper")->AddComponent<SniperWeapon>();
    sniper->weaponType = types[0];
    rifle = n->CreateChild("Rifle")->AddComponent<RangedWeapon>();
    rifle->weaponType = types[1];
    knife = n->CreateChild("Knife")->AddComponent<ThrowableWeapon>();
    knife->weaponType = types[2];
    manager->weapons = {engine::Handle<Weapon>(sniper), engine::Handle<Weapon>(rifle), engine::Handle<Weapon>(knife)};
    n->SetActive(true);
    // The tests start with the sniper in hand, so its button is the locked one and hits as
    // types[0] match the held weapon.
    current->SetWeapon(sniper);
  }
  UIWeaponChooser* BuildChooser() {
    engine::Node* n = level->CreateNode("WeaponChooser");
    // Enabling builds the buttons, so the template and their root have to be in place before the
    // node is switched on.
    n->SetActive(false);
    chooser = n->AddComponent<UIWeaponChooser>();
    chooser->currentWeapon = current;
    chooser->buttonTemplate = db.LoadTemplate("templates/ui/WeaponButton.template.json");
    chooser->buttonsRoot = n->CreateChild("Buttons");
    n->SetActive(true);
    return chooser;
  }
  Enemy* MakeEnemy(WeaponType* weakness) {
    engine::Node* n = level->CreateNode("Enemy");
    n->SetActive(false);
    n->SetTag("Enemy");
    auto* health = n->AddComponent<Health>();
    // Far more than the hits of 2 in these tests can use up, so nobody dies by accident. A kill is
    // reported by calling OnEnemyKilled.
    health->amount = 100;
    n->AddComponent<Damageable>()->health = health;
    auto* w = n->AddComponent<DamageWeaknessModifier>();
    // May be null: such an enemy resists no weapon type.
    w->weakness = weakness;
    w->resistFactor = 0.5f;
    auto* e = n->AddComponent<Enemy>();
    e->weakness = w;
    n->SetActive(true);
    return e;
  }
  // A hit as the damage system reports it: inflicted, then resisted when it was.
  void Hit(Damageable* d, const WeaponType* as) {
    // The damage has to be dealt first, because LastDamageData then tells whether this hit was
    // resisted. An effective hit reaches the chooser through OnDamageInflicted alone.
    d->Damage(2, {0, 1, 0}, Dealer(as));
    chooser->OnDamageInflicted(d);
    if (d->LastDamageData().IsResisted()) chooser->OnResistDamage(d);
  }
  // The names come in button order, and comparing the whole list also catches a second hint shown
  // by mistake.
  std::vector<std::string> Hints() {
    std::vector<std::string> out;
    for (UIWeaponButton* b : chooser->Buttons())
      if (b->IsShowingHint()) out.push_back(b->GetWeapon()->GetWeaponType()->Name());
    return out;
  }

  engine::AssetDatabase db{engine::AssetDatabase::ContentRootFromEnvironment()};
  std::vector<WeaponType*> types, offered;
  WeaponScriptableData* current = nullptr;
  Data::BoolScriptableData* switching = nullptr;
  // These pointers are null until BuildWeapons or BuildChooser has run; Hit and Hints use
  // `chooser` without checking it.
  SniperWeapon* sniper = nullptr;
  RangedWeapon* rifle = nullptr;
  ThrowableWeapon* knife = nullptr;
  UIWeaponChooser* chooser = nullptr;
};

TEST_F(WeaponUi, TheChooserBuildsANamedButtonPerOfferedWeaponAndNoneForASingleOne) {
  BuildWeapons(1);
  BuildChooser();
  EXPECT_TRUE(chooser->Buttons().empty());
  // The longer list alone changes nothing on screen. The chooser reads it when it is switched off
  // and on again.
  offered = types;
  chooser->GetNode()->SetActive(false);
  chooser->GetNode()->SetActive(true);  // enabling rebuilds
  ASSERT_EQ(chooser->Buttons().size(), 3u);
  EXPECT_EQ(chooser->Buttons()[1]->GetNode()->Name(), "WeaponButton_TapRifle");
  EXPECT_EQ(chooser->Buttons()[1]->icon->sprite, types[1]->Icon()) << "the type's icon";
  chooser->GetNode()->SetActive(false);
  chooser->GetNode()->SetActive(true);
  // The children are counted after a frame has passed. A rebuild that kept the old buttons would
  // leave 6 here instead of 3.
  Step();
  EXPECT_EQ(chooser->buttonsRoot->Children().size(), 3u) << "the old buttons are gone";
}

TEST_F(WeaponUi, TheRecommendationFollowsResistedHitsAndClearsOnTheWaysItShould) {
  BuildWeapons();
  BuildChooser();
  // Each enemy is weak to a different type, so the hinted name tells which enemy the chooser went
  // by. Hits as the sniper are resisted by the first two.
  Enemy* rifleWeak = MakeEnemy(types[1]);
  Enemy* knifeWeak = MakeEnemy(types[2]);
  Enemy* noWeakness = MakeEnemy(nullptr);
  Damageable* crate = MakeDamageable(10, nullptr, false, "Crate");

  Hit(rifleWeak->GetDamageable(), types[0]);
  EXPECT_TRUE(Hints().empty()) << "one resisted hit shows nothing";
  Hit(rifleWeak->GetDamageable(), types[0]);
  EXPECT_EQ(Hints(), std::vector<std::string>{"TapRifle"}) << "the second does";
  EXPECT_EQ(chooser->EnemyResist(), rifleWeak);

  Hit(crate, types[0]);
  EXPECT_TRUE(Hints().empty()) << "a hit on something else clears it";
  EXPECT_EQ(chooser->HitsWithResist(), 0);

  Hit(rifleWeak->GetDamageable(), types[0]);
  // The crate set the count back to 0. The hit on the first enemy makes it 1 and this one 2, which
  // reaches the threshold with the knife-weak enemy as the latest.
  Hit(knifeWeak->GetDamageable(), types[0]);
  EXPECT_EQ(Hints(), std::vector<std::string>{"Knife"}) << "the count is not per enemy: the last one's weakness";

  // This hit is not resisted, but it does not count as effective either: clearing takes a hit with
  // the type the enemy is weak to, as further down.
  Hit(noWeakness->GetDamageable(), types[0]);
  EXPECT_EQ(Hints(), std::vector<std::string>{"Knife"}) << "an enemy without a weakness resists nothing: no change";

  // The killed enemy may be null. The call clears the hint, so the next case has to earn its own
  // with two hits.
  chooser->OnEnemyKilled(nullptr);
  Hit(knifeWeak->GetDamageable(), types[0]);
  Hit(knifeWeak->GetDamageable(), types[0]);
  ASSERT_EQ(Hints(), std::vector<std::string>{"Knife"});
  current->SetWeapon(rifle);
  EXPECT_EQ(Hints(), std::vector<std::string>{"Knife"}) << "switching to another weapon leaves it";
  current->SetWeapon(knife);
  EXPECT_TRUE(Hints().empty()) << "switching to the recommended one hides it";

  // Back to the sniper, since a hint for the rifle is hidden while the rifle is held.
  current->SetWeapon(sniper);
  Hit(rifleWeak->GetDamageable(), types[0]);
  Hit(rifleWeak->GetDamageable(), types[0]);
  ASSERT_EQ(Hints(), std::vector<std::string>{"TapRifle"});
  current->SetWeapon(rifle);  // hides it...
  Hit(rifleWeak->GetDamageable(), types[0]);
  Hit(rifleWeak->GetDamageable(), types[0]);
  // Hit takes the type from its argument, not from the held weapon. Two resisted hits go first so
  // that this effective one has a count to clear.
  Hit(rifleWeak->GetDamageable(), types[1]);
  EXPECT_TRUE(Hints().empty()) << "an effective hit clears it";
  EXPECT_EQ(chooser->HitsWithResist(), 0);

  Hit(knifeWeak->GetDamageable(), types[0]);
  Hit(knifeWeak->GetDamageable(), types[0]);
  chooser->OnEnemyKilled(knifeWeak);
  EXPECT_TRUE(Hints().empty()) << "any kill clears it";
  // The chooser also lets go of the enemy, so it keeps no pointer to one that has been killed.
  EXPECT_EQ(chooser->EnemyResist(), nullptr);
}

TEST_F(WeaponUi, AButtonIsLockedForItsOwnWeaponDuringASwitchAndWhileForcedOffAndAClickSelects) {
  BuildWeapons();
  BuildChooser();
  // Buttons are looked up by the name of the weapon type, not by that of the weapon's node.
  UIWeaponButton* sniperButton = chooser->ButtonFor("SniperRifle");
  UIWeaponButton* rifleButton = chooser->ButtonFor("TapRifle");
  ASSERT_TRUE(sniperButton && rifleButton);
  EXPECT_FALSE(sniperButton->GetButton()->interactable) << "the current weapon's own";
  EXPECT_TRUE(rifleButton->GetButton()->interactable);
  switching->SetValue(true);
  for (UIWeaponButton* b : chooser->Buttons()) EXPECT_FALSE(b->GetButton()->interactable) << "none during a switch";
  switching->SetValue(false);
  // The switch has ended and the sniper is in hand, so the forced lock is the only thing holding
  // this button.
  rifleButton->SetForceDisable(true);
  EXPECT_FALSE(rifleButton->GetButton()->interactable) << "held by a tutorial";
  // Pressing a locked button selects nothing: the sniper stays the current weapon.
  rifleButton->GetButton()->Press();
  EXPECT_EQ(current->WeaponValue(), sniper);
  rifleButton->SetForceDisable(false);
  rifleButton->GetButton()->Press();
  EXPECT_EQ(current->WeaponValue(), rifle);
  // The click set the current weapon, and the two locks changed places at once, without a frame in
  // between.
  EXPECT_FALSE(rifleButton->GetButton()->interactable);
  EXPECT_TRUE(sniperButton->GetButton()->interactable);
}

TEST_F(WeaponUi, TheReticleShowsARangedWeaponsSpriteAndHidesForTheRest) {
  BuildWeapons();
  engine::Node* n = level->CreateNode("Reticle");
  auto* image = n->AddComponent<engine::Image>();
  auto* reticle = n->AddComponent<UI::UIWeaponReticle>();
  reticle->reticle = image;
  auto* sprite = db.Load<engine::Sprite>("data/weaponUi.json#Reticle");
  rifle->reticleSprite = sprite;
  reticle->OnWeaponChanged(rifle);
  EXPECT_TRUE(image->Enabled());
  EXPECT_EQ(image->sprite, sprite);
  // BuildWeapons gives the sniper no reticle sprite, so being a ranged weapon is not enough to
  // show one.
  reticle->OnWeaponChanged(sniper);
  EXPECT_FALSE(image->Enabled()) << "a ranged weapon without a reticle sprite";
  // The reticle is shown again first; otherwise it would still be hidden from the sniper and the
  // knife would prove nothing.
  reticle->OnWeaponChanged(rifle);
  reticle->OnWeaponChanged(knife);
  EXPECT_FALSE(image->Enabled()) << "a throwable";
  reticle->OnWeaponChanged(nullptr);
  EXPECT_FALSE(image->Enabled());
}

TEST_F(WeaponUi, TheCrossHairShowsAndHidesWithTheSniperAndHidesAtOnceForAnotherWeapon) {
  BuildWeapons();
  engine::Node* n = level->CreateNode("CrossHair");
  n->SetActive(false);
  auto* animator = n->AddComponent<engine::Animator>();
  animator->controller = db.Load<engine::AnimatorController>("animation/ui/CrossHair.controller.json");
  auto* crossHair = n->AddComponent<UI::UISniperCrossHair>();
  crossHair->animator = animator;
  crossHair->currentWeapon = current;
  n->SetActive(true);
  // One frame lets the animator enter its starting state before it is read.
  Step();
  auto state = [&] { return *animator->GetCurrentAnimatorStateInfo(0).name; };
  EXPECT_EQ(state(), "CrossHair_Hidden");
  crossHair->OnSniping(true);
  // Three frames leave the show animation partly played. The two assertions below make sure of it,
  // because at 0 or 1 the mirrored point would be an end of the clip.
  Step(3);
  EXPECT_EQ(state(), "Show");
  const float shown = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  ASSERT_GT(shown, 0.f);
  ASSERT_LT(shown, 1.f);
  crossHair->OnSniping(false);
  EXPECT_EQ(state(), "Hide");
  // Shown up to 0.2, for example, the hide animation starts at 0.8, so the cross-hair turns back
  // from where it is instead of jumping. No frame runs between the call and this reading.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f - shown, 1e-4f) << "from the mirrored point";
  current->SetWeapon(rifle);
  crossHair->OnSniping(true);
  EXPECT_EQ(state(), "CrossHair_Hidden") << "not the sniper: hidden whatever the sniping";
}

}  // namespace
