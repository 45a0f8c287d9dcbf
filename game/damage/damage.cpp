/*
 * Carries a hit from its raw damage to its effects, and describes the damage types to the engine's
 * reflection. Damageable::Damage is the centre: the modifiers found in Awake lower or change the
 * amount, Health stores what is left, then the effects, the object's own events and the
 * system-wide ones are told, and Kill follows if no life remains. Health raises its own events on
 * each set, so its listeners run before those of the Damageable. Awake must have run first, as the
 * lists of effects and modifiers are empty until then.
 */
#include "game/damage/damage_events.h"
#include "game/damage/effects/damage_effects.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "game/damage/damageable_input_detector.h"
#include "game/damage/damage_modifiers.h"
#include "game/damage/damage_system_events.h"
#include "game/damage/damage_type.h"
#include "game/damage/damageable.h"
#include "game/damage/damageable_event.h"
#include "game/damage/health.h"

#include <cmath>

namespace Game {

// --- Health ---

void Health::SetCurrent(int32_t value) {
  // Clamped at 0 only; a value above `amount` is kept as it is.
  _current = value < 0 ? 0 : value;
  onChanged.Invoke(this);
  // Raised on every set that ends at 0, even if it was 0 before, so callers that must not repeat a
  // death check IsDead first.
  if (_current == 0) onDead.Invoke();
}

void Health::SetAmount(int32_t value) {
  amount = value;
  // Changing the maximum also sets the current life to it: at 40 of 100, SetAmount(150) gives 150
  // of 150. When the life already equals the new amount, no event is raised.
  if (value != _current) SetCurrent(value);
}

void Health::Reflect(engine::reflect::TypeBuilder<Health>& t) {
  t.Base<engine::Component>()
      .Field<&Health::amount>("amount").Range(1, 1e6)
      .Field<&Health::onChanged>("onChanged")
      .Field<&Health::onDead>("onDead")
      .Method<&Health::Reset>("Reset")
      .Method<&Health::SetCurrent>("SetCurrent")
      .Method<&Health::SetAmount>("SetAmount");
}

// --- Damageable ---

namespace {
// Name returns a reference, so the empty name for an object without a node must outlive the call.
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
// Without a health it counts as dead, which is also what lets Damage use `health` without a null
// test of its own.
bool Damageable::IsDead() const { return !health || health->IsDead(); }

void Damageable::Awake() {
  // Emptied first, so that waking again does not list an effect or modifier twice.
  _effects.clear();
  _modifiers.clear();
  for (engine::Component* c : GetNode()->GetComponentsInChildren<engine::Component>()) {
    // The interface pointer cannot tell whether its component still exists, so a handle is stored
    // beside it and tested before each use. A component may be both an effect and a modifier and
    // then lands in both lists.
    if (auto* e = dynamic_cast<IDamageableEffect*>(c)) _effects.push_back({engine::Handle<engine::Component>(c), e});
    if (auto* m = dynamic_cast<IDamageModifier*>(c)) _modifiers.push_back({engine::Handle<engine::Component>(c), m});
  }
  if (!health) engine::log::Error("Damageable '{}': no health set (field 'health'); it cannot be hurt", Name());
}

int32_t Damageable::GetDamage(int32_t baseDamage, engine::Vec3 position, engine::Object* source) const {
  // Each modifier receives the result of the one before it, so their order can matter: halving 10
  // and then taking off 2 gives 3, the other way round 4.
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
  // Stored before the effects and events below so that they can read this hit. It counts as
  // resisted when less was dealt than asked: 40 asked and 10 dealt is resisted, 40 and 40 is not.
  _lastDamageData = DamageData(dealt, position, dealt < damage, damageSource);
  for (const auto& e : _effects)
    if (e.component) e.item->OnDamaged(*this);
  onDamaged.Invoke(dealt);
  // The system-wide events are optional; a scene without that component still deals damage.
  if (DamageSystemEvents* events = DamageSystemEvents::Instance()) {
    events->TriggerDamage(this);
    if (_lastDamageData.IsResisted()) events->TriggerDamageResistance(this);
  }
  // Comes last, so the reactions to the hit run before those to the death.
  if (IsDead()) Kill();
}

void Damageable::Kill() {
  // After a fatal hit the life is already 0, and setting it again would raise onDead twice. A
  // direct call arrives here with life left and ignores isInvincible, which only Damage tests.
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

// --- Modifiers ---

void DamageModifierBase::Awake() { _damageable = GetNode()->GetComponentInParent<Damageable>(true); }

void DamageModifierBase::Reflect(engine::reflect::TypeBuilder<DamageModifierBase>& t) { t.Base<engine::Component>(); }

int32_t DamageWeaknessModifier::ApplyResistance(int32_t baseDamage) const {
  // Rounds down before the minimum applies: with a factor of 0.25 and a minimum of 1, 30 gives 7.5
  // and so 7, while 2 gives 0.5, then 0, and so 1.
  const int32_t reduced = static_cast<int32_t>(std::floor(resistFactor * static_cast<float>(baseDamage)));
  return reduced > minDamage ? reduced : minDamage;
}

int32_t DamageWeaknessModifier::GetDamage(int32_t damage, engine::Vec3, engine::Object* source) {
  // The cast yields null for a null source as well as for one that is no weapon; either way the
  // damage passes unchanged.
  const auto* dealer = dynamic_cast<const IWeaponDamageSource*>(source);
  const DamageType* type = nullptr;
  if (!dealer || !dealer->TryGetHitWeaponType(type)) return damage;
  // Types are compared by address, so the weapon and this modifier must refer to the same
  // DamageType asset. With no weakness set, nothing is resisted.
  if (!weakness || type == weakness) return damage;
  return ApplyResistance(damage);
}

void DamageWeaknessModifier::Reflect(engine::reflect::TypeBuilder<DamageWeaknessModifier>& t) {
  t.Base<DamageModifierBase>()
      .Field<&DamageWeaknessModifier::weakness>("weakness")
      .Field<&DamageWeaknessModifier::resistFactor>("resistFactor").Range(0, 1)
      .Field<&DamageWeaknessModifier::minDamage>("minDamage").Range(0, 1e6);
}

// --- Events ---

void DamageSystemEvents::TriggerDamage(Damageable* d) {
  // Each event asset may be left unset, in which case that signal is dropped.
  if (onInflictedDamage) onInflictedDamage->Invoke(d);
}
void DamageSystemEvents::TriggerDamageResistance(Damageable* d) {
  if (onDamageResistance) onDamageResistance->Invoke(d);
}

void DamageSystemEvents::Reflect(engine::reflect::TypeBuilder<DamageSystemEvents>& t) {
  t.Base<engine::Component>()
      .Field<&DamageSystemEvents::keepAlive>("keepAlive")
      .Field<&DamageSystemEvents::onInflictedDamage>("onInflictedDamage").Writes()
      .Field<&DamageSystemEvents::onDamageResistance>("onDamageResistance").Writes();
}

void DamageableScriptableEvent::Reflect(engine::reflect::TypeBuilder<DamageableScriptableEvent>& t) {
  using S = Data::ScriptableEvent<Damageable*>;
  // Invoke is overloaded, and a bare &S::Invoke would be ambiguous as a template argument; the
  // casts choose the version without arguments and the one that takes a Damageable.
  t.Base<Data::BaseScriptableEvent>()
      .Method<static_cast<void (S::*)()>(&S::Invoke)>("Invoke")
      .Method<static_cast<void (S::*)(Damageable* const&)>(&S::Invoke)>("Invoke")
      .Method<&S::InvokeWithNode>("InvokeWithNode")
      .Method<&S::InvokeWithObject>("InvokeWithObject");
}

void DamageableScriptableEventListener::Reflect(engine::reflect::TypeBuilder<DamageableScriptableEventListener>& t) {
  t.Base<engine::Component>()
      .Field<&DamageableScriptableEventListener::m_event>("m_event").Reads()
      .Field<&DamageableScriptableEventListener::onRaised>("onRaised");
}

void RegisterDamageTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  RegisterDamageEffectTypes(r);
  RegisterDamageEventTypes(r);
  Add<DamageType>(r, "DamageType");
  Add<Health>(r, "Health");
  Add<Damageable>(r, "Damageable");
  Add<DamageModifierBase>(r, "DamageModifierBase");
  Add<DamageWeaknessModifier>(r, "DamageWeaknessModifier");
  Add<DamageSystemEvents>(r, "DamageSystemEvents");
  Add<DamageableScriptableEvent>(r, "DamageableScriptableEvent");
  Add<DamageableScriptableEventListener>(r, "DamageableScriptableEventListener");
  RegisterDamageableInputDetectorTypes(r);
}

}  // namespace Game
