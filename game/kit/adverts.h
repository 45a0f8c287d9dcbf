#pragma once
// The publisher's advert facade, as far as the game calls it. Without an advert network
// it answers "not available" to every query and shows nothing. In debug mode (the app's
// --debug-ads) interstitials and rewarded videos are always available and show a
// full-screen placeholder for `debugSeconds` of real time, raising the same events a
// network's advert would, so that the ads manager's freeze of game time can be seen and
// tested. One advert at a time: while one is up nothing is available, and a show asked
// meanwhile is refused with a warning and raises nothing.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/bank.h"

namespace Kit {

class Adverts : public engine::EngineService {
 public:
  using PlacementCallback = Data::Callback<const std::string&>;
  using Callback = Data::Callback<>;

  explicit Adverts(engine::Engine* engine) : _engine(engine) {}
  ~Adverts() override;

  // The engine's facade, made on first use.
  static Adverts& Of(engine::Engine& engine);
  // The facade of the engine being run; null without one.
  static Adverts* Current();

  void SetDebugMode(bool debug) { _debug = debug; }
  bool IsDebugMode() const { return _debug; }
  float debugSeconds = 3.f;

  bool IsInterstitialAvailable() const { return _debug && !IsShowing(); }
  bool IsRewardedVideoAdAvailable() const { return _debug && !IsShowing(); }
  void ShowInterstitial(std::string_view placementName, std::string_view placementId);
  void ShowRewardedVideoAd(std::string_view placementName, std::string_view placementId);
  // Debug mode loads a banner at once (banner loaded); otherwise nothing loads.
  void LoadBanner(engine::Color colour);
  void ShowBanner();
  bool IsBannerShown() const { return _bannerShown; }
  engine::Color BannerColour() const { return _bannerColour; }

  // A full-screen advert is on screen.
  bool IsShowing() const { return _showing != Kind::None; }
  // Closes the advert on screen now, with its closed event (the placeholder's timer does it).
  void CloseAdvert();
  // Whether this node is the placeholder of the advert on screen.
  bool ShowsOn(const engine::Node* node) const { return node && _screen.Get() == node; }
  // Shows that were refused because another advert was up.
  int RefusedCount() const { return _refused; }

  // The five events; each subscription ends with its owner.
  Data::Subscription SubscribeInterstitialClosed(const Callback& cb) { return Sub(_interstitialClosed, cb); }
  Data::Subscription SubscribeRewardedClosed(const PlacementCallback& cb) { return Sub(_rewardedClosed, cb); }
  Data::Subscription SubscribeInterstitialShown(const PlacementCallback& cb) { return Sub(_interstitialShown, cb); }
  Data::Subscription SubscribeRewardedStarted(const PlacementCallback& cb) { return Sub(_rewardedStarted, cb); }
  Data::Subscription SubscribeBannerLoaded(const PlacementCallback& cb) { return Sub(_bannerLoaded, cb); }

 private:
  enum class Kind { None, Interstitial, Rewarded };
  template <class... A>
  static Data::Subscription Sub(Data::detail::SubscriberSet<A...>& set, const Data::Callback<A...>& cb) {
    return Data::Subscribe(set, cb, Data::Bank::Current().Serial());
  }
  bool Refuse(std::string_view what, std::string_view placement);
  // False when there is no scene to show it in.
  bool ShowPlaceholder(std::string_view title, std::string_view placement);
  engine::Engine* _engine;
  bool _debug = false;
  Kind _showing = Kind::None;
  std::string _placement;
  engine::Handle<engine::Node> _screen;
  int _refused = 0;
  bool _bannerShown = false;
  engine::Color _bannerColour{1, 1, 1, 1};
  Data::detail::SubscriberSet<> _interstitialClosed;
  Data::detail::SubscriberSet<const std::string&> _rewardedClosed, _interstitialShown, _rewardedStarted, _bannerLoaded;
};

// The debug placeholder: counts down in real time (game time is frozen under it), then
// closes the advert. A tap on it does nothing: adverts are not skipped.
class DebugAdvertScreen : public engine::Component {
 public:
  engine::Handle<engine::Node> countdownText;
  float remaining = 3.f;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<DebugAdvertScreen>& t);
};

void RegisterAdvertTypes(engine::reflect::Registry& registry);

}  // namespace Kit
