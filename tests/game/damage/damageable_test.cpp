// Damageables: the weakness rule, resisted flags, the order of a killing hit's
// notifications, hits on the dead and the invincible, and the health's bounds.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;
using gametest::DamageRig;

// Records the notifications of one damageable, in order.
class Recorder : public engine::Component, public IDamageableEffect {
 public:
  // Not owned. It has to be set before the first notification, since both methods write through it
  // unchecked.
  std::vector<std::string>* lines = nullptr;
  void OnDamaged(IDamageable&) override { lines->push_back("effect damaged"); }
  void OnKilled(IDamageable&) override { lines->push_back("effect killed"); }
};

class DamageableTest : public DamageRig {};

TEST_F(DamageableTest, TheWeaknessRuleGivesFullDamageOnlyToTheWeaknessAndFloorsTheRest) {
  struct Case {
    const char* what;
    int32_t base;
    bool fromWeakness;
    int32_t dealt;
    bool resisted;
  };
  // Half of the base rounded down, but at least 1: 4 gives 2, 3 gives 1, 1 gives 0 and is raised
  // to 1. A hit counts as resisted when it deals less than its base, so a base of 1 or 0 is not,
  // although it came from the wrong weapon.
  const Case cases[] = {
      {"4 from another weapon halves", 4, false, 2, true},
      {"3 from another weapon floors to 1", 3, false, 1, true},
      {"1 from another weapon is raised to the floor, not resisted", 1, false, 1, false},
      {"0 from another weapon deals the floor", 0, false, 1, false},
      {"3 from the weakness is full", 3, true, 3, false},
      {"0 from the weakness is 0 and still recorded", 0, true, 0, false},
  };
  for (const Case& c : cases) {
    // A new target for each case, so the life starts at 100 and the last damage data belongs to
    // this hit.
    Damageable* d = MakeDamageable(100, sniper);
    d->Damage(c.base, {1, 2, 3}, Dealer(c.fromWeakness ? sniper : rifle));
    EXPECT_EQ(d->LastDamageData().Amount(), c.dealt) << c.what;
    EXPECT_EQ(d->LastDamageData().IsResisted(), c.resisted) << c.what;
    EXPECT_EQ(d->Life(), 100 - c.dealt) << c.what;
    EXPECT_EQ(d->LastDamageData().Position(), engine::Vec3(1, 2, 3)) << c.what;
  }
}

TEST_F(DamageableTest, HitsWithoutAWeaponOrWithoutAWeaknessAreNeverReduced) {
  // Four ways to escape the rule: no modifier, a modifier without a weakness, a source that is no
  // weapon, and no source. Halving would leave 45 instead of the expected 40.
  Damageable* noModifier = MakeDamageable(50, nullptr, false);
  Damageable* unsetWeakness = MakeDamageable(50, nullptr, true);
  Damageable* weak = MakeDamageable(50, sniper, true);
  auto* blast = level->CreateNode("Blast")->AddComponent<gametest::TestBlast>();
  noModifier->Damage(10, {}, Dealer(rifle));
  unsetWeakness->Damage(10, {}, Dealer(rifle));
  weak->Damage(10, {}, blast);
  Damageable* noSource = MakeDamageable(50, sniper, true);
  noSource->Damage(10, {}, nullptr);
  for (Damageable* d : {noModifier, unsetWeakness, weak, noSource}) {
    EXPECT_EQ(d->Life(), 40);
    EXPECT_FALSE(d->LastDamageData().IsResisted());
  }
}

