// Damage effects: each answers to its own source kind only (a table over the four
// families and a source of none), the sniper's flinch only when not resisted and its
// push in the enemy's own axes, a projectile without an entry pushing by its velocity,
// the blade's push against the contact normal, and the explosion's push with its
// unclamped distance factor.
#include <gtest/gtest.h>

#include "game/damage/effects/damage_effects.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

// Checks which damage effect answers a hit and what push it gives. Fake enemies and obstacles
// count and keep the calls the effects make on them, and small sources each implement one damage
// interface. The fixtures put the effects of all four families on one node, so a single Damage
// call reaches every one of them and the fake's counters show how many answered. The sources are
// also weapon dealers: their type decides whether the weakness rule cuts the hit, so it is set
// before the first hit.
class FakeEnemy : public engine::Component, public IEnemyEffectTarget {
 public:
  int hits = 0, ragdolls = 0;
  engine::Vec3 impulse{0};
  engine::Node* EffectTargetNode() const override { return GetNode(); }
  void ActivateRagdoll(engine::Vec3, engine::Vec3 i) override {
    ++ragdolls;
    impulse = i;
  }
  void TriggerHit() override { ++hits; }
};

// Sources of each family, as a weapon of `type` (so the weakness rule can resist them).
struct SniperSource : gametest::TestDealer, ISniperDamageSource {};
struct ProjectileSource : gametest::TestDealer, IProjectileDamageSource {
  // The tag selects an entry of the effect under test. "Knife" has none on the enemy target, which
  // then falls back to the velocity, but it has one on the obstacle.
  std::string tag = "Knife";
  engine::Vec3 velocity{0, 0, 10};
  const std::string& ProjectileTag() const override { return tag; }
  engine::Vec3 ProjectileVelocity() const override { return velocity; }
};
struct BladeSource : gametest::TestDealer, ICloseCombatDamageSource {
  bool LastDamageContact(engine::Vec3& p, engine::Vec3& n) const override {
    // A fixed contact with the normal along +z, so a push against it must point to -z.
    p = {0, 1, 0};
    n = {0, 0, 1};
    return true;
  }
};
struct BlastSource : gametest::TestDealer, IExplosionDamageSource {
  float ExplosionRadius() const override { return 2.5f; }
  // The blast's centre is its node. Source places that at the origin by default, where the targets
  // stand too, so there is no sideways direction and the push goes straight up.
  engine::Vec3 ExplosionNodePosition() const override { return GetNode()->Position(); }
};

class DamageEffectsTest : public gametest::DamageRig {
 protected:
  // An enemy-like target with life 3, weak to the sniper, carrying all four enemy effects.
  Damageable* MakeTarget(FakeEnemy*& fake, engine::Quat facing = engine::Quat(1, 0, 0, 0)) {
    engine::Node* n = level->CreateNode("Enemy");
    n->SetActive(false);
    n->SetRotation(facing);
    auto* health = n->AddComponent<Health>();
    // A life of 3 survives the tables' first hit of 1 and dies from the following 5.
    health->amount = 3;
    auto* d = n->AddComponent<Damageable>();
    d->health = health;
    n->AddComponent<DamageWeaknessModifier>()->weakness = sniper;
    fake = n->AddComponent<FakeEnemy>();
    n->AddComponent<SniperEffectOnEnemy>()->ragdollImpulse = {0, 1, -5};
    // The entry reads: tag, impulse, whether to flinch. With the flag off, a "Bullet" hit must not
    // trigger one.
    n->AddComponent<ProjectileEffectOnEnemy>()->projectileEffects = {{"Bullet", {0, 0, -2}, false}};
    n->AddComponent<CloseCombatEffectOnEnemy>();
    n->AddComponent<ExplosionDamageOnEnemy>();
    n->SetActive(true);
    return d;
  }
  // S has to have the dealer's type field. It is filled after the component is added, which is
  // early enough because it is read when a hit lands.
  template <class S>
  S* Source(const DamageType* type, engine::Vec3 at = engine::Vec3(0)) {
    engine::Node* n = level->CreateNode("Source");
    n->SetPosition(at);
    auto* s = n->AddComponent<S>();
    s->type = type;
    return s;
  }
};

