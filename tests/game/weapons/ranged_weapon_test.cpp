// Ranged weapons and projectiles: the fire-rate boundary, the closing steps of a
// shot whether it hits or not, one projectile per spawn node, the projectile's
// life time, projectiles judged by their weapon, and bad tuning refused.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"
#include "tests/game/damage/damage_rig.h"

namespace {

using namespace Game;

// MakeWeapon gives its weapons the same two event assets and listens to their own onFire, so the
// three counters add up over the weapons and shots of one test. A test compares them with the
// number of shots, not of rays or projectiles: a shot from two spawn nodes still counts once.
class RangedWeaponTest : public gametest::DamageRig {
 protected:
  WeaponType* sniperType = MakeAsset<WeaponType>("SniperType");
  WeaponType* rifleType = MakeAsset<WeaponType>("RifleType");
  WeaponScriptableEvent* fired = MakeAsset<WeaponScriptableEvent>("onWeaponFire");
  CameraShakeDataScriptableEvent* shake = MakeAsset<CameraShakeDataScriptableEvent>("onCameraShake");
  int firedCount = 0, shakeCount = 0, onFireCount = 0;

  void SetUp() override {
    DamageRig::SetUp();
    // The callback carries a plain function and a context pointer, so the lambda captures nothing
    // and casts the pointer back to the int it was given.
    fired->AddOnInvoked(Data::Callback<Weapon* const&>::Function(
        [](void* c, Weapon* const&) { ++*static_cast<int*>(c); }, &firedCount));
    shake->AddOnInvoked(Data::Callback<const CameraShakeData&>::Function(
        [](void* c, const CameraShakeData&) { ++*static_cast<int*>(c); }, &shakeCount));
  }

