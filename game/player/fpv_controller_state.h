#pragma once
// Base of the first-person controller's state components. The controller drives
// them (entry, per-frame step, exit); a state's longer work (moves, jumps, turns)
// runs on the engine's shared routine runner, apart from the component.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "game/player/fpv_state.h"

namespace engine {
class Animator;
}
namespace Game {

class FPVController;

class FPVControllerState : public engine::Component {
 public:
  virtual FPVState State() const = 0;
  virtual bool CanEnterState() const { return true; }
  // The controller's per-frame step for the current state: counts the state's time.
  virtual void OnUpdate();
  // Enables the component and starts the state's clock.
  virtual void OnEnterState(FPVControllerState* previousState, const StateData& data);
  virtual void OnExitState();

  // Turns the body to face `destination`, through the controller's turn.
  engine::Routine TurnTowardsDestination(engine::Vec3 destination, engine::Ease ease);
  // The rotation looking from the body to `destination` (the controller's forward when they meet).
  engine::Quat GetTurnTowardsRotation(engine::Vec3 destination);

  // The first controller on this node or above it, found on first use.
  FPVController* Controller();
  // The first animator on the controller's node or below it; searched again while there is none.
  engine::Animator* Animator();

  FPVControllerState* PreviousState() const { return _previousState.Get(); }
  float StateTime() const { return _stateTime; }
  float StateUnscaledTime() const { return _stateUnscaledTime; }
  const StateData& Data() const { return _stateData; }

  // Stops the work this state still has under way (with the tweens it drives).
  void CancelWork();
  bool HasWork() const;
  // The last step of the state's work: switches the controller on unless another
  // working state has taken over meanwhile (an earlier move ending a newer jump).
  void Finish(FPVState next, StateData data = {});

  static void Reflect(engine::reflect::TypeBuilder<FPVControllerState>& t);

 protected:
  // Starts a routine on the shared runner as part of this state's work.
  engine::RoutineHandle StartWork(engine::Routine routine);
  void SetAnimatorBool(std::string_view name, bool value);
  void SetAnimatorFloat(std::string_view name, float value);

 private:
  engine::Handle<FPVController> _controller;
  engine::Handle<engine::Animator> _animator;
  engine::Handle<FPVControllerState> _previousState;
  float _stateTime = 0;
  float _stateUnscaledTime = 0;
  StateData _stateData;
  std::vector<engine::RoutineHandle> _work;
};

}  // namespace Game
