#pragma once
// A character skin's switch between animation and physics: while off, the
// animator drives the bones and their bodies are kinematic with colliders off;
// while on, the animator is off and the bodies fall with their colliders on.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reflect/event.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class Collider;
class IKSolver;
class Rigidbody;
namespace reflect {
template <class T>
class TypeBuilder;
class Registry;
}  // namespace reflect
}  // namespace engine

namespace Game {

struct RagdollPart {
  engine::Handle<engine::Rigidbody> body;
  engine::Handle<engine::Collider> collider;  // on the body's node
  static void Reflect(engine::reflect::TypeBuilder<RagdollPart>& t);
};

class Ragdoll : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  int32_t layer = 0;               // given to every part by FindBodies
  std::vector<RagdollPart> parts;  // hierarchy order; the first is the root

  // The first part's collider is on; false without parts.
  bool IsEnabled() const;
  // Animator off and bodies dynamic with colliders on (true), or the reverse. The
  // IK solvers on this node pause with the animator: they would pose bones physics moves.
  void SetIsEnabled(bool value);
  void Enable() { SetIsEnabled(true); }
  void Disable() { SetIsEnabled(false); }

  // The parts' bodies in order (the parts themselves, to read without copying: `parts`).
  std::vector<engine::Rigidbody*> Bodies() const;
  engine::Rigidbody* Root() const;
  // The same impulse at the same world point on every part, in order.
  void AddImpulse(engine::Vec3 position, engine::Vec3 impulse);
  // Authoring: every body on this node and the active nodes below, in hierarchy
  // order, whose node also has a collider; their nodes move to `layer`.
  void FindBodies();

  static void Reflect(engine::reflect::TypeBuilder<Ragdoll>& t);

 private:
  std::vector<engine::Handle<engine::IKSolver>> pausedSolvers_;
};

void RegisterRagdollTypes(engine::reflect::Registry& r);

}  // namespace Game
