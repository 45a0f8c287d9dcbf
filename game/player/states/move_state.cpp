/*
 * Moves the body to a destination with three cooperating routines: one turns it to face the way,
 * one runs and then takes the final rotation, and one waits for both and finishes to Idle.
 * OnEnterState starts them in that order because the later ones need the earlier handles.
 * Meanwhile OnUpdate feeds the forward speed to the animator.
 */
#include "game/player/states/move_state.h"

#include <glm/geometric.hpp>

#include "engine/reflect/builder.h"
#include "game/player/fpv_controller.h"
#include "game/player/motion.h"

namespace Game::FPVControllerStates {

namespace {

// Runs to the destination; on arrival the facing turn has done its work and is
// dropped, so it cannot fight the turn to the waypoint's rotation over the body.
engine::Routine Run(engine::Handle<FPVController> controller, MoveState::MoveData data, engine::RoutineHandle facing) {
  FPVController* c = controller.Get();
  if (!c) co_return;
  engine::Node* body = c->Body();
  // Measured once from where the node stands at the start; without a positive duration the body is
  // put on the destination directly.
  const float duration = detail::TravelTime(glm::length(data.Destination - c->GetNode()->Position()), data.MoveSpeed);
  if (duration > 0) {
    detail::KillTweenOnExit guard{
        engine::Tweens(c->GetEngine()).MoveTo(body, data.Destination, duration).SetEase(data.Ease)};
    co_await guard.tween;
  } else {
    body->SetPosition(data.Destination);
  }
  // Comes before the controller check, so the facing turn ends even if the controller went away
  // during the run.
  facing.Stop();
  if (!(c = controller.Get())) co_return;
  co_await c->TurnTowards(data.Rotation, engine::Ease::OutQuad);
}

// The run's routine includes the turn to the waypoint's rotation, so Idle does not cut that turn
// short.
engine::Routine FinishAfter(engine::Handle<MoveState> self, engine::RoutineHandle run, engine::RoutineHandle facing) {
  co_await run;
  co_await facing;
  if (MoveState* s = self.Get()) s->Finish(FPVState::Idle);
}

}  // namespace

void MoveState::OnEnterState(FPVControllerState* previousState, const StateData& data) {
  // An earlier entry's move still under way would fight this one over the body.
  CancelWork();
  FPVControllerState::OnEnterState(previousState, data);
  const MoveData* move = std::any_cast<MoveData>(&data);
  FPVController* c = Controller();
  if (!move || !c) {
    Finish(FPVState::Idle);
    return;
  }
  SetAnimatorBool("Running", true);
  engine::RoutineHandle facing = StartWork(TurnTowardsDestination(move->Destination, engine::Ease::OutQuad));
  engine::RoutineHandle run = StartWork(Run(c, *move, facing));
  StartWork(FinishAfter(this, run, facing));
}

void MoveState::OnUpdate() {
  FPVControllerState::OnUpdate();
  FPVController* c = Controller();
  if (!c) return;
  const float forward = c->LocalVelocity().z;
  // With a speed of 5, moving forward at 2.5 gives 0.5; moving backwards clamps to 0, and a speed
  // of 0 avoids the division.
  SetAnimatorFloat("RunningNormalizedSpeed", c->speed > 0 ? engine::Clamp01(forward / c->speed) : 0.f);
}

void MoveState::OnExitState() {
  FPVControllerState::OnExitState();
  SetAnimatorBool("Running", false);
  SetAnimatorFloat("RunningNormalizedSpeed", 1);
  if (FPVController* c = Controller()) c->LookAtOffset = engine::Vec3(0);
}

void MoveState::Reflect(engine::reflect::TypeBuilder<MoveState>& t) { t.Base<FPVControllerState>(); }

}  // namespace Game::FPVControllerStates
