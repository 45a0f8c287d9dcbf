#pragma once
// What the three level tutorials share: the stored flag that says the tutorial's level has
// been won once (a finished tutorial removes itself at creation and so leaves the run),
// the guard that makes every phase a no-op once it is finished, the start 0.1 s of game
// time after the game state is entered, and the overlay and analytics they talk to.

#include <string>
#include <string_view>

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "game/foundation/listeners/game_listener.h"

namespace Data {
class BoolScriptableData;
}
namespace Kit {
class DefaultAnalytics;
}

namespace Game::Tutorials {

class UITutorial;

class LevelTutorial : public GameListener {
 public:
  Data::BoolScriptableData* canControlWeapons = nullptr;

  // The stored-settings key, which is also the analytics step name ("Level1_Tutorial").
  virtual std::string_view Key() const = 0;
  // The stored integer under Key() is 1.
  bool IsTutorialFinished() const;
  void SetIsTutorialFinished(bool finished);
  // Whether InitTutorial has run in this attempt.
  bool HasStarted() const { return _started; }

  virtual void InitTutorial();

  void Awake() override;
  void OnGameEnter() override;
  static void Reflect(engine::reflect::TypeBuilder<LevelTutorial>& t);

 protected:
  void SetCanControlWeapons(bool can);
  // The overlay's instance; null (and an error, once) when the main scene has none.
  UITutorial* Overlay();
  // Hides the overlay's message and highlight.
  void HideOverlay();
  Kit::DefaultAnalytics& Analytics() const;

 private:
  bool _started = false;
  bool _warnedNoOverlay = false;
};

}  // namespace Game::Tutorials