  // A weapon at the origin looking down +z, with `spawns` spawn nodes side by side.
  template <class W = RangedWeapon>
  W* MakeWeapon(WeaponType* type, int spawns = 1, bool projectiles = false) {
    engine::Node* n = level->CreateNode("Weapon");
    // The node stays off while the fields are filled, because a weapon checks its tuning when it
    // is enabled. Adding the component to an active node would have it checked before the values
    // are set.
    n->SetActive(false);
    auto* w = n->AddComponent<W>();
    w->weaponType = type;
    w->onWeaponFire = fired;
    w->onCameraShake = shake;
    w->data.power = 3;
    w->data.fireRate = 0.5f;
    // The data's own default is true, so a hit-scan weapon has to be asked for explicitly.
    w->data.useProjectile = projectiles;
    w->data.projectileSpeed = 10;
    w->data.projectileLifeTime = 1;
    for (int i = 0; i < spawns; ++i) {
      engine::Node* s = n->CreateChild("Spawn" + std::to_string(i));
      // Spawn node i sits at x = 2 * i, the same spacing PlaceTarget uses for its columns. A box
      // is 1 wide, so the one in column 1 covers x 1.5 to 2.5 and only the second ray, at x = 2,
      // meets it.
      s->SetLocalPosition({static_cast<float>(i) * 2.f, 0, 0});
      w->bulletSpawns.emplace_back(s);
    }
    n->SetActive(true);
    w->onFire.AddListener([this] { ++onFireCount; });
    w->Initialize();
    return w;
  }
  // A box 5 units ahead of spawn node `column`, a damageable one when `life` > 0.
  Damageable* PlaceTarget(int column, int32_t life, DamageType* weakness = nullptr) {
    engine::Node* n = nullptr;
    Damageable* d = nullptr;
    if (life > 0) {
      d = MakeDamageable(life, weakness);
      n = d->GetNode();
    } else {
      n = level->CreateNode("Wall");
    }
    n->SetPosition({static_cast<float>(column) * 2.f, 0, 5});
    n->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    // Null for a wall. A test that needs the wall's collider has to get it from the level instead.
    return d;
  }
};

TEST_F(RangedWeaponTest, AShotIsAllowedOnceTheFireRateHasPassedBoundaryIncluded) {
  RangedWeapon* w = MakeWeapon(sniperType);
  auto& time = engine->GetTime();
  time.time = 10.f;
  w->Fire();
  EXPECT_EQ(w->LastFireTime(), 10.f);
  time.time = 10.49f;
  EXPECT_FALSE(w->CanFire());
  // 10, 0.5 and 10.5 are exact as floats, so the elapsed time equals the fire rate exactly and the
  // boundary needs no tolerance.
  time.time = 10.5f;
  EXPECT_TRUE(w->CanFire());
}

TEST_F(RangedWeaponTest, AHitScanShotRunsItsClosingStepsWhetherItHitsNothingAWallOrATarget) {
  RangedWeapon* w = MakeWeapon(sniperType, 2);
  PlaceTarget(0, 0);  // a wall before the first spawn node
  Damageable* target = PlaceTarget(1, 10, sniperType);
  Step();
  engine->GetTime().time = 3.f;
  w->Fire();
  // The target is weak to the weapon's own type, so the full power counts: 10 - 3 = 7.
  EXPECT_EQ(target->Life(), 7) << "the second ray is cast although the first hit a wall";
  EXPECT_EQ(onFireCount, 1);
  EXPECT_EQ(shakeCount, 1);
  EXPECT_EQ(firedCount, 1);
  EXPECT_EQ(w->LastFireTime(), 3.f);

  // Aimed away from everything: a miss still completes the shot.
  w->OverrideFireDirection = true;
  // One direction for each of the two spawn nodes. Both point straight up, past the boxes standing
  // at z = 5.
  w->FireDirections = {{0, 1, 0}, {0, 1, 0}};
  // The clock still reads 3, yet this shot goes through as well: Fire does not check the fire rate
  // itself, so callers have to ask CanFire first.
  w->Fire();
  EXPECT_EQ(target->Life(), 7);
  EXPECT_EQ(onFireCount, 2);
  EXPECT_EQ(shakeCount, 2);
  EXPECT_EQ(firedCount, 2);
}

TEST_F(RangedWeaponTest, AWeaponWithoutEventAssetsFiresAndRaisesNothing) {
  RangedWeapon* w = MakeWeapon(sniperType);
  // Cleared after MakeWeapon has set them, which leaves onFire, the weapon's own event, as the one
  // counter that can still move.
  w->onWeaponFire = nullptr;
  w->onCameraShake = nullptr;
  w->Fire();
  EXPECT_EQ(firedCount, 0);
  EXPECT_EQ(shakeCount, 0);
  EXPECT_EQ(onFireCount, 1);
}

TEST_F(RangedWeaponTest, EachSpawnNodeLaunchesAPooledProjectileAndTheShotClosesOnce) {
  engine::AssetDatabase db(engine::AssetDatabase::ContentRootFromEnvironment());
  engine::Template* bullet = db.LoadTemplate("templates/weapons/Bullet.template.json");
  ASSERT_NE(bullet, nullptr);
  RangedWeapon* w = MakeWeapon(rifleType, 2, true);
  w->data.projectileTemplate = bullet;
  w->Fire();
  // The test creates no pool itself. The one the shot used is looked up by the root node of the
  // template.
  Pooling::PoolManager* pool = Pooling::PoolRegistry::Find(*bullet->Root());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->SpawnedCount(), 2u);
  EXPECT_EQ(shakeCount, 1);
  EXPECT_EQ(firedCount, 1);
  EXPECT_EQ(onFireCount, 1);
  // Without a template the same weapon falls back to a hit-scan ray for the shot.
  w->data.projectileTemplate = nullptr;
  Damageable* target = PlaceTarget(0, 10, rifleType);
  Step();
  w->Fire();
  // The count stays at 2 because the first shot's projectiles are still within their life of 1 s
  // and the ray launched no third one.
  EXPECT_EQ(pool->SpawnedCount(), 2u);
  EXPECT_EQ(target->Life(), 7);
}

TEST_F(RangedWeaponTest, AProjectileReturnsOnTheFrameItsLifeIsUsedUp) {
  auto tpl = std::make_unique<engine::Node>("Bullet");
  tpl->AddComponent<Projectile>();
  RangedWeapon* w = MakeWeapon(rifleType, 1, true);
  // The identity rotation faces +z, so the distance flown can be read from z alone.
  Projectile* p = Projectile::Get(*tpl, {}, engine::Quat(1, 0, 0, 0));
  p->Initialize(w->GetProjectileData());
  // Ticked by hand, without engine steps: three ticks use 0.75 s of the 1 s life and cover 10 *
  // 0.75 = 7.5 units.
  for (int i = 0; i < 3; ++i) p->Tick(0.25f);
  EXPECT_TRUE(p->IsSpawned());
  EXPECT_NEAR(p->GetNode()->Position().z, 7.5f, 1e-4f) << "it flies along its launch rotation";
  // The fourth tick brings the life to exactly 1 s, as 0.25 adds up without rounding. Reaching the
  // limit is enough; it need not be passed.
  p->Tick(0.25f);
  EXPECT_FALSE(p->IsSpawned());
  EXPECT_FALSE(p->Initialized());
  // The used time is cleared on return, so the pooled projectile does not carry it into its next
  // launch.
  EXPECT_EQ(p->LifeTime(), 0.f);
}

