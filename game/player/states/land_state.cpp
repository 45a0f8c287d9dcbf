/*
 * Plays a landing: a routine eases the head pitch to its full angle, waits for the turn to the
 * landing rotation and then finishes to Idle. The routine writes the working pitch alone, and
 * OnUpdate hands it to the controller as a quaternion. Leaving the state sets that rotation back
 * to the identity.
 */
#include "game/player/states/land_state.h"

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/tween/ease.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/player/fpv_controller.h"

namespace Game::FPVControllerStates {

// Holds the state by handle and fetches it again after a wait, since it may be destroyed while the
// routine is suspended.
engine::Routine LandState::Bounce(engine::Handle<LandState> self, engine::Quat rotation) {
  // The dip is evaluated once a frame from 0 up to the duration, then once more at its end,
  // so it always settles on the full angle.
  float elapsed = 0;
  for (;;) {
    LandState* s = self.Get();
    if (!s) co_return;
    const float duration = s->bounceHeadDuration;
    // A duration of 0 leaves here at once, before the division below.
    if (!(elapsed < duration)) break;
    s->_bounceHeadRotation.x = s->bounceHeadAngleAmount * engine::Evaluate(engine::Ease::OutBounce, elapsed / duration);
    co_await engine::NextFrame{};
    if (LandState* again = self.Get()) elapsed += again->GetEngine().GetTime().deltaTime;
  }
  // Nothing suspends between the loop's own check and this fetch, so the state is still there.
  LandState* s = self.Get();
  s->_bounceHeadRotation.x = s->bounceHeadAngleAmount * engine::Evaluate(engine::Ease::OutBounce, 1);
  if (FPVController* c = s->Controller()) co_await c->TurnTowards(rotation, engine::Ease::OutQuad);
  if (LandState* last = self.Get()) last->Finish(FPVState::Idle);
}

void LandState::OnEnterState(FPVControllerState* previousState, const StateData& data) {
  CancelWork();
  FPVControllerState::OnEnterState(previousState, data);
  if (onPlayerLanding) onPlayerLanding->Invoke();
  // The pointer form of any_cast gives null for a record of another type instead of throwing.
  const LandData* land = std::any_cast<LandData>(&data);
  if (!land || !Controller()) {
    Finish(FPVState::Idle);
    return;
  }
  // Levelled before the routine starts, so a second landing does not begin from the last one's
  // full angle.
  _bounceHeadRotation = engine::Vec3(0);
  StartWork(Bounce(this, land->Rotation));
}

void LandState::OnUpdate() {
  FPVControllerState::OnUpdate();
  if (FPVController* c = Controller()) c->FollowRotation = engine::EulerDegrees(_bounceHeadRotation);
}

void LandState::OnExitState() {
  FPVControllerState::OnExitState();
  if (FPVController* c = Controller()) c->FollowRotation = engine::kIdentity;
}

void LandState::Reflect(engine::reflect::TypeBuilder<LandState>& t) {
  using L = LandState;
  t.Base<FPVControllerState>()
      .Field<&L::onPlayerLanding>("onPlayerLanding")
      .Writes()
      .Field<&L::bounceHeadAngleAmount>("bounceHeadAngleAmount")
      .Range(-90, 90)
      .Field<&L::bounceHeadDuration>("bounceHeadDuration")
      .Range(0, 60);
}

}  // namespace Game::FPVControllerStates
