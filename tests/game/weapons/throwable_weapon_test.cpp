// Throwables on the real knife and grenade templates: a throw asked twice before its
// release launches one projectile, a second release launches nothing, the grenade's arc
// takes distance / speed and its explosion (on touching a damageable, or at the end of its
// life) kills what stands in its radius; the explosion's 64-collider cap, no fall-off,
// a collider reaching into the sphere, and a radius of 0 refused.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/weapons/explosion_damage.h"
#include "game/weapons/projectile.h"
#include "game/weapons/throwable_weapon.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;
constexpr float kThrowDt = 1.f / 65.f;

class Throwables : public gametest::DamageRig {
 protected:
  ThrowableWeapon* MakeWeapon(const char* projectile, float speed, engine::Vec3 at = {0, 1, 0}) {
    engine::Node* n = level->CreateNode("Hand");
    n->SetActive(false);
    n->SetPosition(at);
    auto* w = n->AddComponent<ThrowableWeapon>();
    w->data.power = 10;
    w->data.projectileSpeed = speed;
    w->data.projectileLifeTime = 3;
    w->data.timeBetweenThrow = 0.5f;
    std::vector<engine::LoadError> errors;
    w->data.projectileTemplate = db.LoadTemplate(projectile, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    w->Initialize();
    n->SetActive(true);
    return w;
  }
  // A damageable with a box collider of half size `half` at `at`.
  Damageable* Target(engine::Vec3 at, int life = 10, float half = 0.3f) {
    Damageable* d = MakeDamageable(life, nullptr, false);
    d->GetNode()->SetPosition(at);
    d->GetNode()->AddComponent<engine::BoxCollider>()->size = engine::Vec3(2 * half);
    return d;
  }
  engine::AssetDatabase db{engine::AssetDatabase::ContentRootFromEnvironment()};
};

TEST_F(Throwables, AThrowAskedTwiceBeforeItsReleaseLaunchesOneKnifeAtTheLastDestination) {
  ThrowableWeapon* w = MakeWeapon("templates/weapons/Knife.template.json", 9);
  ASSERT_NE(w->CurrentProjectile(), nullptr) << "enabled, it holds one";
  EXPECT_TRUE(w->CanThrow()) << "right after Initialize, whatever the clock";
  w->Throw({5, 1, 0});
  w->Throw({0, 1, 5});
  EXPECT_TRUE(w->CanThrow()) << "still held until the release";
  Projectile* knife = w->CurrentProjectile();
  w->OnThrowEvent();
  EXPECT_EQ(w->CurrentProjectile(), nullptr);
  EXPECT_TRUE(knife->Initialized());
  EXPECT_NEAR(knife->GetNode()->Forward().z, 1.f, 1e-3f) << "towards the last destination";
  w->OnThrowEvent();  // a second release moment: nothing in the hand, nothing happens
  EXPECT_FALSE(w->CanThrow());
  w->OnThrowOverEvent();
  ASSERT_NE(w->CurrentProjectile(), nullptr);
  EXPECT_NE(w->CurrentProjectile(), knife);
  EXPECT_FALSE(w->CanThrow()) << "the time between throws has not passed";
}

TEST_F(Throwables, AKnifeThrownAtATargetHurtsIt) {
  ThrowableWeapon* w = MakeWeapon("templates/weapons/Knife.template.json", 9);
  Damageable* d = Target({0, 1, 4});
  w->Throw({0, 1, 4});
  w->OnThrowEvent();
  engine->StepFrames(65, kThrowDt);
  EXPECT_EQ(d->Life(), 0);
}

TEST_F(Throwables, AGrenadeFliesItsArcInDistanceOverSpeedThenItsExplosionKillsWhatStandsInItsRadius) {
  ThrowableWeapon* w = MakeWeapon("templates/weapons/Grenade.template.json", 12);
  // Thrown at a point on the target's face: at the end of the arc it touches it and explodes.
  Damageable* touched = Target({0, 1, 6.3f});
  Damageable* near = Target({1.5f, 1, 6.5f});
  Damageable* far = Target({0, 1, 12});
  w->Throw({0, 1, 6});
  auto* g = dynamic_cast<Grenade*>(w->CurrentProjectile());
  ASSERT_NE(g, nullptr);
  w->OnThrowEvent();
  EXPECT_NEAR(g->FlightDuration(), 0.5f, 1e-4f);
  float flown = 0;
  while (g->IsFlying() && flown < 2) {
    engine->Step(kThrowDt);
    flown += kThrowDt;
  }
  EXPECT_NEAR(flown, 0.5f, 2 * kThrowDt);
  EXPECT_NEAR(glm::length(g->GetNode()->Position() - engine::Vec3(0, 1, 6)), 0.f, 0.2f);
  engine->StepFrames(10, kThrowDt);
  EXPECT_FALSE(g->Initialized()) << "it exploded on the touch and went back to its pool";
  EXPECT_EQ(touched->Life(), 0);
  EXPECT_EQ(near->Life(), 0) << "10 damage, the grenade's power, however far inside the radius";
  EXPECT_EQ(far->Life(), 10);

  // Thrown where nothing stands, it explodes when its life ends (here just after the arc).
  w->data.projectileLifeTime = 0.3f;
  w->Initialize();
  w->OnThrowOverEvent();
  Damageable* bystander = Target({1.f, 1, -3.3f});
  w->Throw({0, 1, -3});
  w->OnThrowEvent();
  engine->StepFrames(static_cast<int>(0.2f / kThrowDt), kThrowDt);
  EXPECT_EQ(bystander->Life(), 10) << "not before its life ends";
  engine->StepFrames(static_cast<int>(0.3f / kThrowDt), kThrowDt);
  EXPECT_EQ(bystander->Life(), 0);
}

TEST_F(Throwables, TheExplosionConsidersTheFirst64CollidersWithoutFallOffAndReachesIntoColliders) {
  engine::Node* n = level->CreateNode("Blast");
  auto* e = n->AddComponent<ExplosionDamage>();
  e->damage = 1;
  e->radius = 2.5f;
  std::vector<Damageable*> crowd;
  for (int i = 0; i < 70; ++i) crowd.push_back(Target({0.02f * static_cast<float>(i), 0, 0}, 5, 0.05f));
  Damageable* reaching = Target({2.8f, 0, 0}, 5, 0.5f);  // centre outside, box inside
  e->Explode();
  int hit = 0;
  for (Damageable* d : crowd) hit += d->Life() == 4 ? 1 : 0;
  EXPECT_EQ(hit + (reaching->Life() == 4 ? 1 : 0), 64);
  n->SetPosition({2.8f, 0, 0});
  Damageable* lone = Target({2.8f, 0, 2.4f}, 5, 0.05f);
  e->Explode();
  EXPECT_EQ(lone->Life(), 4) << "the same damage at the rim";
  EXPECT_LE(reaching->Life(), 4);

  e->radius = 0;
  engine::log::Capture log;
  e->Explode();
  EXPECT_TRUE(log.Contains("radius 0 is not above 0"));
  EXPECT_EQ(lone->Life(), 4);
}

}  // namespace

