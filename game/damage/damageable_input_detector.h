#pragma once
// Finds the damageable under the player's finger and announces when one is held
// and when it is let go; the tap rifle and the throwables aim with it.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}
namespace Data {
class RayCastHitScriptableData;
}

namespace Game {

class Damageable;
class DamageableScriptableEvent;

class DamageableInputDetector : public engine::Component {
 public:
  engine::Handle<engine::Camera> _cam;  // the main camera, taken at creation
  bool _screenTouched = false;
  engine::Vec2 _screenPosition{0};
  DamageableScriptableEvent* onDamageableHeld = nullptr;
  DamageableScriptableEvent* onDamageableReleased = nullptr;
  Data::RayCastHitScriptableData* damageableHit = nullptr;
  float rayCastDistance = 10;
  int32_t rayCastMask = -1;

  Damageable* Current() const;
  void SetCurrent(Damageable* damageable);

  // Bound to the screen input's touching flag and touched position.
  void OnScreenTouched(bool touched);
  void OnTouchedScreenPositionChanged(engine::Vec2 screenPosition);

  void Awake() override;
  static void Reflect(engine::reflect::TypeBuilder<DamageableInputDetector>& t);

 private:
  void Refresh();
  // The damageable under the finger, or null; writes damageableHit when there is one.
  Damageable* Pick();
  engine::Handle<Damageable> _current;
  bool _toldNoCamera = false;  // said once, not on every move of the finger
};

void RegisterDamageableInputDetectorTypes(engine::reflect::Registry& registry);

}  // namespace Game
