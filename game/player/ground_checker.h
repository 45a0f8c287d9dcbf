#pragma once
// Whether a node stands on tagged ground: a short ray down from just above its check point,
// ignoring trigger volumes; a hit on an untagged collider is not ground.

#include <cstdint>
#include <string>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class GroundChecker : public engine::Component {
 public:
  engine::Handle<engine::Node> groundCheckPoint;  // none: this node
  std::string groundTag = "Ground";
  int32_t groundCheckMask = -1;
  float groundCheckFootHeight = 0.1f;
  float groundCheckDistance = 0.5f;

  bool IsGrounded() const;
  static void Reflect(engine::reflect::TypeBuilder<GroundChecker>& t);
};

}  // namespace Game
