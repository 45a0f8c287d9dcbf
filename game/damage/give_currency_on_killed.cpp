/*
 * Pays a fixed reward on a kill: Awake subscribes to the damageable on the same node, and the
 * handler finds the currency's wallet and sends the amount from this node's place on screen.
 */
#include "game/damage/give_currency_on_killed.h"

#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"
#include "game/kit/wallet.h"

namespace Game {

void GiveCurrencyOnKilled::Awake() {
  _damageable = GetNode()->GetComponent<Damageable>();
  if (Damageable* d = _damageable.Get()) {
    GiveCurrencyOnKilled* self = this;
    // The callback holds a bare pointer to this component, so the connection must not outlive it.
    _killed = d->onKilled.Connect([self] { self->OnKilled(); });
  }
}

void GiveCurrencyOnKilled::OnKilled() {
  Kit::WalletManager* m = Kit::WalletManager::Instance();
  Kit::Wallet* wallet = m ? m->GetWallet(currency) : nullptr;
  if (!wallet) return;  // no wallet shows this currency: nothing to pay into
  Kit::SendCurrencyDef def;
  def.amount = amount;
  def.maxIcons = amount;
  // Without a main camera the start point keeps its default and the payment still goes out.
  if (engine::Camera* cam = engine::Camera::Main(GetEngine())) {
    engine::Vec3 s = cam->WorldToScreenPoint(GetNode()->Position());
    def.start = {s.x, s.y};
  }
  wallet->SendCurrency(def);
}

void GiveCurrencyOnKilled::Reflect(engine::reflect::TypeBuilder<GiveCurrencyOnKilled>& t) {
  t.Base<engine::Component>()
      .Field<&GiveCurrencyOnKilled::currency>("currency")
      .Field<&GiveCurrencyOnKilled::amount>("amount")
      .Range(0, 1e6);
}

}  // namespace Game
