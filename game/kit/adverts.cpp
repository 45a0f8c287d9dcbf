/*
 * Runs one full-screen advert at a time and reports it through events. A show call records the
 * kind and placement, builds a placeholder and dispatches the shown or started event. The
 * placeholder counts down in unscaled time and calls CloseAdvert, which clears the state, destroys
 * the screen and dispatches the matching closed event. Outside debug mode a show only logs, with
 * no state change and no event. Listeners run inside these calls and may call back in, so state is
 * updated before each dispatch.
 */
#include "game/kit/adverts.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kit {

Adverts::~Adverts() = default;

// Stored as an engine service, so later calls for the same engine get the same instance and its
// subscribers.
Adverts& Adverts::Of(engine::Engine& engine) {
  if (auto* a = engine.GetService<Adverts>()) return *a;
  return engine.AddService<Adverts>(&engine);
}

Adverts* Adverts::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &Of(*e) : nullptr;
}

// Returns true when the caller must stop. It runs before the debug check and changes nothing but
// the refusal count, so the advert on screen is undisturbed.
bool Adverts::Refuse(std::string_view what, std::string_view placement) {
  if (!IsShowing()) return false;
  ++_refused;
  engine::log::Warn("adverts: {} '{}' refused: the advert '{}' is still on screen", what, placement, _placement);
  return true;
}

void Adverts::ShowInterstitial(std::string_view placementName, std::string_view placementId) {
  if (Refuse("interstitial", placementName)) return;
  if (!_debug) {
    engine::log::Info("adverts: no advert network; interstitial '{}' ({}) not shown", placementName, placementId);
    return;
  }
  // Set before the dispatch, so a listener that asks sees IsShowing as true and cannot start a
  // second advert on top.
  _showing = Kind::Interstitial;
  _placement = std::string(placementName);
  const bool shown = ShowPlaceholder("Interstitial", _placement);
  // A listener may close this advert and show another, which overwrites _placement. The local copy
  // keeps the dispatched reference unchanged for the remaining listeners.
  const std::string placement = _placement;
  _interstitialShown.Dispatch(placement);
  // With no scene there is no timer to end the advert. Closing it here still sends the closed
  // event after the shown one, so a game paused by the first is released by the second.
  if (!shown) CloseAdvert();
}

void Adverts::ShowRewardedVideoAd(std::string_view placementName, std::string_view placementId) {
  if (Refuse("rewarded video", placementName)) return;
  if (!_debug) {
    engine::log::Info("adverts: no advert network; rewarded video '{}' ({}) not shown", placementName, placementId);
    return;
  }
  _showing = Kind::Rewarded;
  _placement = std::string(placementName);
  const bool shown = ShowPlaceholder("Rewarded video", _placement);
  const std::string placement = _placement;
  _rewardedStarted.Dispatch(placement);
  if (!shown) CloseAdvert();
}

// Safe to call twice: the state becomes None before the node is destroyed, so the call that
// DebugAdvertScreen::OnDestroy might make finds nothing showing and the closed event goes out
// once. It also lets a closed listener show the next advert straight away.
void Adverts::CloseAdvert() {
  const Kind kind = _showing;
  if (kind == Kind::None) return;
  _showing = Kind::None;
  if (engine::Node* n = _screen.Get(); n && _engine) _engine->Destroy(n);
  _screen = {};
  // Copied because a closed listener may start another advert and replace _placement during the
  // dispatch.
  const std::string placement = _placement;
  engine::log::Info("adverts: '{}' closed", placement);
  if (kind == Kind::Interstitial) _interstitialClosed.Dispatch();
  else _rewardedClosed.Dispatch(placement);
}

void Adverts::LoadBanner(engine::Color colour) {
  // The colour is remembered outside debug mode too, though no loaded event follows there.
  _bannerColour = colour;
  if (!_debug) return;
  const std::string id = "debug-banner";
  _bannerLoaded.Dispatch(id);
}

void Adverts::ShowBanner() { _bannerShown = _debug; }

