#pragma once
// The rest of the battle's head-up display: the weapon an enemy is weak to over its head,
// the panel that carries it turned to the camera, the bar of enemies killed, and the
// interface's screen-space root.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/singletons/singletons.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine
namespace Data {
class IntScriptableData;
}
namespace Game {
class DamageWeaknessModifier;
}

namespace Game::UI {

class UIDamageableWeakness : public engine::Component {
 public:
  engine::Handle<DamageWeaknessModifier> weaknessModifier;
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::Image> background;

  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<UIDamageableWeakness>& t);
};

class UIBillboard : public engine::Component {
 public:
  engine::Vec3 offset{0, 180, 0};  // Euler degrees, after facing the camera

  void Awake() override;
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<UIBillboard>& t);

 private:
  engine::Handle<engine::Camera> _cam;
};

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
  void KilledChanged(const int32_t& value) { OnEnemiesKilledChanged(value); }
  engine::Tween _fillTween;
  Data::Subscription _killedSubscription;
};

class UIRoot : public Utils::MonoSingleton<UIRoot> {
 public:
  // The world point on the root's rectangle under a screen point.
  engine::Vec3 GetWorldPoint(engine::Vec2 screenPoint);
  static void Reflect(engine::reflect::TypeBuilder<UIRoot>& t);
};

}  // namespace Game::UI
