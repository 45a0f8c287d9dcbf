#pragma once
// The game's own rewarded-video service, the one reward buttons talk to: it grants the
// reward at once, without an advert, raising the events an advert would raise in the
// order it would raise them. Each event is raised only when it has handlers.

#include <string>

#include "game/foundation/databank/bank.h"

namespace Game {

// The publisher's interface of a rewarded-video service.
class IRewardedVideoService {
 public:
  using PlacementCallback = Data::Callback<const std::string&>;
  using BoolCallback = Data::Callback<const bool&>;
  // Placement name, amount, reward name.
  using RewardCallback = Data::Callback<const std::string&, const int&, const std::string&>;

  virtual ~IRewardedVideoService() = default;
  virtual bool IsRewardedVideoAdAvailable() const = 0;
  virtual bool IsRewardedVideoAdShowing() const = 0;
  virtual Data::Subscription SubscribeRewarded(const RewardCallback& cb) = 0;
  virtual Data::Subscription SubscribeShowingChanged(const BoolCallback& cb) = 0;
  virtual Data::Subscription SubscribeAvailabilityChanged(const BoolCallback& cb) = 0;
  virtual void InformAdVideoSuggested(const std::string& placement) = 0;
  virtual bool ShowRewardedVideo(const std::string& placement) = 0;
};

class RewardedVideoService : public IRewardedVideoService {
 public:
  bool IsRewardedVideoAdAvailable() const override { return true; }
  bool IsRewardedVideoAdShowing() const override { return false; }
  Data::Subscription SubscribeRewarded(const RewardCallback& cb) override { return Sub(_rewarded, cb); }
  Data::Subscription SubscribeShowingChanged(const BoolCallback& cb) override { return Sub(_showingChanged, cb); }
  Data::Subscription SubscribeAvailabilityChanged(const BoolCallback& cb) override {
    return Sub(_availabilityChanged, cb);
  }
  void InformAdVideoSuggested(const std::string& placement) override;
  bool ShowRewardedVideo(const std::string& placement) override;

  const std::string& CurrentRewardedVideoAdPlacement() const { return _currentPlacement; }

  enum class PlacementEvent { Suggested, Started, Opened, Clicked, Closed, ShowFailed };
  Data::Subscription Subscribe(PlacementEvent event, const PlacementCallback& cb) { return Sub(Set(event), cb); }

 private:
  template <class... A>
  static Data::Subscription Sub(Data::detail::SubscriberSet<A...>& set, const Data::Callback<A...>& cb) {
    return Data::Subscribe(set, cb, Data::Bank::Current().Serial());
  }
  Data::detail::SubscriberSet<const std::string&>& Set(PlacementEvent event) {
    return _placementEvents[static_cast<int>(event)];
  }
  void Raise(PlacementEvent event, const std::string& placement);
  std::string _currentPlacement;
  Data::detail::SubscriberSet<const std::string&, const int&, const std::string&> _rewarded;
  Data::detail::SubscriberSet<const bool&> _showingChanged, _availabilityChanged;
  Data::detail::SubscriberSet<const std::string&> _placementEvents[6];
};

}  // namespace Game
