#pragma once
// The running machine: the current state and the transitions out of it.
#include <string>
#include <vector>
#include "engine/core/object.h"
#include "game/flow/state_machine_description.h"

namespace Game {

class StateMachineRunner {
 public:
  explicit StateMachineRunner(IStateMachineDescription& description);

  IStateBehaviour* CurrentState() const { return m_currentState; }
  IStateMachineDescription* Description() const;
  // Transitions out of the current state that may be requested, in list order.
  std::vector<const StateTransition*> GetAvailableManualTransitions() const;
  std::vector<const StateTransition*> GetAvailableAutomaticTransitions() const;

  // The first requested transition to `newState` out of the current state; its conditions are not consulted.
  void StartTransition(IStateBehaviour* newState);
  // Takes at most one automatic transition: the first whose conditions hold.
  void CheckAutomaticTransition();
  // Raises the machine's transition event, then changes state.
  void SetCurrentState(const StateTransition& transition);
  // Exit the old state, enter the new one, then make it current.
  void SetCurrentState(IStateBehaviour* newState);

  // "On" + machine name + "Transition".
  static std::string TransitionEventName(const std::string& machineName) { return "On" + machineName + "Transition"; }

 private:
  IStateMachineDescription* _stateMachineDescription;
  engine::ObjectId _descriptionId;
  IStateBehaviour* m_currentState = nullptr;
};

}  // namespace Game
