/*
 * Lets an advert through only when its switches, its spacing in real time and the facade's
 * availability agree, and stops game time while it is up. A Try call stamps the time, saves the
 * time scale and hands over to the facade; the facade's events come back to the handlers, which
 * freeze time, restore it and stamp again on close. One recorded handle, shared by Instance, Awake
 * and OnDestroy, keeps a single manager in use.
 */
#include "game/monetisation/ads_manager.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/kit/adverts.h"

namespace Game {

namespace {
engine::Handle<AdsManager>& Recorded() {
  static engine::Handle<AdsManager> recorded;
  return recorded;
}
}  // namespace

// Null comes back without a current engine, or when a node must be made and no scene is active, so
// callers have to check.
AdsManager* AdsManager::Instance() {
  if (AdsManager* m = Recorded().Get()) return m;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  AdsManager* found = e->FindFirstObjectOfType<AdsManager>();
  if (!found) {
    engine::Scene* scene = e->Scenes().ActiveScene();
    if (!scene) return nullptr;
    engine::Node* n = scene->CreateNode("AdsManager");
    found = n->AddComponent<AdsManager>();  // its Awake records it
  }
  Recorded() = found;
  return found;
}

// Real time runs on at a time scale of 0, so the spacing keeps counting while an advert has the
// game frozen.
float AdsManager::Now() const { return static_cast<float>(GetEngine().GetTime().realtimeSinceStartup); }

void AdsManager::Awake() {
  if (AdsManager* other = Recorded().Get(); other && other != this) {
    // The whole node goes, not just the component, and returning here keeps the duplicate from
    // subscribing and handling each advert event a second time.
    GetEngine().Destroy(GetNode());
    return;
  }
  Recorded() = this;
  // Back-dates the last showing so that the first one is due after the delay: awake at 5 s with a
  // spacing of 60 and a delay of 10 gives 5 - 60 + 10 = -45, and the gap exceeds 60 once the clock
  // passes 15. With no delay the field keeps its lowest value and the spacing is met at once.
  if (interstitialAdsDelayFromAwake > 0)
    _lastInterstitialTime = Now() - minTimeBetweenInterstitials + interstitialAdsDelayFromAwake;
  Kit::Adverts& ads = Kit::Adverts::Of(GetEngine());
  using P = Kit::Adverts::PlacementCallback;
  _interstitialClosed =
      ads.SubscribeInterstitialClosed(Kit::Adverts::Callback::Member<&AdsManager::OnInterstitialAdClosed>(this));
  _rewardedClosed = ads.SubscribeRewardedClosed(P::Member<&AdsManager::OnRewardedVideoAdClosed>(this));
  _interstitialShown = ads.SubscribeInterstitialShown(P::Member<&AdsManager::OnInterstitialAdOpened>(this));
  _rewardedStarted = ads.SubscribeRewardedStarted(P::Member<&AdsManager::OnRewardedVideoAdStarted>(this));
  _bannerLoaded = ads.SubscribeBannerLoaded(P::Member<&AdsManager::OnBannerAdLoadedEvent>(this));
  GetEngine().Scenes().DontDestroyOnLoad(GetNode());
}

void AdsManager::OnDestroy() {
  // A duplicate destroyed by Awake must leave the record of the manager in use alone.
  if (Recorded().Get() == this) Recorded() = {};
}

bool AdsManager::CanDisplayInterstitial() const {
  if (!(Now() - _lastInterstitialTime > minTimeBetweenInterstitials) || !InterstitialEnabled || !AdsEnabled)
    return false;
  return Kit::Adverts::Of(GetEngine()).IsInterstitialAvailable();
}

bool AdsManager::CanDisplayRewarded() const {
  if (!(Now() - _lastRewardedTime > minTimeBetweenRewarded) || !RewardedEnabled || !AdsEnabled) return false;
  return Kit::Adverts::Of(GetEngine()).IsRewardedVideoAdAvailable();
}

bool AdsManager::TryShowInterstitial(const std::string& placementName, const std::string& placementId) {
  if (!CanDisplayInterstitial()) return false;
  _lastInterstitialTime = Now();
  // Saved before the facade is called: once the opening event has frozen time, the scale read here
  // would be 0 and closing would restore that.
  _previousTimeScale = GetEngine().GetTime().timeScale;
  Kit::Adverts::Of(GetEngine()).ShowInterstitial(placementName, placementId);
  return true;
}

bool AdsManager::TryShowRewardVideo(const std::string& placementName, const std::string& placementId) {
  if (!CanDisplayRewarded()) return false;
  _lastRewardedTime = Now();
  _previousTimeScale = GetEngine().GetTime().timeScale;
  Kit::Adverts::Of(GetEngine()).ShowRewardedVideoAd(placementName, placementId);
  return true;
}

bool AdsManager::LoadBanner(engine::Color backgroundColor) {
  // An all-zero colour counts as not set and becomes opaque white.
  if (backgroundColor == engine::Color{0, 0, 0, 0}) backgroundColor = {1, 1, 1, 1};
  if (!BannersEnabled || !AdsEnabled) return false;
  Kit::Adverts::Of(GetEngine()).LoadBanner(backgroundColor);
  return true;
}

void AdsManager::Freeze() { GetEngine().GetTime().timeScale = 0.f; }
void AdsManager::Restore() { GetEngine().GetTime().timeScale = _previousTimeScale; }

void AdsManager::OnInterstitialAdOpened(const std::string&) { Freeze(); }
void AdsManager::OnRewardedVideoAdStarted(const std::string&) { Freeze(); }
void AdsManager::OnInterstitialAdClosed() {
  _lastInterstitialTime = Now();
  Restore();
}
void AdsManager::OnRewardedVideoAdClosed(const std::string&) {
  _lastRewardedTime = Now();
  Restore();
}
void AdsManager::OnBannerAdLoadedEvent(const std::string&) {
  // The switches are tested again because they may have been turned off between the request and
  // the banner's arrival.
  if (BannersEnabled && AdsEnabled) Kit::Adverts::Of(GetEngine()).ShowBanner();
}

// The Try names in data are bound to the one-argument forms, which drop the result. The upper
// limit of 86400 seconds is one day.
void AdsManager::Reflect(engine::reflect::TypeBuilder<AdsManager>& t) {
  t.Base<engine::Component>()
      .Field<&AdsManager::InterstitialEnabled>("InterstitialEnabled")
      .Field<&AdsManager::RewardedEnabled>("RewardedEnabled")
      .Field<&AdsManager::BannersEnabled>("BannersEnabled")
      .Field<&AdsManager::AdsEnabled>("AdsEnabled")
      .Field<&AdsManager::minTimeBetweenInterstitials>("minTimeBetweenInterstitials")
      .Range(0, 86400)
      .Field<&AdsManager::minTimeBetweenRewarded>("minTimeBetweenRewarded")
      .Range(0, 86400)
      .Field<&AdsManager::interstitialAdsDelayFromAwake>("interstitialAdsDelayFromAwake")
      .Range(0, 86400)
      .Method<&AdsManager::ShowInterstitial>("TryShowInterstitial")
      .Method<&AdsManager::ShowRewardVideo>("TryShowRewardVideo")
      .Method<&AdsManager::LoadBanner>("LoadBanner");
}

}  // namespace Game
