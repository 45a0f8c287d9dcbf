/*
 * Runs the player as a state machine whose states are components on the node or its children.
 * Awake gathers them by state and enters the default one; MoveTo and JumpTo pack a destination
 * into state data, call SetState and wait for Idle, while TurnTowards tweens the body without
 * changing state. Update drives the current state first, then places the head and the look-at
 * node, and last publishes eye level and position to shared data.
 */
#include "game/player/fpv_controller.h"

#include <fmt/core.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/player/fpv_controller_state.h"
#include "game/player/motion.h"
#include "game/player/node_velocity.h"
#include "game/player/states/jump_state.h"
#include "game/player/states/move_state.h"
#include "game/foundation/helpers/run_trace.h"

namespace Game {

using FPVControllerStates::JumpState;
using FPVControllerStates::MoveState;

const char* FPVStateName(FPVState state) {
  switch (state) {
    case FPVState::Idle: return "Idle";
    case FPVState::Run: return "Run";
    case FPVState::Jump: return "Jump";
    case FPVState::Land: return "Land";
  }
  return "Unknown";
}

namespace {

// Gives -1 for a value outside the enum's range, which a cast or loaded data could hold, so that
// it never indexes the state array.
int IndexOf(FPVState state) {
  const int i = static_cast<int>(state);
  return i >= 0 && i < kFPVStateCount ? i : -1;
}

// Ends once the controller is idle again (or gone).
engine::Routine WaitForIdle(engine::Handle<FPVController> self) {
  // The handle is looked up again at each test, so a destroyed controller ends the wait instead of
  // leaving a dangling pointer.
  auto idle = engine::WaitUntil{[self] {
    FPVController* c = self.Get();
    return !c || c->State() == FPVState::Idle;
  }};
  co_await idle;
}

engine::Routine MoveToRoutine(engine::Handle<FPVController> self, engine::Handle<engine::Node> destination,
                              engine::Ease ease) {
  FPVController* c = self.Get();
  engine::Node* d = destination.Get();
  if (!c || !d) co_return;
  MoveState::MoveData data;
  // Position and rotation are copied once; a destination that moves later is not followed.
  data.Destination = d->Position();
  data.Rotation = d->Rotation();
  data.MoveSpeed = c->speed;
  data.Ease = ease;
  // If SetState turns the request down, the wait below still applies to whatever state the
  // controller is in, and ends at once when that is Idle.
  c->SetState(FPVState::Run, data);
  co_await WaitForIdle(self);
}

engine::Routine JumpToRoutine(engine::Handle<FPVController> self, engine::Handle<engine::Node> destination,
                              engine::Ease ease) {
  FPVController* c = self.Get();
  engine::Node* d = destination.Get();
  if (!c || !d) co_return;
  JumpState::JumpData data;
  data.Destination = d->Position();
  data.Rotation = d->Rotation();
  data.JumpPower = c->jumpPower;
  data.JumpSpeed = c->jumpSpeed;
  data.Ease = ease;
  c->SetState(FPVState::Jump, data);
  co_await WaitForIdle(self);
}

engine::Routine TurnRoutine(engine::Handle<FPVController> self, engine::Quat target, engine::Ease ease) {
  FPVController* c = self.Get();
  if (!c) co_return;
  engine::Node* body = c->Body();
  target = glm::normalize(target);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. The dot is the cosine of half the angle: for a quarter turn it is about 0.707, acos
  // gives 45 degrees and doubling gives 90.
  const float d = std::fabs(glm::dot(glm::normalize(body->Rotation()), target));
  // Rotations this close count as the same one.
  const float angle = d > 1.f - 1e-6f ? 0.f : glm::degrees(2.f * std::acos(std::fmin(d, 1.f)));
  const float duration = detail::TravelTime(angle, c->turnSpeed);
  // No time to spend, as when already facing the target: the exact rotation is set without a
  // tween.
  if (duration <= 0) {
    body->SetRotation(target);
    co_return;
  }
  // Along the shortest arc: the time is measured on that arc.
  detail::KillTweenOnExit guard{engine::Tweens(c->GetEngine()).RotateTo(body, target, duration).SetEase(ease)};
  co_await guard.tween;
}

}  // namespace

// Reads as Idle before any state has been entered, too.
FPVState FPVController::State() const {
  FPVControllerState* s = _currentState.Get();
  return s ? s->State() : FPVState::Idle;
}

FPVControllerState* FPVController::CurrentState() const { return _currentState.Get(); }

FPVControllerState* FPVController::StateComponent(FPVState state) const {
  const int i = IndexOf(state);
  return i < 0 ? nullptr : _states[static_cast<size_t>(i)].Get();
}

// Without a rigidbody the controller's own node is what gets turned.
engine::Node* FPVController::Body() const {
  engine::Rigidbody* b = body.Get();
  return b ? b->GetNode() : GetNode();
}

engine::Vec3 FPVController::Velocity() const { return nodeVelocity ? nodeVelocity->velocity : engine::Vec3(0); }
engine::Vec3 FPVController::LocalVelocity() const {
  return nodeVelocity ? nodeVelocity->localVelocity : engine::Vec3(0);
}

void FPVController::SetState(FPVState state, StateData data) {
  FPVControllerState* current = _currentState.Get();
  // Tests the component, not State(), which already says Idle before the first entry; otherwise a
  // default of Idle would never be entered. A repeated request is dropped together with its data.
  if (current && current->State() == state) return;
  FPVControllerState* next = StateComponent(state);
  if (!next) {
    engine::log::Error("FPVController on '{}': no state component for {}; the controller stays in {}",
                       GetNode()->Name(), FPVStateName(state), FPVStateName(State()));
    return;
  }
  // Asked before anything is touched, so a refusal leaves the current state running with no exit
  // call.
  if (!next->CanEnterState()) return;
  // Entering Idle cancels nothing here; Halt does that itself.
  if (state != FPVState::Idle)
    // Work an earlier state left running (after a forced idle) would fight this one over the body.
    for (auto& s : _states)
      if (FPVControllerState* other = s.Get(); other && other != next) other->CancelWork();
  if (current) current->OnExitState();
  // Set before OnEnterState, so that code running inside it already sees the new state. The
  // previous state passed on is null on the first entry.
  _currentState = next;
  if (RunTrace::IsOn(GetEngine())) RunTrace::Line(GetEngine(), fmt::format("state {} entered", FPVStateName(state)));
  next->OnEnterState(current, data);
}

engine::Routine FPVController::MoveTo(engine::Node* destination, engine::Ease ease) {
  return MoveToRoutine(this, destination, ease);
}

engine::Routine FPVController::JumpTo(engine::Node* destination, engine::Ease ease) {
  return JumpToRoutine(this, destination, ease);
}

engine::Routine FPVController::TurnTowards(engine::Quat rotation, engine::Ease ease) {
  return TurnRoutine(this, rotation, ease);
}

// Stops work in all states before going idle, since SetState would not. Tweens are killed on both
// the body and the controller's node because the two may differ; this also takes the tween of a
// turn in progress.
void FPVController::Halt() {
  for (auto& s : _states)
    if (FPVControllerState* state = s.Get()) state->CancelWork();
  engine::TweenManager& tweens = engine::Tweens(GetEngine());
  tweens.KillTweensOf(Body());
  tweens.KillTweensOf(GetNode());
  SetState(FPVState::Idle);
}

void FPVController::Awake() {
  // The eye is turned and the look-at node placed every frame: set to the player's own
  // node, its body's or one they hang from, they would turn or push the player itself.
  auto refuseThePlayer = [this](engine::Handle<engine::Node>& handle, const char* field) {
    engine::Node* n = handle.Get();
    if (!n) return;
    // Climbs from both the player's node and its body to the root. A child of the player is
    // accepted, because the walk only goes upwards.
    for (engine::Node* up : {GetNode(), Body()})
      for (engine::Node* a = up; a; a = a->Parent())
        if (a == n) {
          engine::log::Error(
              "FPVController on '{}': {} is the player's own node '{}' (or one it hangs from); it is "
              "not used",
              GetNode()->Name(), field, n->Name());
          handle = {};
          return;
        }
  };
  refuseThePlayer(camPosition, "camPosition");
  refuseThePlayer(lookAtPosition, "lookAtPosition");
  // Published after the checks above, so a refused node does not reach the shared data.
  if (playerTransform) playerTransform->SetNode(camPosition.Get());
  if (playerLookAtTransform) playerLookAtTransform->SetNode(lookAtPosition.Get());

  _states = {};
  for (FPVControllerState* s : GetNode()->GetComponentsInChildren<FPVControllerState>()) {
    // Disabled even when not used below: the controller itself calls enter, update and exit on the
    // current state.
    s->SetEnabled(false);
    const int i = IndexOf(s->State());
    if (i < 0) continue;
    if (FPVControllerState* first = _states[static_cast<size_t>(i)].Get()) {
      engine::log::Error("FPVController on '{}': two {} states, on '{}' and '{}'; the second is not used",
                         GetNode()->Name(), FPVStateName(s->State()), first->GetNode()->Name(), s->GetNode()->Name());
      continue;
    }
    _states[static_cast<size_t>(i)] = s;
  }
  // Needs the table filled above; with an empty one SetState would find no component.
  SetState(defaultState);
}

void FPVController::Update() {
  // Repeated on every inactive frame at little cost, as SetState returns early once idle.
  if (!active) SetState(FPVState::Idle);
  if (FPVControllerState* s = _currentState.Get()) s->OnUpdate();

  if (engine::Node* cam = camPosition.Get()) {
    const engine::Quat current = cam->LocalRotation();
    engine::Quat next = FollowRotation;
    // An identity FollowRotation means nothing to follow, so the head eases back to straight
    // ahead; any other value is applied directly.
    if (FollowRotation == engine::kIdentity) {
      const float angle = engine::AngleBetween(current, engine::kIdentity);
      const float step = headReturnSpeed * GetEngine().GetTime().deltaTime;
      // With 30 left and a step of 3 the slerp covers a tenth and leaves 27. The last step snaps
      // to identity, which prevents overshoot and a division by zero.
      next = angle <= step || angle <= 0.f ? engine::kIdentity : glm::slerp(current, engine::kIdentity, step / angle);
    }
    cam->SetLocalRotation(next);
  }

  engine::Node* node = GetNode();
  if (engine::Node* lookAt = lookAtPosition.Get()) {
    // Reads the shared eye level before the write further down, so a changed eyesLevel reaches the
    // look-at node one update later when that data is assigned.
    const float eyes = playerEyesLevel ? playerEyesLevel->Value() : eyesLevel;
    const float radius = capsuleCollider ? capsuleCollider->radius : 0.f;
    // A radius of 0.5 and eyes at 1.6 put the point half a unit ahead of the node and 1.6 above
    // it, before the offset.
    const engine::Vec3 p = node->Position() + node->Forward() * radius + node->Up() * eyes + LookAtOffset;
    lookAt->SetPositionAndRotation(p, node->Rotation());
  }

  if (playerEyesLevel) playerEyesLevel->SetValue(eyesLevel);
  // Comes after the state's update, so readers get the position it has just produced.
  if (playerPosition) playerPosition->SetValue(node->Position());
}

// FollowRotation and LookAtOffset are not listed, so data cannot set them.
void FPVController::Reflect(engine::reflect::TypeBuilder<FPVController>& t) {
  using C = FPVController;
  t.Base<engine::Component>()
      .Field<&C::playerPosition>("playerPosition")
      .Writes()
      .Field<&C::playerEyesLevel>("playerEyesLevel")
      .Writes()
      .Field<&C::playerTransform>("playerTransform")
      .Writes()
      .Field<&C::playerLookAtTransform>("playerLookAtTransform")
      .Writes()
      .Field<&C::eyesLevel>("eyesLevel")
      .Range(0, 100)
      .Field<&C::speed>("speed")
      .Range(0, 1000)
      .Field<&C::turnSpeed>("turnSpeed")
      .Range(0, 10000)
      .Field<&C::jumpPower>("jumpPower")
      .Range(0, 1000)
      .Field<&C::jumpSpeed>("jumpSpeed")
      .Range(0, 1000)
      .Field<&C::defaultState>("defaultState")
      .Field<&C::nodeVelocity>("nodeVelocity")
      .Field<&C::body>("body")
      .Field<&C::capsuleCollider>("capsuleCollider")
      .Field<&C::camPosition>("camPosition")
      .Field<&C::lookAtPosition>("lookAtPosition")
      .Field<&C::active>("active")
      .Field<&C::headReturnSpeed>("headReturnSpeed")
      .Range(0, 10000)
      .Method<&C::SetActive>("SetActive")
      .Method<&C::Halt>("Halt");
}

}  // namespace Game
