#pragma once
// The tuning records every weapon carries inline (set in scene or template data,
// never changed at run time), and the record a weapon hands to each projectile.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Template;
namespace reflect {
template <class C>
class TypeBuilder;
}
}  // namespace engine

namespace Game {

class Weapon;

struct WeaponData {
  int32_t power = 0;          // damage of one hit
  float camDistance = -0.1f;  // camera distance while current (ranged and throwable only)
  float verticalArmLength = 0.f;

  int32_t Power() const { return power; }
  float CamDistance() const { return camDistance; }
  float VerticalArmLength() const { return verticalArmLength; }
  static void Reflect(engine::reflect::TypeBuilder<WeaponData>& t);
};

struct WeaponWithProjectileData : WeaponData {
  float projectileSpeed = 0.f;                     // units per second
  float projectileLifeTime = 0.f;                  // seconds before it goes back to its pool
  engine::Template* projectileTemplate = nullptr;  // a template whose root holds a Projectile
  int32_t projectileLayer = 0;

  float ProjectileSpeed() const { return projectileSpeed; }
  float ProjectileLifeTime() const { return projectileLifeTime; }
  engine::Template* ProjectileTemplate() const { return projectileTemplate; }
  int32_t ProjectileLayer() const { return projectileLayer; }
  static void Reflect(engine::reflect::TypeBuilder<WeaponWithProjectileData>& t);
};

struct RangedWeaponData : WeaponWithProjectileData {
  float fireRate = 0.f;       // least seconds between two shots
  bool useProjectile = true;  // false: hit-scan
  int32_t raycastMask = -1;
  float raycastRange = 50.f;

  float FireRate() const { return fireRate; }
  bool UseProjectile() const { return useProjectile; }
  int32_t RaycastMask() const { return raycastMask; }
  float RaycastRange() const { return raycastRange; }
  static void Reflect(engine::reflect::TypeBuilder<RangedWeaponData>& t);
};

struct ThrowableWeaponData : WeaponWithProjectileData {
  float timeBetweenThrow = 0.5f;
  float TimeBetweenThrow() const { return timeBetweenThrow; }
  static void Reflect(engine::reflect::TypeBuilder<ThrowableWeaponData>& t);
};

// One problem of a tuning record, by field name ("fireRate": "is negative").
struct WeaponDataProblem {
  std::string field;
  std::string message;
};
// Negative power, speed, life time, fire rate, range or throw interval.
std::vector<WeaponDataProblem> CheckWeaponData(const WeaponData& d);
std::vector<WeaponDataProblem> CheckWeaponData(const RangedWeaponData& d);
std::vector<WeaponDataProblem> CheckWeaponData(const ThrowableWeaponData& d);

// Copied by value into each projectile at launch.
struct ProjectileData {
  engine::Handle<engine::Object> source;  // the launching weapon
  int32_t power = 0;
  float speed = 0.f;
  float lifeTime = 0.f;
  int32_t layer = 0;

  Weapon* GetWeapon() const;
  void SetWeapon(Weapon* weapon);
  void InitFromWeaponData(Weapon* weapon, const WeaponWithProjectileData& data);
};

}  // namespace Game
