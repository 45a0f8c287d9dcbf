#pragma once
// Entry points for interface buttons around the scene-loading service.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class LevelInfo;
class LevelCollection;

class LevelHelper : public engine::Component {
 public:
  void LoadLevel(LevelInfo* level);
  // The level after the service's current one, wrapping to the first after the last.
  void LoadNextLevel(LevelCollection* collection);
  void ReloadLevel();
  static void Reflect(engine::reflect::TypeBuilder<LevelHelper>& t);
};

}  // namespace Game
