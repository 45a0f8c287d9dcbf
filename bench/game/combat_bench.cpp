// The combat paths: one resisted hit through the whole damage path with its events,
// 200 pooled projectiles flying and ageing for a frame, and the allocations of a
// shot once the pools are warm (bullets and hit sparks from the real content).
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "bench/support/content_root.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/damage/damage_modifiers.h"
#include "game/damage/damage_system_events.h"
#include "game/damage/damageable.h"
#include "game/damage/damageable_event.h"
#include "game/enemies/enemy.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/pooling/pooling.h"
#include "game/game.h"
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"

namespace {

using namespace Game;

// Each benchmark calls this first, so any one of them can run alone. The type registry is shared
// by the process, hence the guard: registration and the Finalize that must follow it happen once.
void EnsureTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::log::SetLevel(engine::log::Level::Warn);
  RegisterGameTypes(engine::reflect::Registry::Get());
  engine::reflect::Registry::Get().Finalize();
}

struct Counter {
  int64_t n = 0;
  void On(Damageable* const&) { ++n; }
};

// A hit from a weapon the target is not weak to: modifier, health, record, both global events.
void ResistedHit(benchmark::State& state) {
  EnsureTypes();
  // The benchmarks share a process, so each starts by dropping what an earlier one left in the
  // registries.
  Data::ClearRegistries();
  engine::Engine e;
  engine::Scene* scene = e.Scenes().CreateScene("Level");
  DamageableScriptableEvent inflicted, resisted;
  inflicted.SetName("onInflictedDamage");
  resisted.SetName("onDamageResistance");
  Counter heardInflicted, heardResisted;
  inflicted.AddOnInvoked<&Counter::On>(&heardInflicted);
  resisted.AddOnInvoked<&Counter::On>(&heardResisted);
  engine::Node* eventsNode = scene->CreateNode("Events");
  // Inactive while its fields are filled, so the component first becomes active with both events
  // in place. The enemy below is built the same way.
  eventsNode->SetActive(false);
  auto* events = eventsNode->AddComponent<DamageSystemEvents>();
  events->onInflictedDamage = &inflicted;
  events->onDamageResistance = &resisted;
  eventsNode->SetActive(true);

  WeaponType weak, other;
  engine::Node* n = scene->CreateNode("Enemy");
  n->SetActive(false);
  auto* health = n->AddComponent<Health>();
  health->amount = 1 << 30;
  auto* d = n->AddComponent<Damageable>();
  d->health = health;
  n->AddComponent<DamageWeaknessModifier>()->weakness = &weak;
  n->SetActive(true);
  auto* rifle = scene->CreateNode("Rifle")->AddComponent<RangedWeapon>();
  // The target's weakness is the other type, which is what sends each hit down the resisted path.
  rifle->weaponType = &other;

  for (auto _ : state) {
    d->Damage(4, {0, 1, 0}, rifle);
    // Keeps the target alive however long the run is. At 4 a hit, going from 1 << 30 down to 1000
    // takes about 268 million hits, so the refill hardly touches the timing.
    if (health->Current() < 1000) health->SetCurrent(1 << 30);
  }
  // Checks that the timed path was the intended one: a plain hit would otherwise give a plausible
  // but wrong figure.
  if (!d->LastDamageData().IsResisted() || heardResisted.n == 0) state.SkipWithError("the hit was not resisted");
  // The counters are destroyed before the events that point to them, so they are unhooked first.
  inflicted.RemoveOnInvoked<&Counter::On>(&heardInflicted);
  resisted.RemoveOnInvoked<&Counter::On>(&heardResisted);
}
BENCHMARK(ResistedHit)->Name("Damage/ResistedHitWithEvents");

// One frame of 200 projectiles in flight, each moving and ageing.
void ProjectilesFlying(benchmark::State& state) {
  EnsureTypes();
  Data::ClearRegistries();
  Pooling::PoolRegistry::Clear();
  engine::Engine e;
  e.Scenes().CreateScene("Level");
  auto tpl = std::make_unique<engine::Node>("Bullet");
  tpl->AddComponent<Projectile>();
  ProjectileData data;
  data.speed = 40;
  // No projectile may expire during the run, or fewer than 200 would be in flight. At 1/65 s a
  // tick, this lasts 65 billion frames.
  data.lifeTime = 1e9f;
  std::vector<Projectile*> flying;
  for (int i = 0; i < 200; ++i) {
    Projectile* p = Projectile::Get(*tpl, {0, 1, static_cast<float>(i)}, engine::Quat(1, 0, 0, 0));
    p->Initialize(data);
    flying.push_back(p);
  }
  for (auto _ : state) {
    // Ticked directly, so the rest of an engine frame stays out of the figure.
    for (Projectile* p : flying) p->Tick(1.f / 65.f);
    benchmark::ClobberMemory();
  }
  state.counters["projectiles"] = static_cast<double>(flying.size());
  // The pools live in a registry that outlasts this function, so they are emptied while the
  // template and the engine still exist.
  Pooling::PoolRegistry::Clear();
}
BENCHMARK(ProjectilesFlying)->Name("Weapons/200ProjectilesFlyingOneFrame")->Unit(benchmark::kMicrosecond);

