/*
 * Turns a hit into lost life and a chain of notices. Awake collects the effects and modifiers;
 * Damage runs the amount through the modifiers, writes the remaining life to Health, records the
 * hit, then tells the effects, the onDamaged listeners and the global events in that order, ending
 * in Kill at 0 life. Life is kept in Health alone.
 */
#include "game/damage/damageable.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "game/damage/damage_system_events.h"
#include "game/damage/health.h"

namespace Game {

namespace {
// Name returns a reference, so the fallback needs storage that outlives the call.
const std::string kNoName;
}

const std::string& Damageable::Name() const { return GetNode() ? GetNode()->Name() : kNoName; }
int32_t Damageable::Life() const { return health ? health->Current() : 0; }
void Damageable::SetLife(int32_t life) {
  if (health) health->SetCurrent(life);
}
int32_t Damageable::MaxLife() const { return health ? health->Amount() : 0; }
void Damageable::SetMaxLife(int32_t maxLife) {
  if (health) health->SetAmount(maxLife);
}
bool Damageable::IsDead() const { return !health || health->IsDead(); }

void Damageable::Awake() {
  _effects.clear();
  _modifiers.clear();
  for (engine::Component* c : GetNode()->GetComponentsInChildren<engine::Component>()) {
    // The raw interface pointer can't tell when its component is destroyed; the handle stored
    // beside it can, and is tested before each use.
    if (auto* e = dynamic_cast<IDamageableEffect*>(c)) _effects.push_back({engine::Handle<engine::Component>(c), e});
    if (auto* m = dynamic_cast<IDamageModifier*>(c)) _modifiers.push_back({engine::Handle<engine::Component>(c), m});
  }
  if (!health) engine::log::Error("Damageable '{}': no health set (field 'health'); it cannot be hurt", Name());
}

int32_t Damageable::GetDamage(int32_t baseDamage, engine::Vec3 position, engine::Object* source) const {
  // Each modifier gets the previous one's result: with two that halve and round down, 10 becomes
  // 5, then 2.
  int32_t running = baseDamage;
  for (const auto& m : _modifiers)
    if (m.component) running = m.item->GetDamage(running, position, source);
  return running;
}

void Damageable::Damage(int32_t damage, engine::Vec3 position, engine::Object* damageSource) {
  if (IsDead() || isInvincible) return;
  const int32_t dealt = GetDamage(damage, position, damageSource);
  const int32_t left = health->Current() - dealt;
  health->SetCurrent(left);  // it stops at 0
  // Recorded before anyone is told, so LastDamageData describes this hit inside their callbacks. A
  // hit of 10 dealt as 5 counts as resisted; a hit of 1 dealt as 1 doesn't.
  _lastDamageData = DamageData(dealt, position, dealt < damage, damageSource);
  for (const auto& e : _effects)
    if (e.component) e.item->OnDamaged(*this);
  onDamaged.Invoke(dealt);
  if (DamageSystemEvents* events = DamageSystemEvents::Instance()) {
    events->TriggerDamage(this);
    if (_lastDamageData.IsResisted()) events->TriggerDamageResistance(this);
  }
  // Tested after all notices, so a listener that restores life in time prevents the kill.
  if (IsDead()) Kill();
}

void Damageable::Kill() {
  // Already 0 when Damage calls this; a direct call lowers it first, so effects and listeners find
  // the damageable dead either way.
  if (health && !health->IsDead()) health->SetCurrent(0);
  for (const auto& e : _effects)
    if (e.component) e.item->OnKilled(*this);
  onKilled.Invoke();
}

void Damageable::Reflect(engine::reflect::TypeBuilder<Damageable>& t) {
  t.Base<engine::Component>()
      .Field<&Damageable::health>("health")
      .Field<&Damageable::isInvincible>("isInvincible")
      .Field<&Damageable::onDamaged>("onDamaged")
      .Field<&Damageable::onKilled>("onKilled")
      .Method<&Damageable::Kill>("Kill")
      .Method<&Damageable::ToggleInvincible>("ToggleInvincible");
}

}  // namespace Game
