/*
 * Keeps currency balances in the save store and pays into them through a coin animation.
 * UISendToWallet asks WalletManager for the wallet of a currency and hands it a SendCurrencyDef;
 * the wallet's Fly routine moves the coins over several frames and then calls CurrencyData::Add.
 * That stores the new balance and fires onChanged, which makes the enabled wallets of that
 * currency redraw their text.
 */
#include "game/kit/wallet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/routines/coro.h"
#include "engine/scene/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/foundation/save/save_data.h"

namespace Kit {

// --- CurrencyData ---

const std::string& CurrencyData::StorageKey() const { return key.empty() ? Name() : key; }

// Reading never stores initialValue, so a changed default still reaches players who have no stored
// balance.
int32_t CurrencyData::Value() const {
  return Data::SaveData::HasKey(StorageKey()) ? Data::SaveData::GetInt(StorageKey()) : initialValue;
}

void CurrencyData::SetValue(int32_t value) {
  const bool stored = Data::SaveData::HasKey(StorageKey());
  // An equal value is skipped only when it is already stored. The first SetValue(0) on a currency
  // starting at 0 still writes the key and notifies.
  if (stored && Data::SaveData::GetInt(StorageKey()) == value) return;
  Data::SaveData::SetInt(StorageKey(), value);
  onChanged.Invoke(value);
}

void CurrencyData::Add(int32_t amount) {
  // Widened to 64 bits before adding: 2147483000 + 1000 gives 2147484000, which is then clamped to
  // 2147483647.
  int64_t sum = int64_t(Value()) + amount;
  SetValue(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void CurrencyData::Reflect(engine::reflect::TypeBuilder<CurrencyData>& t) {
  t.Base<engine::Asset>()
      .Field<&CurrencyData::key>("key")
      .Field<&CurrencyData::icon>("icon")
      .Field<&CurrencyData::iconColor>("iconColor")
      .Field<&CurrencyData::initialValue>("initialValue")
      .Range(0, 1e9)
      .Method<&CurrencyData::Add>("Add")
      .Method<&CurrencyData::SetValue>("SetValue");
}

// --- Wallet ---

namespace {
// Calls apply with the normalised time once per frame over the duration, ending on 1.
engine::Routine Over(engine::Engine* e, float duration, std::function<void(float)> apply) {
  // Time is added after the wait, so apply first runs one frame later and not with 0. A duration
  // of 0.5 s with frames of 0.2 s gives 0.4, 0.8 and 1.
  float t = 0;
  while (t < duration) {
    co_await engine::NextFrame{};
    t += e->GetTime().deltaTime;
    apply(t < duration ? t / duration : 1.f);
  }
  if (!(duration > 0)) apply(1.f);  // no time to run over: straight to the end
}
}  // namespace

void Wallet::Awake() {
  if (!currency) engine::log::Error("Wallet '{}': no currency set (field 'currency')", GetNode()->Name());
}

void Wallet::OnEnable() {
  if (WalletManager* m = WalletManager::Instance()) m->Register(this);
  if (currency) {
    // The listener holds a bare pointer to this wallet, so OnDisable has to drop the connection.
    // The Refresh below picks up changes made while the wallet was disabled.
    Wallet* self = this;
    _listener = currency->onChanged.Connect([self](const int32_t&) { self->Refresh(); });
  }
  Refresh();
}

void Wallet::OnDisable() {
  _listener.Reset();
  if (WalletManager* m = WalletManager::Instance()) m->Unregister(this);
}

void Wallet::Refresh() {
  if (engine::Text* t = amountText.Get()) t->SetText(currency ? std::to_string(currency->Value()) : "-");
}

void Wallet::SendCurrency(const SendCurrencyDef& def, std::function<void()> onOver) {
  StartRoutine(Fly(def, std::move(onOver)));
}

// Both parameters are taken by value because the routine outlives the call; a reference to the
// caller's def could dangle after the first wait.
engine::Routine Wallet::Fly(SendCurrencyDef def, std::function<void()> onOver) {
  engine::Node* layer = coinLayer ? coinLayer.Get() : GetNode()->Parent();
  if (!layer) layer = GetNode();
  // An amount of 3 with 10 icons at most flies 3 coins, and 500 flies 10. Zero or less flies none,
  // yet the phases still take their time and the amount is still added.
  const int count = def.amount <= 0 ? 0 : (def.amount < def.maxIcons ? def.amount : def.maxIcons);
  struct Coin {
    engine::Handle<engine::Node> node;
    engine::Vec2 scatter;
  };
  std::vector<Coin> coins;
  coins.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::Node* n = layer->CreateChild("Coin");
    auto* rt = n->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(coinSize);
    auto* img = n->AddComponent<engine::Image>();
    img->sprite = currency ? currency->icon : nullptr;
    img->color = currency ? currency->iconColor : engine::Color{1, 0.82f, 0.2f, 1};
    img->raycastTarget = false;
    n->SetPosition({def.start, 0});
    n->SetLocalScale({0, 0, 0});
    // Spread evenly around the start, at a radius that grows with the index.
    const float angle = 6.2831853f * (static_cast<float>(i) / static_cast<float>(count > 0 ? count : 1));
    // (i * 7) % 5 cycles through 0, 2, 4, 1, 3, so with a screenRadius of 200 the distances run
    // 90, 145, 200, 117.5, 172.5 and repeat, which keeps neighbours off one circle.
    const float r = def.screenRadius * (0.45f + 0.55f * static_cast<float>((i * 7) % 5) / 4.f);
    coins.push_back({engine::Handle<engine::Node>(n), def.start + engine::Vec2(std::cos(angle), std::sin(angle)) * r});
  }
  _coinsInFlight += coins.size();

  engine::Engine* e = &GetEngine();
  auto run = [e](float duration, std::function<void(float)> apply) { return Over(e, duration, std::move(apply)); };
  // The lambdas may capture locals by reference because this routine's frame stays alive while it
  // awaits them. Coins are reached through handles, so one destroyed on the way is skipped.
  co_await run(def.scaleDuration, [&](float k) {
    float s = engine::Evaluate(def.scaleEase, k);
    for (auto& c : coins)
      if (engine::Node* n = c.node.Get()) n->SetLocalScale({s, s, 1});
  });
  co_await run(def.floatDuration, [&](float k) {
    float e = engine::Evaluate(def.floatEase, k);
    for (auto& c : coins)
      if (engine::Node* n = c.node.Get()) n->SetPosition({def.start + (c.scatter - def.start) * e, 0});
  });
  engine::Node* to = target ? target.Get() : GetNode();
  co_await run(def.sendDuration, [&](float k) {
    float e = engine::Evaluate(def.sendEase, k);
    // Read again on each frame, so the coins follow a target that moves during the flight.
    engine::Vec2 end{to->Position().x, to->Position().y};
    for (auto& c : coins)
      if (engine::Node* n = c.node.Get()) n->SetPosition({c.scatter + (end - c.scatter) * e, 0});
  });
  for (auto& c : coins)
    if (engine::Node* n = c.node.Get()) GetEngine().Destroy(n);
  _coinsInFlight -= coins.size();
  // The balance changes only here, after the flight, so Value() leaves the amount out until then.
  // onOver comes last and sees the new balance.
  if (currency) currency->Add(def.amount);
  if (onOver) onOver();
}

void Wallet::Reflect(engine::reflect::TypeBuilder<Wallet>& t) {
  t.Base<engine::Component>()
      .Field<&Wallet::currency>("currency")
      .Field<&Wallet::amountText>("amountText")
      .Field<&Wallet::target>("target")
      .Field<&Wallet::coinLayer>("coinLayer")
      .Field<&Wallet::coinSize>("coinSize");
}

// --- WalletManager ---

Wallet* WalletManager::GetWallet(const CurrencyData* currency) const {
  if (!currency) return nullptr;
  // If several wallets show the same currency, the one registered first is returned.
  for (const auto& h : _wallets)
    if (Wallet* w = h.Get(); w && w->currency == currency) return w;
  return nullptr;
}

void WalletManager::Register(Wallet* wallet) {
  for (const auto& h : _wallets)
    if (h.Get() == wallet) return;
  _wallets.emplace_back(wallet);
}

void WalletManager::Unregister(Wallet* wallet) {
  // Also drops handles whose wallet is gone, so the list does not collect dead entries.
  std::erase_if(_wallets, [wallet](const engine::Handle<Wallet>& h) { return !h || h.Get() == wallet; });
}

void WalletManager::Reflect(engine::reflect::TypeBuilder<WalletManager>& t) {
  t.Base<engine::Component>().Field<&WalletManager::keepAlive>("keepAlive");
}

// --- UISendToWallet ---

void UISendToWallet::Send(CurrencyData* currency, int32_t amount, std::function<void()> onOver) {
  WalletManager* manager = WalletManager::Instance();
  Wallet* wallet = manager ? manager->GetWallet(currency) : nullptr;
  // On this path onOver is not called, so a caller must not count on it to continue.
  if (!wallet) {
    engine::log::Error("Cannot find wallet to send currency of type {}", currency ? currency->Name() : "none");
    return;
  }
  SendCurrencyDef def;
  def.amount = amount;
  def.maxIcons = maxIcons;
  def.screenRadius = screenRadius;
  def.start = start;
  // On a node with a RectTransform its position replaces the start field, which then serves only
  // as the fallback.
  if (engine::Node* n = GetNode(); n && n->GetComponent<engine::RectTransform>())
    def.start = {n->Position().x, n->Position().y};
  wallet->SendCurrency(def, std::move(onOver));
}

void UISendToWallet::Reflect(engine::reflect::TypeBuilder<UISendToWallet>& t) {
  t.Base<engine::Component>()
      .Field<&UISendToWallet::start>("start")
      .Field<&UISendToWallet::maxIcons>("maxIcons")
      .Range(0, 100)
      .Field<&UISendToWallet::screenRadius>("screenRadius")
      .Range(0, 10000);
}

void RegisterWalletTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<CurrencyData>(r, "CurrencyData");
  engine::reflect::Add<Wallet>(r, "Wallet");
  engine::reflect::Add<WalletManager>(r, "WalletManager");
  engine::reflect::Add<UISendToWallet>(r, "UISendToWallet");
}

}  // namespace Kit
