/*
 * Reflects the tuning records with their ranges, checks records for values they must not hold, and
 * copies a record's projectile part into the data a projectile carries. The checks are separate
 * from the reflected ranges: they gather problems in a list instead of stopping at the first. A
 * derived record's check starts with the inherited fields, so those problems come first.
 */
#include "game/weapons/weapon_data.h"

#include "engine/assets/template.h"
#include "engine/reflect/builder.h"
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon.h"

namespace Game {

using engine::reflect::TypeBuilder;

void WeaponData::Reflect(TypeBuilder<WeaponData>& t) {
  t.Field<&WeaponData::power>("power")
      .Range(0, 1e6)
      .Field<&WeaponData::camDistance>("camDistance")
      .Range(-100, 100)
      .Field<&WeaponData::verticalArmLength>("verticalArmLength")
      .Range(-100, 100);
}

void WeaponWithProjectileData::Reflect(TypeBuilder<WeaponWithProjectileData>& t) {
  using D = WeaponWithProjectileData;
  // The layer range here matches the bounds CheckProjectile tests by hand, so a change to one
  // needs the other.
  t.Base<WeaponData>()
      .Field<&D::projectileSpeed>("projectileSpeed")
      .Range(0, 10000)
      .Field<&D::projectileLifeTime>("projectileLifeTime")
      .Range(0, 3600)
      .Field<&D::projectileTemplate>("projectileTemplate")
      .Holds<Projectile>()
      .Field<&D::projectileLayer>("projectileLayer")
      .Range(0, 31);
}

void RangedWeaponData::Reflect(TypeBuilder<RangedWeaponData>& t) {
  using D = RangedWeaponData;
  // The mask takes negative values because it is a set of bits: its default of -1 has all 32 set.
  t.Base<WeaponWithProjectileData>()
      .Field<&D::fireRate>("fireRate")
      .Range(0, 1000)
      .Field<&D::useProjectile>("useProjectile")
      .Field<&D::raycastMask>("raycastMask")
      .AnyFinite()
      .Field<&D::raycastRange>("raycastRange")
      .Range(0, 100000);
}

void ThrowableWeaponData::Reflect(TypeBuilder<ThrowableWeaponData>& t) {
  t.Base<WeaponWithProjectileData>().Field<&ThrowableWeaponData::timeBetweenThrow>("timeBetweenThrow").Range(0, 3600);
}

namespace {
void Negative(std::vector<WeaponDataProblem>& out, const char* field, float v) {
  // Zero passes; a fireRate of -0.5 adds one entry naming that field.
  if (v < 0) out.push_back({field, "must not be negative"});
}
void CheckBase(std::vector<WeaponDataProblem>& out, const WeaponData& d) {
  // The cast may round a large power but keeps its sign, which is all the test needs.
  Negative(out, "power", static_cast<float>(d.power));
}
void CheckProjectile(std::vector<WeaponDataProblem>& out, const WeaponWithProjectileData& d) {
  CheckBase(out, d);
  Negative(out, "projectileSpeed", d.projectileSpeed);
  Negative(out, "projectileLifeTime", d.projectileLifeTime);
  if (d.projectileLayer < 0 || d.projectileLayer > 31)
    out.push_back({"projectileLayer", "must be a layer from 0 to 31"});
}
}  // namespace

// The overload follows the static type: a ranged record passed as a plain WeaponData reference has
// just its power checked.
std::vector<WeaponDataProblem> CheckWeaponData(const WeaponData& d) {
  std::vector<WeaponDataProblem> out;
  CheckBase(out, d);
  return out;
}
std::vector<WeaponDataProblem> CheckWeaponData(const RangedWeaponData& d) {
  std::vector<WeaponDataProblem> out;
  CheckProjectile(out, d);
  Negative(out, "fireRate", d.fireRate);
  Negative(out, "raycastRange", d.raycastRange);
  return out;
}
std::vector<WeaponDataProblem> CheckWeaponData(const ThrowableWeaponData& d) {
  std::vector<WeaponDataProblem> out;
  CheckProjectile(out, d);
  Negative(out, "timeBetweenThrow", d.timeBetweenThrow);
  return out;
}

// Null when the source is gone and also when it is some other kind of object.
Weapon* ProjectileData::GetWeapon() const { return dynamic_cast<Weapon*>(source.Get()); }
void ProjectileData::SetWeapon(Weapon* weapon) { source = weapon; }

// The numbers are copied, so a later change to the record does not reach data already filled.
void ProjectileData::InitFromWeaponData(Weapon* weapon, const WeaponWithProjectileData& d) {
  source = weapon;
  power = d.Power();
  speed = d.ProjectileSpeed();
  lifeTime = d.ProjectileLifeTime();
  layer = d.ProjectileLayer();
}

}  // namespace Game
