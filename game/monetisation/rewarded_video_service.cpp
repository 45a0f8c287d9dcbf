/*
 * Plays out a whole rewarded video inside one call: clicked, opened, started, showing on, reward,
 * closed, showing off. The reward therefore comes before the closing event, and the call reports
 * success in each case.
 */
#include "game/monetisation/rewarded_video_service.h"

namespace Game {

void RewardedVideoService::Raise(PlacementEvent event, const std::string& placement) {
  auto& set = Set(event);
  if (set.Size() > 0) set.Dispatch(placement);
}

void RewardedVideoService::InformAdVideoSuggested(const std::string& placement) {
  Raise(PlacementEvent::Suggested, placement);
}

bool RewardedVideoService::ShowRewardedVideo(const std::string& placement) {
  _currentPlacement = placement;
  // Copied: a handler may show another video and move the current placement on.
  const std::string p = placement;
  const bool on = true, off = false;
  const int amount = 1;
  Raise(PlacementEvent::Clicked, p);
  Raise(PlacementEvent::Opened, p);
  Raise(PlacementEvent::Started, p);
  if (_showingChanged.Size() > 0) _showingChanged.Dispatch(on);
  // The placement name doubles as the reward name, and the amount is fixed at 1.
  if (_rewarded.Size() > 0) _rewarded.Dispatch(p, amount, p);
  Raise(PlacementEvent::Closed, p);
  if (_showingChanged.Size() > 0) _showingChanged.Dispatch(off);
  return true;
}

}  // namespace Game