namespace {

// A pool that is full when the throw ends leaves the hand empty only until a projectile
// comes back to it, not until the weapon is equipped again.
TEST_F(Throwables, AHandLeftEmptyByAFullPoolTakesTheNextProjectileThatComesBack) {
  std::vector<engine::LoadError> errors;
  engine::Template* knifeTemplate = db.LoadTemplate("templates/weapons/Knife.template.json", &errors);
  ASSERT_TRUE(errors.empty());
  engine::Node* poolNode = level->CreateNode("Knives");
  poolNode->SetActive(false);
  auto* pool = poolNode->AddComponent<Pooling::PoolManager>();
  pool->templateAsset = knifeTemplate;
  pool->capacity = 1;
  poolNode->SetActive(true);
  ThrowableWeapon* w = MakeWeapon("templates/weapons/Knife.template.json", 9);
  ASSERT_NE(w->CurrentProjectile(), nullptr);
  w->Throw({0, 1, 40});  // at nothing: the knife flies out its life of 3 s
  w->OnThrowEvent();
  engine::log::Capture log;
  w->OnThrowOverEvent();
  EXPECT_EQ(w->CurrentProjectile(), nullptr) << "the only knife is in the air";
  engine->StepFrames(65, kThrowDt);
  EXPECT_EQ(w->CurrentProjectile(), nullptr);
  EXPECT_LE(log.Count(engine::log::Level::Error), 1u) << "a full pool is not asked every frame";
  engine->StepFrames(65 * 3, kThrowDt);
  EXPECT_NE(w->CurrentProjectile(), nullptr) << "back in the pool, the knife goes to the hand";
}

}  // namespace
