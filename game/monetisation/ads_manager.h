#pragma once
// The game's one gate in front of the advert facade: whether an interstitial, a rewarded
// video or a banner may be shown now (switches, spacing in real time, the facade's
// availability), starting them, and freezing game time while a full-screen advert is up.
// Nothing in the game's code calls it: buttons and events in the scene data do.

#include <limits>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/bank.h"

namespace Game {

class AdsManager : public engine::Component {
 public:
  bool InterstitialEnabled = true;
  bool RewardedEnabled = true;
  bool BannersEnabled = true;
  bool AdsEnabled = true;
  float minTimeBetweenInterstitials = 60.f;
  float minTimeBetweenRewarded = 0.f;
  float interstitialAdsDelayFromAwake = 0.f;

  // The recorded manager; on first use it is looked up in the loaded scenes and, when
  // there is none, made on a new persistent object.
  static AdsManager* Instance();

  bool CanDisplayInterstitial() const;
  bool CanDisplayRewarded() const;
  bool CanDisplayBanner() const { return BannersEnabled && AdsEnabled; }
  bool TryShowInterstitial(const std::string& placementName, const std::string& placementId);
  bool TryShowRewardVideo(const std::string& placementName, const std::string& placementId);
  bool LoadBanner(engine::Color backgroundColor);
  // The scene data's one-argument forms: the placement name is also its identifier.
  void ShowInterstitial(const std::string& placement) { TryShowInterstitial(placement, placement); }
  void ShowRewardVideo(const std::string& placement) { TryShowRewardVideo(placement, placement); }

  float LastInterstitialTime() const { return _lastInterstitialTime; }
  float LastRewardedTime() const { return _lastRewardedTime; }
  float PreviousTimeScale() const { return _previousTimeScale; }

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<AdsManager>& t);

 private:
  float Now() const;
  void OnInterstitialAdClosed();
  void OnRewardedVideoAdClosed(const std::string& placement);
  void OnInterstitialAdOpened(const std::string& placement);
  void OnRewardedVideoAdStarted(const std::string& placement);
  void OnBannerAdLoadedEvent(const std::string& id);
  void Freeze();
  void Restore();

  float _lastInterstitialTime = std::numeric_limits<float>::lowest();
  float _lastRewardedTime = std::numeric_limits<float>::lowest();
  float _previousTimeScale = 0.f;
  Data::Subscription _interstitialClosed, _rewardedClosed, _interstitialShown, _rewardedStarted, _bannerLoaded;
};

}  // namespace Game
