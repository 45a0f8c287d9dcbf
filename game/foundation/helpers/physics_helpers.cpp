/*
 * Picks the nearest raycast hit, turns a body's velocity into local axes, and relays collision and
 * trigger contacts to events. Each contact callback tests the other object's tags first and raises
 * its event only on a match. The Reflect functions describe the components' fields, and
 * RegisterPhysicsHelperTypes adds the three types to a registry by name.
 */
#include "game/foundation/helpers/physics_helpers.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"

namespace Utils {

using engine::reflect::TypeBuilder;

// Ties keep the earliest hit because the comparison is strict: distances 4, 2, 2 give index 1. The
// output is cleared before the hits are read, so it must not be one of them.
bool GetNearestHit(std::span<const engine::RaycastHit> hits, engine::Vec3 fromPosition, engine::RaycastHit& hit) {
  hit = {};
  if (hits.empty()) return false;
  float best = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    float d = glm::length(hits[i].point - fromPosition);
    if (i == 0 || d < best) {
      best = d;
      hit = hits[i];
    }
  }
  return true;
}

engine::Vec3 LocalVelocity(const engine::Rigidbody& body) {
  const engine::Node* n = body.GetNode();
  return n ? n->InverseTransformDirection(body.velocity) : body.velocity;
}

namespace {
// The first listed tag the node carries (an empty list matches everything).
bool MatchesTags(const engine::Node* node, const std::vector<std::string>& tags) {
  // Tested before the node, so an empty list also accepts a contact without a node.
  if (tags.empty()) return true;
  if (!node) return false;
  for (auto& t : tags)
    if (node->CompareTag(t)) return true;
  return false;
}
}  // namespace

void CollisionEnterListener::OnCollisionEnter(const engine::Collision& collision) {
  if (MatchesTags(collision.OtherNode(), tags)) onEnter.Invoke(collision.collider.Get());
}

void TriggerEnterListener::OnTriggerEnter(engine::Collider& other) {
  if (MatchesTags(other.GetNode(), tags)) onEnter.Invoke(&other);
}

// Unlike in the listeners above, an empty tagFilter is no wildcard: it is still compared with the
// node's tag.
void TriggerHelper::OnTriggerEnter(engine::Collider& other) {
  if (other.GetNode() && other.GetNode()->CompareTag(tagFilter)) onTrigger.Invoke();
}

void CollisionEnterListener::Reflect(TypeBuilder<CollisionEnterListener>& t) {
  t.Base<engine::Component>().Field<&CollisionEnterListener::onEnter>("onEnter").Field<&CollisionEnterListener::tags>(
      "tags");
}
void TriggerEnterListener::Reflect(TypeBuilder<TriggerEnterListener>& t) {
  t.Base<engine::Component>().Field<&TriggerEnterListener::onEnter>("onEnter").Field<&TriggerEnterListener::tags>(
      "tags");
}
void TriggerHelper::Reflect(TypeBuilder<TriggerHelper>& t) {
  t.Base<engine::Component>()
      .Field<&TriggerHelper::tagFilter>("tagFilter")
      .Field<&TriggerHelper::onTrigger>("onTrigger");
}

void RegisterPhysicsHelperTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<CollisionEnterListener>(r, "CollisionEnterListener");
  engine::reflect::Add<TriggerEnterListener>(r, "TriggerEnterListener");
  engine::reflect::Add<TriggerHelper>(r, "TriggerHelper");
}

}  // namespace Utils
