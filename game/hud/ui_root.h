#pragma once
// The interface's screen-space root: where a screen point lies on it in the world.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "game/foundation/singletons/singletons.h"

namespace Game::UI {

class UIRoot : public Utils::MonoSingleton<UIRoot> {
 public:
  // The world point on the root's rectangle under a screen point.
  engine::Vec3 GetWorldPoint(engine::Vec2 screenPoint);
  static void Reflect(engine::reflect::TypeBuilder<UIRoot>& t);
};

}  // namespace Game::UI
