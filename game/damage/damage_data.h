#pragma once
// One hit, as dealt: copied, never shared.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Game {

class DamageData {
 public:
  DamageData() = default;
  DamageData(int32_t amount, engine::Vec3 position, bool isResisted, engine::Object* source)
      : _amount(amount), _position(position), _isResisted(isResisted), _source(source) {}

  // Damage dealt after the modifiers.
  int32_t Amount() const { return _amount; }
  engine::Vec3 Position() const { return _position; }
  // The modifiers lowered the damage below the base damage.
  bool IsResisted() const { return _isResisted; }
  // The dealer (weapon, projectile, explosion), none once it is gone.
  engine::Object* DamageSource() const { return _source.Get(); }

 private:
  int32_t _amount = 0;
  engine::Vec3 _position{0};
  bool _isResisted = false;
  engine::Handle<engine::Object> _source;
};

}  // namespace Game
