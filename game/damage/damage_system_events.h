#pragma once
// The two global damage notifications, raised by every damageable.

#include "game/foundation/singletons/singletons.h"

namespace Game {

class Damageable;
class DamageableScriptableEvent;

class DamageSystemEvents : public Utils::MonoSingleton<DamageSystemEvents> {
 public:
  DamageableScriptableEvent* onInflictedDamage = nullptr;
  DamageableScriptableEvent* onDamageResistance = nullptr;

  void TriggerDamage(Damageable* d);
  void TriggerDamageResistance(Damageable* d);

  static void Reflect(engine::reflect::TypeBuilder<DamageSystemEvents>& t);
};

}  // namespace Game
