#pragma once
// The run-time owner of one level scene. For now it only marks the level's
// content, so the level manager finds it; the level run joins it later.

#include "game/flow/game_manager.h"

namespace Game {

class Level : public GameListener {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Level>& t);
};

}  // namespace Game