// Allocations of a shot from the real weapons once their pools are warm: the rifle
// launching a pooled bullet, the sniper's hit-scan hit with its pooled spark.
void AllocationsPerShot(benchmark::State& state) {
  EnsureTypes();
  Data::ClearRegistries();
  Pooling::PoolRegistry::Clear();
  engine::AssetDatabase db(bench::ContentRoot());
  engine::Engine e;
  engine::Scene* scene = e.Scenes().CreateScene("Main");
  e.Scenes().SetActiveScene(scene);
  engine::Node* eventsNode = scene->CreateNode("DamageSystemEvents");  // as in the main scene
  eventsNode->AddComponent<DamageSystemEvents>();
  engine::Template* rig = db.LoadTemplate("templates/weapons/PlayerWeapons.template.json");
  engine::Template* enemyTpl = db.LoadTemplate("templates/enemies/ThrowerEnemy.template.json");
  if (!rig || !enemyTpl) {
    state.SkipWithError("content not found (RS_CONTENT_DIR)");
    return;
  }
  engine::InstantiateDef def;
  def.scene = scene;
  engine::Node* weapons = engine::Instantiate(*rig, def);
  def.placeInWorld = true;
  def.position = {0, 0, 10};
  engine::Node* enemy = engine::Instantiate(*enemyTpl, def);
  auto* target = enemy->GetComponent<Damageable>();
  // Enough life to outlast the warm-up shots and the 2000 measured ones.
  target->SetMaxLife(1 << 30);
  enemy->GetComponent<Enemy>()->SetActive(true);
  auto* sniper = weapons->GetComponentInChildren<SniperWeapon>(true);
  RangedWeapon* rifle = nullptr;
  // The sniper is a ranged weapon too and turns up in this search, so it is filtered out by type.
  for (RangedWeapon* w : weapons->GetComponentsInChildren<RangedWeapon>(true))
    if (!dynamic_cast<SniperWeapon*>(w)) rifle = w;
  rifle->GetNode()->SetActive(true);
  sniper->Initialize();
  rifle->Initialize();
  sniper->OverrideFireRays = true;
  // The ray starts 5 above the enemy's position and points straight down, so the hit does not
  // depend on a camera or on aiming.
  sniper->FireRays.assign(1, engine::Ray{{0, 5, 10}, {0, -1, 0}});
  e.StepFrames(3, 1.f / 65.f);

  const bool sniperShot = state.range(0) == 1;
  RangedWeapon* w = sniperShot ? static_cast<RangedWeapon*>(sniper) : rifle;
  // Uses the same rhythm of one shot and one frame as the measured loop, for about 3 seconds of
  // game time, so the pools grow here and not while counting.
  for (int i = 0; i < 200; ++i) {  // warm the pools
    w->Fire();
    e.Step(1.f / 65.f);
  }
  uint64_t allocations = 0, shots = 0;
  for (auto _ : state) {
    // Read right around Fire, so what the frame allocates is not charged to the shot. The frame
    // still has to run between shots, but with the timer paused.
    uint64_t before = bench::AllocationCount();
    w->Fire();
    allocations += bench::AllocationCount() - before;
    ++shots;
    state.PauseTiming();
    e.Step(1.f / 65.f);
    state.ResumeTiming();
  }
  // A miss would skip the damage and the spark and pass for a cheap shot. Only the sniper is
  // checked.
  if (sniperShot && target->LastDamageData().Amount() == 0) state.SkipWithError("the sniper missed");
  state.counters["allocs/shot"] = static_cast<double>(allocations) / static_cast<double>(shots ? shots : 1);
  Pooling::PoolRegistry::Clear();
}
// Argument 0 is the rifle, 1 the sniper. The fixed count keeps runs comparable: a single late
// allocation shows as 0.0005 a shot.
BENCHMARK(AllocationsPerShot)->Name("Weapons/ShotWarmPools")->Arg(0)->Arg(1)->Iterations(2000);

}  // namespace
