#pragma once
// Scene helpers over the engine's physics: nearest hits, local velocities and
// tag-filtered contact listeners that raise inspector-bound events. Kept apart
// from the rendering helpers so no file needs both engines' headers.

#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Collider;
class Rigidbody;
struct RaycastHit;
}  // namespace engine
namespace Utils {

// False and an empty hit for no hits; otherwise the hit whose point is nearest `fromPosition`.
bool GetNearestHit(std::span<const engine::RaycastHit> hits, engine::Vec3 fromPosition, engine::RaycastHit& hit);
// The body's velocity in its node's local axes.
engine::Vec3 LocalVelocity(const engine::Rigidbody& body);

// Raises onEnter with the other collider for a collision with an object of one of the
// tags (first match, once), or for every collision when the tag list is empty.
class CollisionEnterListener : public engine::Component {
 public:
  engine::Event<engine::Collider*> onEnter;
  std::vector<std::string> tags;
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Reflect(engine::reflect::TypeBuilder<CollisionEnterListener>& t);
};

// The same on entering a trigger volume.
class TriggerEnterListener : public engine::Component {
 public:
  engine::Event<engine::Collider*> onEnter;
  std::vector<std::string> tags;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Reflect(engine::reflect::TypeBuilder<TriggerEnterListener>& t);
};

// Raises onTrigger when something tagged tagFilter enters the trigger.
class TriggerHelper : public engine::Component {
 public:
  std::string tagFilter;
  engine::Event<> onTrigger;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Reflect(engine::reflect::TypeBuilder<TriggerHelper>& t);
};

void RegisterPhysicsHelperTypes(engine::reflect::Registry& registry);

}  // namespace Utils
