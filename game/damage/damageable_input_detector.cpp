/*
 * Tracks which damageable is under the finger and raises events when that changes. Touch and
 * position callbacks store their input and call Refresh, which compares the damageable found by
 * Pick with the held one. Pick casts a ray from the main camera through the stored screen position
 * and writes the hit to damageableHit. The held one is kept as a handle.
 */
#include "game/damage/damageable_input_detector.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"
#include "game/damage/damageable_event.h"
#include "game/foundation/databank/raycast_hit_data.h"

namespace Game {

Damageable* DamageableInputDetector::Current() const { return _current.Get(); }
void DamageableInputDetector::SetCurrent(Damageable* damageable) { _current = engine::Handle<Damageable>(damageable); }

void DamageableInputDetector::Awake() { _cam = engine::Handle<engine::Camera>(engine::Camera::Main(GetEngine())); }

void DamageableInputDetector::OnScreenTouched(bool touched) {
  _screenTouched = touched;
  Refresh();
}

// While the screen isn't touched the position is only stored; the next touch picks at the last one
// received.
void DamageableInputDetector::OnTouchedScreenPositionChanged(engine::Vec2 screenPosition) {
  _screenPosition = screenPosition;
  Refresh();
}

Damageable* DamageableInputDetector::Pick() {
  if (!_screenTouched) return nullptr;
  // A scene whose camera came later than the detector: look again rather than pick nothing.
  if (!_cam) _cam = engine::Handle<engine::Camera>(engine::Camera::Main(GetEngine()));
  engine::Camera* cam = _cam.Get();
  if (!cam) {
    // Refresh may come here on every input change, so the missing camera is reported once per
    // detector.
    if (_toldNoCamera) return nullptr;
    _toldNoCamera = true;
    engine::log::Error("DamageableInputDetector '{}': no main camera to pick through; nothing is held",
                       GetNode() ? GetNode()->Name() : "?");
    return nullptr;
  }
  const engine::Ray ray = cam->ScreenPointToRay(_screenPosition);
  engine::RaycastHit hit;
  // Triggers are ignored, so a trigger volume in front doesn't catch the ray. Only one hit is
  // returned: if its collider has no damageable on its node or above, nothing is picked.
  if (!engine::GetPhysicsWorld(GetEngine())
           .Raycast(ray, hit, rayCastDistance, rayCastMask, engine::QueryTriggers::Ignore))
    return nullptr;
  engine::Collider* collider = hit.collider.Get();
  engine::Node* node = collider ? collider->GetNode() : nullptr;
  Damageable* found = node ? node->GetComponentInParent<Damageable>() : nullptr;
  // Written before Refresh raises the held event, so its listeners can read the hit that caused
  // it. It is also rewritten while the finger slides over the same damageable.
  if (found && damageableHit) damageableHit->SetValue(hit);
  return found;
}

void DamageableInputDetector::Refresh() {
  // Null as well when the held damageable has been destroyed; it then counts as nothing held, and
  // no release is raised for it.
  Damageable* held = _current.Get();
  if (!_screenTouched && held) {
    // Raised before the handle is cleared, so Current still returns the released damageable inside
    // the callback.
    if (onDamageableReleased) onDamageableReleased->Invoke(held);
    _current = {};
    return;  // nothing can be under a lifted finger
  }
  Damageable* under = Pick();
  if (!under) {
    if (held && onDamageableReleased) onDamageableReleased->Invoke(held);
    _current = {};
    return;
  }
  if (under == held) return;  // the hit value was refreshed
  // Released first (with none when nothing was held), then held.
  if (onDamageableReleased) onDamageableReleased->Invoke(held);
  // Set between the two events: sliding from A to B raises released(A) while Current is A, then
  // held(B) while Current is B. Starting from nothing, the first call is released(null).
  _current = engine::Handle<Damageable>(under);
  if (onDamageableHeld) onDamageableHeld->Invoke(under);
}

void DamageableInputDetector::Reflect(engine::reflect::TypeBuilder<DamageableInputDetector>& t) {
  using D = DamageableInputDetector;
  t.Base<engine::Component>()
      .Field<&D::onDamageableHeld>("onDamageableHeld")
      .Writes()
      .Field<&D::onDamageableReleased>("onDamageableReleased")
      .Writes()
      .Field<&D::damageableHit>("damageableHit")
      .Writes()
      .Field<&D::rayCastDistance>("rayCastDistance")
      .Range(0, 10000)
      .Field<&D::rayCastMask>("rayCastMask")
      .AnyFinite()
      .Method<&D::OnScreenTouched>("OnScreenTouched")
      .Method<&D::OnTouchedScreenPositionChanged>("OnTouchedScreenPositionChanged");
}

void RegisterDamageableInputDetectorTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<DamageableInputDetector>(r, "DamageableInputDetector");
}

}  // namespace Game
