/*
 * Hooks small components onto a damageable's events and onto a trigger collider. Two of them look
 * up a Damageable in Awake, add listeners that capture the component's raw pointer, and remove
 * them in OnDestroy: one repeats hits and kills on its own events, the other pays currency on a
 * kill. The dead zone keeps its armed state in its collider and kills what enters.
 */
#include "game/damage/damage_events.h"

#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"
#include "game/kit/wallet.h"

namespace Game {

void DamageableEvents::Awake() {
  _damageable = GetNode()->GetComponentInParent<Damageable>(true);
  Damageable* d = _damageable.Get();
  // With no damageable on this node or above, the ids stay 0 and nothing is forwarded.
  if (!d) return;
  DamageableEvents* self = this;
  _damaged = d->onDamaged.AddListener([self](const int32_t& dealt) { self->onDamaged.Invoke(dealt); });
  _killed = d->onKilled.AddListener([self] { self->onKilled.Invoke(); });
}

void DamageableEvents::OnDestroy() {
  // The handle is asked again because the damageable may be gone first. While it lives, its
  // listeners must go, since they would call into this destroyed component.
  if (Damageable* d = _damageable.Get()) {
    d->onDamaged.RemoveListener(_damaged);
    d->onKilled.RemoveListener(_killed);
  }
}

void DamageableEvents::Reflect(engine::reflect::TypeBuilder<DamageableEvents>& t) {
  t.Base<engine::Component>().Field<&DamageableEvents::onDamaged>("onDamaged").Field<&DamageableEvents::onKilled>("onKilled");
}

void DeadZone::Awake() {
  GameListener::Awake();
  _collider = GetNode()->GetComponent<engine::Collider>();
  Arm(false);
}

// The collider's enabled flag is the only armed state, so a zone without a collider is never
// armed.
bool DeadZone::IsArmed() const { return _collider && _collider->Enabled(); }

void DeadZone::Arm(bool armed) {
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(armed);
}

void DeadZone::OnTriggerEnter(engine::Collider& other) {
  if (!IsArmed()) return;
  IDamageable* d = other.GetNode()->GetComponentInParent<IDamageable>(true);
  // Kill raises the effects and onKilled on every call, so without the IsDead test a corpse
  // entering the zone would be killed, and rewarded, again.
  if (d && !d->IsDead()) d->Kill();
}

void DeadZone::Reflect(engine::reflect::TypeBuilder<DeadZone>& t) { t.Base<GameListener>(); }

void GiveCurrencyOnKilled::Awake() {
  _damageable = GetNode()->GetComponent<Damageable>();
  if (Damageable* d = _damageable.Get()) {
    GiveCurrencyOnKilled* self = this;
    _killed = d->onKilled.AddListener([self] { self->OnKilled(); });
  }
}

void GiveCurrencyOnKilled::OnDestroy() {
  if (Damageable* d = _damageable.Get()) d->onKilled.RemoveListener(_killed);
}

void GiveCurrencyOnKilled::OnKilled() {
  Kit::WalletManager* m = Kit::WalletManager::Instance();
  Kit::Wallet* wallet = m ? m->GetWallet(currency) : nullptr;
  if (!wallet) return;  // no wallet shows this currency: nothing to pay into
  Kit::SendCurrencyDef def;
  def.amount = amount;
  def.maxIcons = amount;
  // Without a main camera the payment still goes out, with the start point left at its default.
  if (engine::Camera* cam = engine::Camera::Main(GetEngine())) {
    engine::Vec3 s = cam->WorldToScreenPoint(GetNode()->Position());
    def.start = {s.x, s.y};
  }
  wallet->SendCurrency(def);
}

void GiveCurrencyOnKilled::Reflect(engine::reflect::TypeBuilder<GiveCurrencyOnKilled>& t) {
  t.Base<engine::Component>().Field<&GiveCurrencyOnKilled::currency>("currency").Field<&GiveCurrencyOnKilled::amount>("amount").Range(0, 1e6);
}

void RegisterDamageEventTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<DamageableEvents>(r, "DamageableEvents");
  engine::reflect::Add<DeadZone>(r, "DeadZone");
  engine::reflect::Add<GiveCurrencyOnKilled>(r, "GiveCurrencyOnKilled");
}

}  // namespace Game
