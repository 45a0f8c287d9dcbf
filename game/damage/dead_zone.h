#pragma once
// The dead zone: kills whatever falls into it while a game runs.

#include "engine/reflect/fwd.h"
#include "game/foundation/listeners/game_listener.h"

namespace engine {
class Collider;
}

namespace Game {

// Armed from game entry to win or lose; kills every living damageable entering its trigger.
class DeadZone : public GameListener {
 public:
  bool IsArmed() const;
  void Awake() override;
  void OnLevelLoaded() override { Arm(false); }
  void OnGameEnter() override { Arm(true); }
  void OnWinEnter() override { Arm(false); }
  void OnLoseEnter() override { Arm(false); }
  void OnTriggerEnter(engine::Collider& other) override;
  static void Reflect(engine::reflect::TypeBuilder<DeadZone>& t);

 private:
  void Arm(bool armed);
  engine::Handle<engine::Collider> _collider;
};

}  // namespace Game
