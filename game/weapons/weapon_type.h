#pragma once
// The weapon vocabulary: the kind of a weapon and the weapon type asset that
// names one weapon of the game everywhere (buttons, weaknesses, allowed lists).

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "game/damage/damage_type.h"

namespace engine {
class Sprite;
namespace reflect {
template <class C>
class TypeBuilder;
}
}  // namespace engine

namespace Game {

enum class WeaponKind : int32_t { CloseCombat = 0, Ranged = 1, Throwable = 2 };

class WeaponType : public DamageType {
 public:
  WeaponKind kind = WeaponKind::CloseCombat;
  engine::Sprite* icon = nullptr;
  engine::Vec2 iconSize{200, 200};  // interface units on the weapon button
  engine::Sprite* background = nullptr;
  engine::Sprite* enemyWeaknessBackground = nullptr;
  std::string equipAnimatorTrigger;  // set on the hands when equipped
  std::string throwAnimatorTrigger;  // set on the hands when thrown, reset at the release

  WeaponKind Kind() const { return kind; }
  engine::Sprite* Icon() const { return icon; }
  engine::Vec2 IconSize() const { return iconSize; }
  engine::Sprite* Background() const { return background; }
  engine::Sprite* EnemyWeaknessBackground() const { return enemyWeaknessBackground; }
  const std::string& EquipAnimatorTrigger() const { return equipAnimatorTrigger; }
  const std::string& ThrowAnimatorTrigger() const { return throwAnimatorTrigger; }
  bool IsThrowable() const { return kind == WeaponKind::Throwable; }
  bool IsCloseCombat() const { return kind == WeaponKind::CloseCombat; }

  static void Reflect(engine::reflect::TypeBuilder<WeaponType>& t);
};

}  // namespace Game