TEST_F(RangedWeaponTest, AProjectileIsJudgedByTheWeaponThatLaunchedIt) {
  auto tpl = std::make_unique<engine::Node>("Bullet");
  tpl->AddComponent<Projectile>();
  Damageable* target = PlaceTarget(0, 10, sniperType);
  auto* targetCollider = target->GetNode()->GetComponent<engine::Collider>();
  struct Case {
    WeaponType* type;
    int32_t lifeAfter;
    bool resisted;
  };
  int32_t life = 10;
  // The same target takes both hits, so the order of the cases matters. The rifle is not its
  // weakness and takes 1 of its 3 power (10 to 9); the sniper then takes all 3 (9 to 6).
  for (const Case& c : {Case{rifleType, 9, true}, Case{sniperType, 6, false}}) {
    RangedWeapon* w = MakeWeapon(c.type, 1, true);
    Projectile* p = Projectile::Get(*tpl, {}, engine::Quat(1, 0, 0, 0));
    p->Initialize(w->GetProjectileData());
    // The contact is reported by hand, so the projectile need not fly to the target.
    p->OnTriggerEnter(*targetCollider);
    life = c.lifeAfter;
    EXPECT_EQ(target->Life(), life);
    EXPECT_EQ(target->LastDamageData().IsResisted(), c.resisted);
    // The projectile is recorded as the source, although the weapon's type decides whether the hit
    // is resisted.
    EXPECT_EQ(target->LastDamageData().DamageSource(), p);
    EXPECT_FALSE(p->IsSpawned()) << "back in its pool after the hit";
  }
}

TEST_F(RangedWeaponTest, AProjectilePassesThroughCollidersWithoutADamageable) {
  auto tpl = std::make_unique<engine::Node>("Bullet");
  tpl->AddComponent<Projectile>();
  PlaceTarget(0, 0);
  // The wall is the last root only until MakeWeapon adds the weapon's node, so it has to be
  // fetched before that call.
  auto* wall = level->Roots().back().get()->GetComponent<engine::Collider>();
  RangedWeapon* w = MakeWeapon(rifleType, 1, true);
  Projectile* p = Projectile::Get(*tpl, {}, engine::Quat(1, 0, 0, 0));
  p->Initialize(w->GetProjectileData());
  p->OnTriggerEnter(*wall);
  EXPECT_FALSE(p->Damaged());
  EXPECT_TRUE(p->IsSpawned());
}

TEST_F(RangedWeaponTest, BadTuningIsReportedByFieldAndTheWeaponNeverFires) {
  // The capture has to exist before the node is switched on, since that is when the faults are
  // logged. Both fields are reported, not just the first.
  engine::log::Capture log;
  engine::Node* n = level->CreateNode("BrokenRifle");
  n->SetActive(false);
  auto* w = n->AddComponent<RangedWeapon>();
  w->data.fireRate = -1;
  w->data.power = -2;
  n->SetActive(true);
  EXPECT_TRUE(log.Contains("RangedWeapon 'BrokenRifle': data/fireRate: must not be negative"));
  EXPECT_TRUE(log.Contains("RangedWeapon 'BrokenRifle': data/power: must not be negative"));
  // So late on the clock no fire rate can be what holds the shot back; the refused tuning is.
  engine->GetTime().time = 100.f;
  EXPECT_FALSE(w->CanFire());
}

TEST_F(RangedWeaponTest, DefaultsLaunchProjectilesAndWouldRayCastFiftyUnitsAgainstAllLayers) {
  // Built bare, without a weapon or an asset, so the values read below are the defaults of the
  // classes.
  RangedWeaponData ranged;
  ThrowableWeaponData throwable;
  WeaponType type;
  EXPECT_TRUE(ranged.UseProjectile());
  EXPECT_EQ(ranged.RaycastRange(), 50.f);
  EXPECT_EQ(ranged.RaycastMask(), -1);
  EXPECT_EQ(ranged.CamDistance(), -0.1f);
  EXPECT_EQ(throwable.TimeBetweenThrow(), 0.5f);
  EXPECT_EQ(throwable.CamDistance(), -0.1f);
  EXPECT_TRUE(type.IsCloseCombat());
  EXPECT_EQ(type.IconSize(), engine::Vec2(200, 200));
}

}  // namespace
