#pragma once
// What a resisted hit shows: a small pooled text that pops out at the hit point, drifts a
// little in a random direction and pops away again.

#include <vector>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/foundation/pooling/pooling.h"

namespace engine {
class Camera;
class RectTransform;
class Template;
}  // namespace engine

namespace Game {
class Damageable;
}

namespace Game::UI {

class UIDamageResistanceText : public Pooling::Poolable<UIDamageResistanceText> {
 public:
  float showDuration = 0.25f;
  float hideDuration = 0.25f;
  engine::Ease showEase = engine::Ease::OutBounce;
  engine::Ease hideEase = engine::Ease::InFlash;

  // Pops out, then goes back to its pool.
  void Hide();
  bool IsHiding() const { return _hideTween.IsActive(); }
  void OnSpawned() override;
  void OnReleased() override;
  static void Reflect(engine::reflect::TypeBuilder<UIDamageResistanceText>& t);

 private:
  void StopTweens();
  engine::Tween _showTween;
  engine::Tween _hideTween;  // the hide sequence: the pop-out, then the return
};

class UIDamageIndicator : public engine::Component {
 public:
  engine::Handle<engine::Node> resistDamageRoot;
  engine::Template* resistDamageTextTemplate = nullptr;
  float resistTextScreenRadius = 20.f;
  float resistTextScreenMoveDuration = 0.5f;

  void OnDamageResistance(Damageable* damageable);
  // The texts shown since the indicator was last disabled (returned ones included until then).
  size_t TextCount() const { return _resistanceTexts.size(); }

  void Awake() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<UIDamageIndicator>& t);

 private:
  engine::Handle<engine::RectTransform> _rt;
  engine::Handle<engine::Camera> _cam;
  std::vector<engine::Handle<UIDamageResistanceText>> _resistanceTexts;
  std::vector<engine::Tween> _drifts;
};

}  // namespace Game::UI
