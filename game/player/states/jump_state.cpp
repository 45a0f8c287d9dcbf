/*
 * Carries out a jump as three routines started on entry: a turn towards the destination, a tweened
 * hop, and a closing step that waits for both and then moves on to Land or Idle. The hop writes a
 * head pitch into _followRotation, which the per-frame step hands to the controller. The routines
 * run apart from the component, so they hold handles and resolve them again after a wait.
 */
#include "game/player/states/jump_state.h"

#include <glm/geometric.hpp>

#include "engine/reflect/builder.h"
#include "game/player/fpv_controller.h"
#include "game/player/motion.h"
#include "game/player/states/land_state.h"

namespace Game::FPVControllerStates {

namespace {

engine::Routine FinishAfter(engine::Handle<JumpState> self, engine::RoutineHandle hop, engine::RoutineHandle facing,
                            engine::Quat rotation) {
  // Both are awaited, so a turn slower than the hop keeps the jump state open until it ends.
  co_await hop;
  co_await facing;
  JumpState* s = self.Get();
  if (!s) co_return;
  if (s->useLand) s->Finish(FPVState::Land, LandState::LandData{rotation});
  else s->Finish(FPVState::Idle);
}

}  // namespace

engine::Routine JumpState::Jump(engine::Handle<JumpState> self, JumpData data) {
  JumpState* s = self.Get();
  FPVController* c = s ? s->Controller() : nullptr;
  if (!c) co_return;
  engine::Node* node = c->GetNode();
  const float duration = detail::TravelTime(glm::length(data.Destination - node->Position()), data.JumpSpeed);
  // Reached when the distance is zero or the speed is not above zero. The node is placed at once
  // with the curve's end angle, and the tween's division by duration never sees a zero. Otherwise
  // 10 units at speed 5 take 2 seconds.
  if (duration <= 0) {
    node->SetPosition(data.Destination);
    if (s->useHeadAngleChange) s->_followRotation.x = -(s->headAngleAmount * s->headAngleCurve.Evaluate(1));
    co_return;
  }
  engine::Tween t =
      engine::Tweens(c->GetEngine()).JumpTo(node, data.Destination, data.JumpPower, 1, duration).SetEase(data.Ease);
  t.OnUpdate([self, t, duration] {
    JumpState* s = self.Get();
    if (s && s->useHeadAngleChange)
      s->_followRotation.x = -(s->headAngleAmount * s->headAngleCurve.Evaluate(t.Elapsed() / duration));
  });
  detail::KillTweenOnExit guard{t};
  co_await guard.tween;
}

void JumpState::OnEnterState(FPVControllerState* previousState, const StateData& data) {
  // Work left from an earlier jump goes first, so its closing step cannot end this new one.
  CancelWork();
  FPVControllerState::OnEnterState(previousState, data);
  const JumpData* jump = std::any_cast<JumpData>(&data);
  if (!jump || !Controller()) {
    Finish(FPVState::Idle);
    return;
  }
  // Clears the pitch left by an earlier jump before the new hop writes its own.
  _followRotation = engine::Vec3(0);
  engine::RoutineHandle facing = StartWork(TurnTowardsDestination(jump->Destination, engine::Ease::OutQuad));
  engine::RoutineHandle hop = StartWork(Jump(this, *jump));
  StartWork(FinishAfter(this, hop, facing, jump->Rotation));
}

void JumpState::OnUpdate() {
  FPVControllerState::OnUpdate();
  if (!useHeadAngleChange) return;
  if (FPVController* c = Controller()) c->FollowRotation = engine::EulerDegrees(_followRotation);
}

void JumpState::OnExitState() {
  FPVControllerState::OnExitState();
  if (FPVController* c = Controller()) c->FollowRotation = engine::kIdentity;
}

void JumpState::Reflect(engine::reflect::TypeBuilder<JumpState>& t) {
  using J = JumpState;
  t.Base<FPVControllerState>()
      .Field<&J::useLand>("useLand")
      .Field<&J::useHeadAngleChange>("useHeadAngleChange")
      .Field<&J::headAngleAmount>("headAngleAmount")
      .Range(-90, 90)
      .Field<&J::headAngleCurve>("headAngleCurve");
}

}  // namespace Game::FPVControllerStates
