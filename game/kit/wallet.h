#pragma once
// The least of the publisher's meta-game kit the game pays money through:
// currencies (an observable integer with an icon, kept in the settings store so
// it survives a restart), wallets that show one currency in a corner of the
// screen, the wallet manager that finds them, and the flying coins that carry an
// amount from a screen point into a wallet.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "engine/tween/ease.h"
#include "game/foundation/singletons/singletons.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kit {

class CurrencyData : public engine::Asset {
 public:
  std::string key;  // settings key; the asset's name when empty
  engine::Sprite* icon = nullptr;
  engine::Color iconColor{1.f, 0.82f, 0.2f, 1.f};  // tint of the flying coins
  int32_t initialValue = 0;                        // before anything was ever stored

  int32_t Value() const;
  // Stores the value and tells the listeners when it changed.
  void SetValue(int32_t value);
  // Saturates at the ends of int32 instead of wrapping: a huge payout stops at
  // 2147483647 and a huge charge at -2147483648.
  void Add(int32_t amount);
  const std::string& StorageKey() const;
  engine::Event<int32_t> onChanged;

  static void Reflect(engine::reflect::TypeBuilder<CurrencyData>& t);
};

// Coins on their way; each call of Send gets its own flight.
struct SendCurrencyDef {
  int32_t amount = 0;
  int32_t maxIcons = 10;
  engine::Vec2 start{540, 960};  // screen pixels, from the bottom left
  float screenRadius = 200;
  float scaleDuration = 0.5f;
  engine::Ease scaleEase = engine::Ease::OutBack;
  float floatDuration = 0.5f;
  engine::Ease floatEase = engine::Ease::OutBack;
  float sendDuration = 1.f;
  engine::Ease sendEase = engine::Ease::OutQuad;
};

// Shows one currency and receives the coins sent to it.
class Wallet : public engine::Component {
 public:
  CurrencyData* currency = nullptr;
  engine::Handle<engine::Text> amountText;  // the shown amount
  engine::Handle<engine::Node> target;      // where coins land (this node when unset)
  engine::Handle<engine::Node> coinLayer;   // where coins fly (this node's parent when unset)
  engine::Vec2 coinSize{64, 64};

  // Flies up to maxIcons coins from the start into the wallet; the amount is added
  // when they have arrived, then onOver runs once.
  void SendCurrency(const SendCurrencyDef& def, std::function<void()> onOver = {});
  // Coins in flight right now.
  size_t CoinsInFlight() const { return _coinsInFlight; }
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<Wallet>& t);

 private:
  engine::Routine Fly(SendCurrencyDef def, std::function<void()> onOver);
  engine::Connection _listener;
  size_t _coinsInFlight = 0;
};

class WalletManager : public Utils::MonoSingleton<WalletManager> {
 public:
  // The wallet of the currency among the live wallets, or null.
  Wallet* GetWallet(const CurrencyData* currency) const;
  void Register(Wallet* wallet);
  void Unregister(Wallet* wallet);
  static void Reflect(engine::reflect::TypeBuilder<WalletManager>& t);

 private:
  std::vector<engine::Handle<Wallet>> _wallets;
};

// Sends currency from a screen point (its own node's position) into the wallet.
class UISendToWallet : public engine::Component {
 public:
  engine::Vec2 start{540, 960};
  int32_t maxIcons = 10;
  float screenRadius = 200;

  // "Cannot find wallet to send currency of type {0}" and nothing paid without a wallet.
  void Send(CurrencyData* currency, int32_t amount, std::function<void()> onOver);
  static void Reflect(engine::reflect::TypeBuilder<UISendToWallet>& t);
};

void RegisterWalletTypes(engine::reflect::Registry& registry);

}  // namespace Kit
