#pragma once
// A damageable's hit and kill events re-raised lower in the tree (for sounds and particles
// hung on children).

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class Damageable;

class DamageableEvents : public engine::Component {
 public:
  engine::Event<int32_t> onDamaged;  // the damage dealt; the record is the damageable's LastDamageData
  engine::Event<> onKilled;

  Damageable* GetDamageable() const { return _damageable.Get(); }
  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<DamageableEvents>& t);

 private:
  engine::Handle<Damageable> _damageable;
  engine::Connection _damaged, _killed;
};

}  // namespace Game