bool Adverts::ShowPlaceholder(std::string_view title, std::string_view placement) {
  engine::Scene* scene = _engine ? _engine->Scenes().ActiveScene() : nullptr;
  engine::log::Info("adverts: debug {} '{}' on screen for {} s", title, placement, debugSeconds);
  if (!scene) {
    engine::log::Warn("adverts: no scene to show the debug advert in; it closes at once");
    return false;
  }
  engine::Node* root = scene->CreateNode("DebugAdvert");
  // Scene loads must not take it away while the game is frozen under it.
  _engine->Scenes().DontDestroyOnLoad(root);
  root->AddComponent<engine::Canvas>()->sortingOrder = 1000;  // over every other interface
  root->AddComponent<engine::RectTransform>();
  auto fill = [](engine::Node* n) {
    auto* rt = n->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the rectangle over its whole
    // parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
  };
  engine::Node* back = root->CreateChild("Background");
  fill(back);
  // Nearly opaque, so the frozen game is still seen behind it.
  back->AddComponent<engine::Image>()->color = {0.08f, 0.1f, 0.22f, 0.92f};
  auto text = [&](const char* name, std::string value, int size, engine::Vec2 offset, engine::Color colour) {
    engine::Node* n = root->CreateChild(name);
    auto* rt = n->AddComponent<engine::RectTransform>();
    // The height is 2.5 times the font size, which leaves room for the two-line texts: size 64
    // gets 160 units.
    rt->SetSizeDelta({1000, static_cast<float>(size) * 2.5f});
    rt->SetAnchoredPosition(offset);
    auto* t = n->AddComponent<engine::Text>();
    t->text = std::move(value);
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = colour;
    t->raycastTarget = false;
    return n;
  };
  text("Title", "ADVERT", 150, {0, 420}, {1, 0.85f, 0.25f, 1});
  text("Kind", std::string(title) + "\n\"" + std::string(placement) + "\"", 64, {0, 140}, {1, 1, 1, 1});
  text("Note", "Debug placeholder (--debug-ads)\nThe game is paused behind it", 44, {0, -140}, {0.8f, 0.85f, 1, 1});
  engine::Node* countdown = text("Countdown", "", 72, {0, -420}, {1, 1, 1, 1});
  auto* screen = root->AddComponent<DebugAdvertScreen>();
  screen->countdownText = countdown;
  screen->remaining = debugSeconds;
  // ShowsOn and CloseAdvert find the placeholder through this handle, so it has to be set before
  // the shown event is dispatched.
  _screen = root;
  return true;
}

void DebugAdvertScreen::Update() {
  remaining -= GetEngine().GetTime().unscaledDeltaTime;  // game time stands still under it
  // Adding 0.999 before the cut rounds up to whole seconds: 3.0 shows 3, 2.1 shows 3 and 0.4 shows
  // 1, so 0 does not appear while visible time is left.
  if (engine::Node* n = countdownText.Get())
    if (auto* t = n->GetComponent<engine::Text>())
      t->SetText(fmt::format("Closes in {} s", remaining > 0 ? static_cast<int>(remaining + 0.999f) : 0));
  if (remaining > 0) return;
  // CloseAdvert destroys this node as part of closing. Without the service the screen has to
  // remove itself.
  if (Adverts* ads = GetEngine().GetService<Adverts>()) ads->CloseAdvert();
  else GetEngine().Destroy(GetNode());
}

void DebugAdvertScreen::OnDestroy() {
  // Taken away before its time (its scene went, say): the advert still closes, or the game
  // would stay frozen.
  if (GetEngine().IsShuttingDown()) return;
  // After a normal close IsShowing is already false here unless a new advert has started, and
  // ShowsOn keeps an old screen from closing that one.
  if (Adverts* ads = GetEngine().GetService<Adverts>(); ads && ads->IsShowing() && ads->ShowsOn(GetNode()))
    ads->CloseAdvert();
}

void DebugAdvertScreen::Reflect(engine::reflect::TypeBuilder<DebugAdvertScreen>& t) {
  t.Base<engine::Component>()
      .Field<&DebugAdvertScreen::countdownText>("countdownText")
      .Field<&DebugAdvertScreen::remaining>("remaining")
      .Range(0, 3600);
}

void RegisterAdvertTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<DebugAdvertScreen>(r, "DebugAdvertScreen");
}

}  // namespace Kit
