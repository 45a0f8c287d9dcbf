#include "game/player/node_velocity.h"

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"

namespace Game {

void NodeVelocity::LateUpdate() {
  engine::Node* node = GetNode();
  const engine::Vec3 position = node->Position();
  const float dt = GetEngine().GetTime().deltaTime;
  // A frozen frame (time scale 0) moved nothing; dividing by its zero time would not say so.
  velocity = _hasPreviousPosition && dt > 0 ? (position - _previousPosition) / dt : engine::Vec3(0);
  _previousPosition = position;
  _hasPreviousPosition = true;
  localVelocity = node->InverseTransformDirection(velocity);
}

void NodeVelocity::Reflect(engine::reflect::TypeBuilder<NodeVelocity>& t) {
  t.Base<engine::Component>()
      .Field<&NodeVelocity::velocity>("velocity")
      .Field<&NodeVelocity::localVelocity>("localVelocity");
}

}  // namespace Game
