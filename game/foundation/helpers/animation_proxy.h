#pragma once
// An animator's bool parameters set from inspector-bound events.

#include <string>
#include "engine/core/object.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
}  // namespace engine

namespace Utils {

// Sets an animator's bool parameters from inspector-bound events.
class AnimationProxy : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  void SetBooleanTrue(std::string name);
  void SetBooleanFalse(std::string name);
  static void Reflect(engine::reflect::TypeBuilder<AnimationProxy>& t);
};

}  // namespace Utils