TEST_F(DamageEffectsTest, EachFamilyAnswersOnlyToItsOwnSourceAndASourceOfNoneMovesNobody) {
  struct Case {
    const char* family;
    // A factory rather than a ready source, so the source's node is created when its case runs.
    std::function<engine::Object*()> source;
    engine::Vec3 killImpulse;
    // One flinch from the hit that does not kill, unless the case says otherwise; the projectile
    // without an entry sets 0.
    int flinches = 1;
  };
  // Every source hits as the sniper type, so nothing is resisted.
  std::vector<Case> cases = {
      {"sniper", [this] { return Source<SniperSource>(sniper); }, {0, 1, -5}},
      {"projectile, no entry: its velocity", [this] { return Source<ProjectileSource>(sniper); }, {0, 0, 10}, 0},
      {"blade: against the normal", [this] { return Source<BladeSource>(sniper); }, {0, 0, -5}},
      {"explosion at the target's node: straight up", [this] { return Source<BlastSource>(sniper); }, {0, 16, 0}},
  };
  // Each case hits twice: 1 damage leaves life 2 and may flinch, then 5 kills and must start
  // exactly one ragdoll, although all four effects hear of both hits.
  for (const Case& c : cases) {
    FakeEnemy* fake = nullptr;
    Damageable* d = MakeTarget(fake);
    engine::Object* source = c.source();
    d->Damage(1, {0, 1, 0}, source);
    EXPECT_EQ(fake->hits, c.flinches) << c.family << " (a projectile without an entry does not flinch)";
    EXPECT_EQ(fake->ragdolls, 0) << c.family;
    d->Damage(5, {0, 1, 0}, source);
    EXPECT_EQ(fake->ragdolls, 1) << c.family << ": one effect answers, not four";
    EXPECT_NEAR(glm::length(fake->impulse - c.killImpulse), 0.f, 1e-4f) << c.family;
  }
  FakeEnemy* fake = nullptr;
  Damageable* d = MakeTarget(fake);
  d->Damage(5, {0, 1, 0}, nullptr);
  EXPECT_EQ(fake->hits + fake->ragdolls, 0) << "a hit without a source";
  d = MakeTarget(fake);
  // This dealer is a weapon of the weakness type, so the hit kills at full damage, yet it
  // implements none of the four interfaces and no effect moves the enemy.
  d->Damage(5, {0, 1, 0}, Dealer(sniper));
  EXPECT_EQ(fake->hits + fake->ragdolls, 0) << "a source of no family";
}

TEST_F(DamageEffectsTest, AResistedSniperShotDoesNotFlinchAndTheKillPushesAlongTheEnemysOwnAxes) {
  FakeEnemy* fake = nullptr;
  // Turned half round: its backwards (-z) is world +z.
  Damageable* d = MakeTarget(fake, engine::EulerDegrees({0, 180, 0}));
  auto* resistedShot = Source<SniperSource>(rifle);
  // The rifle's 2 is halved to 1, leaving life 2, which the sniper's full 2 below takes to 0.
  d->Damage(2, {0, 1, 0}, resistedShot);
  ASSERT_TRUE(d->LastDamageData().IsResisted());
  EXPECT_EQ(fake->hits, 0);
  d->Damage(2, {0, 1, 0}, Source<SniperSource>(sniper));
  ASSERT_EQ(fake->ragdolls, 1);
  // The impulse (0, 1, -5) turned half round about y becomes (0, 1, 5): the height stays and the
  // depth changes sign.
  EXPECT_NEAR(fake->impulse.z, 5.f, 1e-4f);
  EXPECT_NEAR(fake->impulse.y, 1.f, 1e-4f);
}

TEST_F(DamageEffectsTest, AProjectileWithAnEntryUsesItsImpulseAndItsFlinchFlag) {
  FakeEnemy* fake = nullptr;
  Damageable* d = MakeTarget(fake);
  auto* bullet = Source<ProjectileSource>(sniper);
  bullet->tag = "Bullet";
  d->Damage(1, {0, 1, 0}, bullet);
  EXPECT_EQ(fake->hits, 0) << "the entry's triggerHit is false";
  d->Damage(5, {0, 1, 0}, bullet);
  // The entry's impulse replaces the projectile's own velocity, which would have given (0, 0, 10).
  EXPECT_NEAR(glm::length(fake->impulse - engine::Vec3(0, 0, -2)), 0.f, 1e-4f);
}

TEST(ExplosionImpulse, HalfTheRadiusHalvesItPastTheRadiusItPullsAndNoRadiusGivesTheFullPush) {
  using DamageEffects::ExplosionImpulse;
  // 1.25 of a radius of 2.5 gives a factor of 1 - 0.5 = 0.5, so the push is 0.5 * 8 * (1, 2, 0) =
  // (4, 8, 0).
  engine::Vec3 half = ExplosionImpulse({1.25f, 0, 0}, {0, 0, 0}, 2.5f, 8, 2);
  EXPECT_NEAR(glm::length(half - 0.5f * 8.f * engine::Vec3(1, 2, 0)), 0.f, 1e-4f);
  // 1 - 5 / 2.5 = -1. The factor is not clamped at 0, so callers have to expect a reversed push
  // beyond the radius.
  engine::Vec3 far = ExplosionImpulse({5, 0, 0}, {0, 0, 0}, 2.5f, 8, 2);
  EXPECT_LT(far.x, 0.f) << "a factor of -1 turns the push towards the explosion";
  // A radius of 0 cannot be divided by; the factor is then 1 and the push is the full (8, 16, 0).
  engine::Vec3 none = ExplosionImpulse({1, 0, 0}, {0, 0, 0}, 0.f, 8, 2);
  EXPECT_NEAR(glm::length(none - 8.f * engine::Vec3(1, 2, 0)), 0.f, 1e-4f);
}

}  // namespace

