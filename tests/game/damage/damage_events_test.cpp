// The dead zone kills a living damageable falling into it only while a game runs, once,
// invincible or not, and leaves the dead alone; re-raised damageable events reach a child.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/damage/damageable_events.h"
#include "game/damage/dead_zone.h"
#include "game/damage/give_currency_on_killed.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

// Drops damageables through a trigger box below the level and counts their kills. SetUp builds the
// zone, Faller makes a sphere with a rigidbody above it, and Step lets it fall; the zone has to be
// armed by OnGameEnter before it kills, and OnWinEnter disarms it again. The last test leaves the
// zone alone and checks that a component on a child node passes on its parent's hits and kill.
class DeadZoneTest : public gametest::DamageRig {
 protected:
  void SetUp() override {
    DamageRig::SetUp();
    engine::Node* n = level->CreateNode("DeadZone");
    // Kept inactive until the box is a trigger of its final size, so the zone does not start half
    // built.
    n->SetActive(false);
    n->SetPosition({0, -5, 0});
    auto* box = n->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {20, 1, 20};
    zone = n->AddComponent<DeadZone>();
    n->SetActive(true);
  }
  // A falling damageable with `kills` counting its kill notifications.
  Damageable* Faller(float x, int& kills) {
    Damageable* d = MakeDamageable(3, nullptr, false, "Faller");
    // MakeDamageable hands back an active node, so it is switched off again while the position,
    // collider and body are set.
    d->GetNode()->SetActive(false);
    d->GetNode()->SetPosition({x, 0, 0});
    d->GetNode()->AddComponent<engine::SphereCollider>()->radius = 0.3f;
    d->GetNode()->AddComponent<engine::Rigidbody>();
    d->GetNode()->SetActive(true);
    d->onKilled.AddListener([&kills] { ++kills; });
    return d;
  }
  DeadZone* zone = nullptr;
};

TEST_F(DeadZoneTest, ArmedOnlyWhileAGameRunsItKillsTheLivingOnceInvincibleOrNotAndLeavesTheDead) {
  int before = 0, during = 0, dead = 0;
  // The x values -4, 0 and 4 keep the three spheres apart.
  Damageable* early = Faller(-4, before);
  Step(90);
  EXPECT_FALSE(zone->IsArmed());
  EXPECT_EQ(before, 0) << "not before the game starts";
  zone->OnGameEnter();
  Damageable* living = Faller(0, during);
  living->SetIsInvincible(true);
  Damageable* corpse = Faller(4, dead);
  corpse->Kill();
  // The direct kill already counts once, so a total still at 1 after the fall shows the zone
  // skipped the corpse.
  ASSERT_EQ(dead, 1);
  Step(90);
  EXPECT_TRUE(living->IsDead());
  EXPECT_EQ(during, 1);
  EXPECT_EQ(dead, 1) << "a dead body is not killed again";
  EXPECT_FALSE(early->IsDead());
  zone->OnWinEnter();
  EXPECT_FALSE(zone->IsArmed());
}

TEST_F(DeadZoneTest, DamageableEventsOnAChildReRaiseTheHitAndTheKill) {
  Damageable* d = MakeDamageable(2, nullptr, false);
  engine::Node* child = d->GetNode()->CreateChild("Sound");
  auto* events = child->AddComponent<DamageableEvents>();
  int hits = 0, kills = 0;
  events->onDamaged.AddListener([&](const int32_t&) { ++hits; });
  events->onKilled.AddListener([&] { ++kills; });
  // Life goes 2, 1, 0: both hits raise onDamaged, the second also onKilled.
  d->Damage(1, {0, 0, 0}, Dealer(sniper));
  d->Damage(1, {0, 0, 0}, Dealer(sniper));
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(kills, 1);
}

}  // namespace
