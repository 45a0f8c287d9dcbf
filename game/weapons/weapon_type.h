#pragma once
// A weapon type asset. Only its identity is used so far (game parameters list
// the player's weapons and theme overrides by it); its tuning joins it with the weapons.

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"

namespace Game {

class WeaponType : public engine::Asset {
 public:
  static void Reflect(engine::reflect::TypeBuilder<WeaponType>& t);
};

}  // namespace Game