namespace {

// The measured velocity of a killing projectile is a world vector: a turned enemy is pushed
// along the flight, not along the flight turned by the enemy's own rotation (which would
// throw a body shot from the side back across the shot). A chosen departure, pinned here.
TEST_F(DamageEffectsTest, AProjectileWithoutAnEntryPushesATurnedEnemyAlongItsFlightInWorldAxes) {
  FakeEnemy* fake = nullptr;
  Damageable* d = MakeTarget(fake, engine::EulerDegrees({0, 90, 0}));
  auto* knife = Source<ProjectileSource>(sniper);
  knife->tag = "Untagged";
  d->Damage(5, {0, 1, 0}, knife);
  ASSERT_EQ(fake->ragdolls, 1);
  // Turning the flight by the enemy's 90 degrees would give a push along x instead.
  EXPECT_NEAR(glm::length(fake->impulse - engine::Vec3(0, 0, 10)), 0.f, 1e-4f);
}

class FakeObstacle : public engine::Component, public IObstacleEffectTarget {
 public:
  int fractures = 0;
  engine::Vec3 point{0}, impulse{0};
  engine::Node* EffectTargetNode() const override { return GetNode(); }
  void Fracture(engine::Vec3 p, engine::Vec3 i) override {
    ++fractures;
    point = p;
    impulse = i;
  }
};

// Derives from the enemy fixture to reuse Source and the damage rig; the enemy tests are not run
// again for it.
class ObstacleEffectsTest : public DamageEffectsTest {
 protected:
  // An obstacle with life 2 carrying all four obstacle effects; turned a quarter round.
  Damageable* MakeObstacle(FakeObstacle*& fake) {
    engine::Node* n = level->CreateNode("Crate");
    n->SetActive(false);
    // The quarter turn tells local from world axes: the knife entry's (0, 0, 2) arrives as (2, 0,
    // 0), while the sniper's (0, 0, 3) stays as it is.
    n->SetRotation(engine::EulerDegrees({0, 90, 0}));
    auto* health = n->AddComponent<Health>();
    // Two hits of 1 kill. There is no weakness modifier on the node, so the source's type does not
    // matter here.
    health->amount = 2;
    auto* d = n->AddComponent<Damageable>();
    d->health = health;
    fake = n->AddComponent<FakeObstacle>();
    n->AddComponent<SniperEffectOnObstacle>()->impulse = {0, 0, 3};
    // Here the flag in the middle says whether the kill breaks the obstacle; "Bullet" turns it off
    // and keeps an impulse that goes unused.
    n->AddComponent<ProjectileEffectOnObstacle>()->projectileEffects = {{"Knife", true, {0, 0, 2}},
                                                                        {"Bullet", false, {0, 0, 1}}};
    n->AddComponent<CloseCombatEffectOnObstacle>();
    auto* blast = n->AddComponent<ExplosionDamageOnObstacle>();
    // With the factor off, distance does not weaken the push.
    blast->impulseFactorByDistance = false;
    n->SetActive(true);
    return d;
  }
};

TEST_F(ObstacleEffectsTest, OnlyTheKillBreaksAnObstacleEachFamilyWithItsOwnPushAndAnEntryCanLeaveItWhole) {
  struct Case {
    const char* what;
    std::function<engine::Object*()> source;
    int fractures;
    engine::Vec3 impulse;
  };
  std::vector<Case> cases = {
      {"sniper: its impulse in world axes", [this] { return Source<SniperSource>(sniper); }, 1, {0, 0, 3}},
      {"knife entry: turned by the obstacle", [this] { return Source<ProjectileSource>(sniper); }, 1, {2, 0, 0}},
      {"bullet entry with fracture off: dead but whole",
       [this] {
         auto* p = Source<ProjectileSource>(sniper);
         p->tag = "Bullet";
         return p;
       },
       0,
       {0, 0, 0}},
      {"untagged projectile: no entry, whole",
       [this] {
         auto* p = Source<ProjectileSource>(sniper);
         p->tag = "Untagged";
         return p;
       },
       0,
       {0, 0, 0}},
      {"blade: against the contact normal", [this] { return Source<BladeSource>(sniper); }, 1, {0, 0, -5}},
      {"explosion at its node, no distance factor: straight up",
       [this] { return Source<BlastSource>(sniper); },
       1,
       {0, 16, 0}},
  };
  for (const Case& c : cases) {
    FakeObstacle* fake = nullptr;
    Damageable* d = MakeObstacle(fake);
    engine::Object* source = c.source();
    d->Damage(1, {0, 1, 0}, source);
    EXPECT_EQ(fake->fractures, 0) << c.what << ": a hit that does not kill";
    d->Damage(1, {0, 1, 0}, source);
    ASSERT_TRUE(d->IsDead()) << c.what;
    EXPECT_EQ(fake->fractures, c.fractures) << c.what;
    // The impulse is compared only after a break; otherwise Fracture was not called and the fake
    // still holds its zeros.
    if (c.fractures) EXPECT_NEAR(glm::length(fake->impulse - c.impulse), 0.f, 1e-4f) << c.what;
  }
}

}  // namespace
