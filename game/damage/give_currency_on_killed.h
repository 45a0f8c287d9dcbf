/*
 * Ties the kill event of the damageable on the same node to a wallet payment.
 */
#pragma once
// The kill reward paid into the wallet.

#include <cstdint>

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Kit {
class CurrencyData;
}

namespace Game {

class Damageable;

class GiveCurrencyOnKilled : public engine::Component {
 public:
  Kit::CurrencyData* currency = nullptr;
  // Paid per kill, and also the upper limit on icons shown.
  int32_t amount = 10;

  void Awake() override;
  void OnKilled();
  static void Reflect(engine::reflect::TypeBuilder<GiveCurrencyOnKilled>& t);

 private:
  engine::Handle<Damageable> _damageable;
  // Keeps the subscription made in Awake.
  engine::Connection _killed;
};

}  // namespace Game