TEST_F(DamageableTest, AKillingResistedHitNotifiesInTheFixedOrder) {
  std::vector<std::string> lines;
  engine::Node* n = level->CreateNode("Target");
  n->SetActive(false);
  // The amount keeps its default. The rifle's 3 is cut to 1 and still has to kill, so this test
  // depends on that default being no more than 1.
  auto* health = n->AddComponent<Health>();
  auto* d = n->AddComponent<Damageable>();
  d->health = health;
  n->AddComponent<DamageWeaknessModifier>()->weakness = sniper;
  // The child must exist before the node is activated, because the damageable collects its effects
  // then; the count below confirms it was found.
  n->CreateChild("Effect")->AddComponent<Recorder>()->lines = &lines;  // found at creation, below
  n->SetActive(true);
  ASSERT_EQ(d->EffectCount(), 1u);
  d->health.Get()->onChanged.AddListener([&](Health* const&) { lines.push_back("health changed"); });
  d->health.Get()->onDead.AddListener([&] { lines.push_back("health dead"); });
  d->onDamaged.AddListener([&](const int32_t& a) { lines.push_back("damaged " + std::to_string(a)); });
  d->onKilled.AddListener([&] { lines.push_back("killed"); });
  // The callback takes a plain function pointer and a context, so the lambda captures nothing and
  // gets the list back through the void pointer.
  inflicted->AddOnInvoked(Data::Callback<Damageable* const&>::Function(
      [](void* l, Damageable* const&) { static_cast<std::vector<std::string>*>(l)->push_back("inflicted"); }, &lines));
  resisted->AddOnInvoked(Data::Callback<Damageable* const&>::Function(
      [](void* l, Damageable* const&) { static_cast<std::vector<std::string>*>(l)->push_back("resisted"); }, &lines));

  d->Damage(3, {}, Dealer(rifle));
  // Health changes first, then the hit is told to effects, listeners and the global events, and
  // the kill comes last. An effect can therefore already see the new life when it hears of the
  // hit.
  EXPECT_EQ(lines, (std::vector<std::string>{"health changed", "health dead", "effect damaged", "damaged 1",
                                             "inflicted", "resisted", "effect killed", "killed"}));
  EXPECT_TRUE(d->IsDead());
  EXPECT_EQ(d->Life(), 0);

  lines.clear();
  // The weakness would deal the full 3, so an amount still at 1 shows that the data was not
  // overwritten.
  d->Damage(3, {}, Dealer(sniper));
  EXPECT_TRUE(lines.empty()) << "a dead damageable ignores hits";
  EXPECT_EQ(d->LastDamageData().Amount(), 1) << "and keeps its killing hit";
}

TEST_F(DamageableTest, InvincibleDamageablesIgnoreHitsAndOverkillStopsAtZero) {
  Damageable* d = MakeDamageable(5);
  d->SetIsInvincible(true);
  d->Damage(3, {}, nullptr);
  EXPECT_EQ(d->Life(), 5);
  d->ToggleInvincible();
  // 5 - 30 is held at 0 rather than going negative.
  d->Damage(30, {}, nullptr);
  EXPECT_EQ(d->Life(), 0);
  EXPECT_TRUE(d->IsDead());
}

TEST_F(DamageableTest, KillingDirectlyKeepsTheLastHitAndRaisesTheKill) {
  Damageable* d = MakeDamageable(5);
  // Leaves 3 of 5. The kill then takes the rest without recording a hit, which is why the last
  // amount stays 2.
  d->Damage(2, {}, nullptr);
  int kills = 0;
  d->onKilled.AddListener([&] { ++kills; });
  d->Kill();
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(d->Life(), 0);
  EXPECT_EQ(d->LastDamageData().Amount(), 2);
}

TEST_F(DamageableTest, HealthRefillsOnANewMaximumAndHasASafePercentage) {
  Damageable* d = MakeDamageable(10);
  Health* h = d->health.Get();
  int changes = 0;
  h->onChanged.AddListener([&](Health* const&) { ++changes; });
  d->Damage(4, {}, nullptr);
  EXPECT_FLOAT_EQ(h->Percentage(), 0.6f);
  changes = 0;
  // The life is 10 - 4 = 6 here, so a maximum of 6 neither refills nor notifies. The later 20
  // differs from it, so the life jumps to 20 with one notification.
  d->SetMaxLife(6);  // equals the current life: nothing else happens
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(d->Life(), 6);
  d->SetMaxLife(20);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(d->Life(), 20);
  // Written directly to reach a maximum of 0, where a plain division for the percentage would have
  // no valid result.
  h->amount = 0;
  EXPECT_EQ(h->Percentage(), 0.f);
  h->SetCurrent(-5);
  EXPECT_EQ(h->Current(), 0);
}

TEST_F(DamageableTest, ADamageableWithoutHealthIsReportedAndCannotBeHurt) {
  // Has to be listening before the component is added: the node is active, so the report comes out
  // during AddComponent.
  engine::log::Capture log;
  engine::Node* n = level->CreateNode("Broken");
  auto* d = n->AddComponent<Damageable>();
  EXPECT_TRUE(log.Contains("Damageable 'Broken': no health set (field 'health')"));
  d->Damage(3, {}, nullptr);  // no crash
  EXPECT_TRUE(d->IsDead());
}

}  // namespace
