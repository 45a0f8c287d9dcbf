#pragma once
// The first-person controller: carries out move, jump and turn requests through
// its state components, and publishes the player's position, eye height, camera
// node and look-at node through the data bank every frame.

#include <array>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "game/player/fpv_state.h"

namespace engine {
class Rigidbody;
class CapsuleCollider;
}  // namespace engine
namespace Data {
class Vector3ScriptableData;
class FloatScriptableData;
class NodeScriptableData;
}  // namespace Data

namespace Game {

class FPVControllerState;
class NodeVelocity;

class FPVController : public engine::Component {
 public:
  Data::Vector3ScriptableData* playerPosition = nullptr;      // published every frame
  Data::FloatScriptableData* playerEyesLevel = nullptr;       // published every frame
  Data::NodeScriptableData* playerTransform = nullptr;        // the camera node, published at creation
  Data::NodeScriptableData* playerLookAtTransform = nullptr;  // the look-at node, published at creation
  float eyesLevel = 1.65f;                                    // eye height above the controller node
  float speed = 5;                                            // run speed, units per second
  float turnSpeed = 10;                                       // degrees per second
  float jumpPower = 3;                                        // height of a jump's hop
  float jumpSpeed = 5;                                        // straight-line units per second of a jump
  FPVState defaultState = FPVState::Idle;
  engine::Handle<NodeVelocity> nodeVelocity;
  engine::Handle<engine::Rigidbody> body;                   // what moves and turns
  engine::Handle<engine::CapsuleCollider> capsuleCollider;  // its radius puts the look-at node in front
  engine::Handle<engine::Node> camPosition;                 // the eye; takes FollowRotation every frame
  engine::Handle<engine::Node> lookAtPosition;              // placed in front of the eyes every frame
  bool active = true;                                       // false forces the controller back to Idle every frame
  float headReturnSpeed = 30;  // degrees per second the head levels itself at once no state holds it

  engine::Vec3 LookAtOffset{0};  // added to the look-at node's position
  // The camera node's local rotation (head pitch), taken as it stands; a return to level
  // (identity) is eased at headReturnSpeed, so a state that lets go never snaps the head.
  engine::Quat FollowRotation{1, 0, 0, 0};

  // The current state's kind; Idle when there is none.
  FPVState State() const;
  FPVControllerState* CurrentState() const;
  FPVControllerState* StateComponent(FPVState state) const;
  // The node that moves and turns: the body's, or the controller's own without a body.
  engine::Node* Body() const;
  float Speed() const { return speed; }
  float TurnSpeed() const { return turnSpeed; }
  float JumpPower() const { return jumpPower; }
  float JumpSpeed() const { return jumpSpeed; }
  engine::Vec3 Velocity() const;
  engine::Vec3 LocalVelocity() const;
  bool Active() const { return active; }
  void SetActive(bool value) { active = value; }

  // Leaves the current state for `state`; a request for the state already running is dropped.
  void SetState(FPVState state, StateData data = {});

  // Runs to the node, then takes its rotation; ends when the controller is idle again.
  engine::Routine MoveTo(engine::Node* destination, engine::Ease ease);
  // Jumps to the node (and lands, if the jump state says so); ends when idle again.
  engine::Routine JumpTo(engine::Node* destination, engine::Ease ease);
  // Turns the body at turnSpeed along the shortest arc; no state change.
  engine::Routine TurnTowards(engine::Quat rotation, engine::Ease ease);
  // Stops every move, jump and turn under way where it is and rests in Idle.
  void Halt();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::reflect::TypeBuilder<FPVController>& t);

 private:
  std::array<engine::Handle<FPVControllerState>, kFPVStateCount> _states;
  engine::Handle<FPVControllerState> _currentState;
};

}  // namespace Game
