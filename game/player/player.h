#pragma once
// The scene-level face of the player: its one instance, placement, collisions and
// the game phases. Moves, jumps and turns are routines the caller waits for,
// carried out by the first-person controller.

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "game/foundation/listeners/game_listener.h"
#include "game/foundation/singletons/singletons.h"

namespace engine {
class Collider;
}

namespace Game {

class FPVController;

class Player : public GameListener {
 public:
  engine::Handle<FPVController> controller;
  engine::Handle<engine::Collider> col;

  // The player of the engine being run; set at creation, null once it is gone.
  static Player* Instance() { return Utils::detail::Stored<Player>(Utils::SingletonRegistry::Current()); }

  engine::Vec3 Position() const;
  void EnableCollisions(bool enabled);
  // Places the player exactly on the point (position and rotation); motion still under
  // way from before stops, so it cannot drag the player off afterwards.
  void Warp(engine::Node* point);
  engine::Routine JumpTo(engine::Node* destination, engine::Ease ease);
  engine::Routine MoveTo(engine::Node* destination, engine::Ease ease);
  engine::Routine TurnTowards(engine::Quat rotation, engine::Ease ease);

  // The level puts the player on its start waypoint when it has loaded.
  void Awake() override;
  // Controls off (forced idle) and the collider off.
  // Every try of a level starts with the full life.
  void OnLevelLoaded() override;
  void OnMenuEnter() override;
  // Controls and collider on.
  void OnGameEnter() override;

  static void Reflect(engine::reflect::TypeBuilder<Player>& t);

 private:
  engine::Connection _hurtTrace;
};

}  // namespace Game
