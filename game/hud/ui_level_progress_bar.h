/*
 * Declares a bar that listens to an integer data asset and owns both the subscription and the
 * running tween.
 */
#pragma once
// The bar of enemies killed, filled with a tween on every kill.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/foundation/databank/bank.h"

namespace engine {
class Image;
}  // namespace engine
namespace Data {
class IntScriptableData;
}

namespace Game::UI {

class UILevelProgressBar : public engine::Component {
 public:
  Data::IntScriptableData* enemiesKilled = nullptr;
  engine::Handle<engine::Image> fill;

  void OnEnemiesKilledChanged(int32_t value);
  bool IsFilling() const { return _fillTween.IsActive(); }

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<UILevelProgressBar>& t);

 private:
  // Matches the const reference the subscription delivers and forwards to the by-value handler,
  // which is also the one exposed through reflection.
  void KilledChanged(const int32_t& value) { OnEnemiesKilledChanged(value); }
  engine::Tween _fillTween;
  // Taken in Awake and reset in OnDestroy.
  Data::Subscription _killedSubscription;
};

}  // namespace Game::UI
