// The weapon manager: the offered weapons in the game's order, the first made
// current after a level load (a change even when it was current), exactly the
// current weapon shown, a blade hiding the hands, and controls switched together.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"
#include "game/weapons/weapon_manager.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Game;

// Its close combat kind is what makes the manager hide the hands, and it counts Initialize calls
// so that a level load can be checked.
class TestBlade : public Weapon {
 public:
  int initialized = 0;
  WeaponKind Kind() const override { return WeaponKind::CloseCombat; }
  void Initialize() override { ++initialized; }
};

// Keeps the last flag written to it. It starts as true, so a test has to see it turn false before
// a later true proves anything.
class TestControls : public engine::Component, public IWeaponControls {
 public:
  bool can = true;
  bool CanBeControlled() const override { return can; }
  void SetCanBeControlled(bool c) override { can = c; }
};

class WeaponManagerTest : public gametest::GameTest {
 protected:
  engine::Scene* main = engine->Scenes().CreateScene("Main");
  WeaponType* knife = MakeAsset<WeaponType>("Knife");
  WeaponType* rifle = MakeAsset<WeaponType>("Rifle");
  WeaponType* sniper = MakeAsset<WeaponType>("Sniper");
  WeaponScriptableData* current = MakeAsset<WeaponScriptableData>("currentWeapon");
  std::vector<WeaponType*> reference;
  WeaponManager* manager = nullptr;
  engine::MeshRenderer* hands = nullptr;
  Weapon *knifeWeapon = nullptr, *rifleWeapon = nullptr, *sniperWeapon = nullptr;

  void SetUp() override {
    // The source is static and its lambda captures this fixture, so TearDown must replace it
    // before the fixture is gone. It returns the address of the list, which lets a test change the
    // list later without setting the source again.
    WeaponManager::SetReferenceTypesSource([this] { return &reference; });
    engine::Node* n = main->CreateNode("Player");
    n->SetActive(false);
    manager = n->AddComponent<WeaponManager>();
    manager->currentWeapon = current;
    hands = n->CreateChild("Hands")->AddComponent<engine::MeshRenderer>();
    manager->handRenderers.emplace_back(hands);
    // Mounted in the reverse of the first order test's list, so a manager that kept its own order
    // would fail there.
    sniperWeapon = Mount<RangedWeapon>(n, sniper);
    knifeWeapon = Mount<TestBlade>(n, knife);
    rifleWeapon = Mount<RangedWeapon>(n, rifle);
    n->SetActive(true);
  }
  void TearDown() override { WeaponManager::SetReferenceTypesSource({}); }

  // Puts the controls on a child of the weapon's node, so they become inactive together with the
  // weapon.
  template <class W>
  Weapon* Mount(engine::Node* player, WeaponType* type) {
    auto* w = player->CreateChild(type->Name())->AddComponent<W>();
    w->weaponType = type;
    w->GetNode()->CreateChild("Controls")->template AddComponent<TestControls>();
    manager->weapons.emplace_back(w);
    return w;
  }
};

// A type listed twice is offered once, a mounted weapon missing from the list is left out, and an
// empty list offers nothing. Nobody tells the manager that the list has changed, so Weapons() must
// consult it on each call.
TEST_F(WeaponManagerTest, TheLevelsListDecidesWhichWeaponsAndInWhichOrder) {
  struct Case {
    std::vector<WeaponType*> reference;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {{rifle, knife, sniper}, {"Rifle", "Knife", "Sniper"}},
      {{knife, rifle}, {"Knife", "Rifle"}},
      {{knife, knife}, {"Knife"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    reference = c.reference;
    std::vector<std::string> names;
    for (Weapon* w : manager->Weapons()) names.push_back(w->GetNode()->Name());
    EXPECT_EQ(names, c.offered);
  }
}

TEST_F(WeaponManagerTest, ALoadedLevelInitialisesTheOfferedWeaponsAndEquipsTheFirst) {
  reference = {knife, rifle};
  std::vector<Weapon*> changes;
  current->AddOnValueChange(Data::Callback<const engine::Handle<Weapon>&>::Function(
      [](void* c, const engine::Handle<Weapon>& w) { static_cast<std::vector<Weapon*>*>(c)->push_back(w.Get()); },
      &changes));
  manager->OnLevelLoaded();
  EXPECT_EQ(current->WeaponValue(), knifeWeapon);
  EXPECT_EQ(static_cast<TestBlade*>(knifeWeapon)->initialized, 1);
  EXPECT_TRUE(knifeWeapon->GetNode()->ActiveSelf());
  EXPECT_FALSE(sniperWeapon->GetNode()->ActiveSelf());
  EXPECT_FALSE(hands->Enabled()) << "a blade hides the hands";

  changes.clear();
  manager->OnLevelLoaded();
  // The value passes through null on its way back to the knife, so listeners hear of a change
  // although the same weapon ends up current.
  EXPECT_EQ(changes, (std::vector<Weapon*>{nullptr, knifeWeapon})) << "already current, still a change";

  // No frame runs between setting the weapon and the checks: the manager reacts within the call.
  // With no weapon at all the hands are shown too.
  current->SetWeapon(rifleWeapon);
  EXPECT_TRUE(hands->Enabled());
  EXPECT_FALSE(knifeWeapon->GetNode()->ActiveSelf());
  current->SetWeapon(nullptr);
  EXPECT_TRUE(hands->Enabled());
}

// With an empty list the load neither equips anything nor resets the value to null.
TEST_F(WeaponManagerTest, NoOfferedWeaponLeavesTheCurrentWeaponAlone) {
  reference = {};
  current->SetWeapon(sniperWeapon);
  manager->OnLevelLoaded();
  EXPECT_EQ(current->WeaponValue(), sniperWeapon);
}

// Controls() must include those under inactive weapons, hence three with only the rifle shown. The
// manager has no canControlWeapons here, so the end of the switch writes true over the level's
// false.
TEST_F(WeaponManagerTest, SwitchingAndTheLevelsFlagWriteEveryControlTheLaterWins) {
  current->SetWeapon(rifleWeapon);  // the others' controls are now inactive
  manager->OnIsSwitchingWeapon(true);
  for (IWeaponControls* c : manager->Controls()) EXPECT_FALSE(c->CanBeControlled());
  EXPECT_EQ(manager->Controls().size(), 3u);
  manager->OnCanControlWeaponsChanged(false);
  manager->OnIsSwitchingWeapon(false);
  for (IWeaponControls* c : manager->Controls()) EXPECT_TRUE(c->CanBeControlled());
}

// With canControlWeapons set, the end of a switch copies its value instead of writing true.
// Starting the switch first turns the controls off, so the allowed case shows control being given
// back and not merely left on.
TEST_F(WeaponManagerTest, AFinishedSwitchGivesControlBackOnlyWhereTheLevelAllowsIt) {
  auto* canControl = MakeAsset<Data::BoolScriptableData>("canControlWeapons");
  manager->canControlWeapons = canControl;
  current->SetWeapon(sniperWeapon);
  for (bool allowed : {false, true}) {
    canControl->SetValue(allowed);
    manager->OnIsSwitchingWeapon(true);
    manager->OnIsSwitchingWeapon(false);
    for (IWeaponControls* c : manager->Controls()) EXPECT_EQ(c->CanBeControlled(), allowed) << "allowed " << allowed;
  }
}

}  // namespace
