#pragma once
// The life store of a damageable: current life never below 0, an event on every write.

#include <cstdint>

#include "engine/reflect/event.h"
#include "engine/scene/component.h"

namespace engine::reflect {
template <class C>
class TypeBuilder;
}

namespace Game {

class Health : public engine::Component {
 public:
  int32_t amount = 1;                // maximum life
  engine::Event<Health*> onChanged;  // after every write of the current life
  engine::Event<> onDead;            // after a write that leaves it at 0 (every such write)

  int32_t Current() const { return _current; }
  void SetCurrent(int32_t value);
  int32_t Amount() const { return amount; }
  // A new maximum refills the life, unless it already equals the current life.
  void SetAmount(int32_t value);
  bool IsDead() const { return _current == 0; }
  bool IsDamaged() const { return _current < amount; }
  // current / amount; 0 for a maximum of 0 or less.
  float Percentage() const { return amount > 0 ? static_cast<float>(_current) / static_cast<float>(amount) : 0.f; }
  void Reset() { SetCurrent(amount); }

  void Awake() override { SetCurrent(amount); }

  static void Reflect(engine::reflect::TypeBuilder<Health>& t);

 private:
  int32_t _current = 0;
};

}  // namespace Game
