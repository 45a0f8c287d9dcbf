#pragma once
// Small components around a damageable: its hit and kill events re-raised lower in the
// tree (for sounds and particles hung on children), the dead zone that kills whatever
// falls into it while a game runs, and the kill reward paid into the wallet.

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/damage/damage_data.h"
#include "game/foundation/listeners/game_listener.h"

namespace engine {
class Collider;
}
namespace Kit {
class CurrencyData;
}

namespace Game {

class Damageable;

class DamageableEvents : public engine::Component {
 public:
  engine::Event<int32_t> onDamaged;  // the damage dealt; the record is the damageable's LastDamageData
  engine::Event<> onKilled;

  Damageable* GetDamageable() const { return _damageable.Get(); }
  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<DamageableEvents>& t);

 private:
  engine::Handle<Damageable> _damageable;
  engine::EventBase::ListenerId _damaged = 0, _killed = 0;
};

// Armed from game entry to win or lose; kills every living damageable entering its trigger.
class DeadZone : public GameListener {
 public:
  bool IsArmed() const;
  void Awake() override;
  void OnLevelLoaded() override { Arm(false); }
  void OnGameEnter() override { Arm(true); }
  void OnWinEnter() override { Arm(false); }
  void OnLoseEnter() override { Arm(false); }
  void OnTriggerEnter(engine::Collider& other) override;
  static void Reflect(engine::reflect::TypeBuilder<DeadZone>& t);

 private:
  void Arm(bool armed);
  engine::Handle<engine::Collider> _collider;
};

class GiveCurrencyOnKilled : public engine::Component {
 public:
  Kit::CurrencyData* currency = nullptr;
  int32_t amount = 10;

  void Awake() override;
  void OnDestroy() override;
  void OnKilled();
  static void Reflect(engine::reflect::TypeBuilder<GiveCurrencyOnKilled>& t);

 private:
  engine::Handle<Damageable> _damageable;
  engine::EventBase::ListenerId _killed = 0;
};

void RegisterDamageEventTypes(engine::reflect::Registry& registry);

}  // namespace Game
