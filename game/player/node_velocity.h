#pragma once
// A velocity probe: how fast its node moved over the last frame, measured after
// all the frame's movement.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class NodeVelocity : public engine::Component {
 public:
  engine::Vec3 velocity{0};       // world units per second
  engine::Vec3 localVelocity{0};  // the same velocity in the node's local axes

  // Zero on the first frame and on frames that took no game time.
  void LateUpdate() override;

  static void Reflect(engine::reflect::TypeBuilder<NodeVelocity>& t);

 private:
  engine::Vec3 _previousPosition{0};
  bool _hasPreviousPosition = false;
};

}  // namespace Game
