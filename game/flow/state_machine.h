#pragma once
// The data-described game state machine: states and transitions are assets, a
// manager component runs the machine, and state entries, exits and transitions
// are published as named events of the data bank.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Game {

class IStateBehaviour {
 public:
  virtual ~IStateBehaviour() = default;
  virtual std::string Name() const = 0;
  virtual void OnEnterState(IStateBehaviour* parentState) = 0;
  virtual void OnExitState(IStateBehaviour* parentState) = 0;
};

class IStateMachineTransitionCompare {
 public:
  virtual ~IStateMachineTransitionCompare() = default;
  virtual bool Value() const = 0;
  virtual void Initialize() = 0;
};

// Base of the behaviour kinds a state lists (held polymorphically in the data).
class StateBehaviour : public engine::reflect::Record, public IStateBehaviour {};

class State : public engine::Asset, public IStateBehaviour {
 public:
  std::vector<std::unique_ptr<StateBehaviour>> stateBehaviours;

  std::string Name() const override { return engine::Asset::Name(); }
  // Runs every behaviour in list order with this state as their parent.
  void OnEnterState(IStateBehaviour* parentState) override;
  void OnExitState(IStateBehaviour* parentState) override;
  // A state that nests itself (directly or through others) is reported here.
  void OnEnable() override;
  static void Reflect(engine::reflect::TypeBuilder<State>& t);
};

// Raises "On" + state + "Enter" / "Exit" with the state's name.
class BasicStateBehaviour : public StateBehaviour {
 public:
  std::string Name() const override { return "BasicStateBehaviour"; }
  void OnEnterState(IStateBehaviour* parentState) override;
  void OnExitState(IStateBehaviour* parentState) override;
  static void Reflect(engine::reflect::TypeBuilder<BasicStateBehaviour>& t);
};

// Raises its own events (each optional) on enter and exit.
class EventStateBehaviour : public StateBehaviour {
 public:
  std::string _name;
  Data::ScriptableEvent<>* onEnter = nullptr;
  Data::ScriptableEvent<>* onExit = nullptr;
  std::string Name() const override { return _name; }
  void OnEnterState(IStateBehaviour* parentState) override;
  void OnExitState(IStateBehaviour* parentState) override;
  static void Reflect(engine::reflect::TypeBuilder<EventStateBehaviour>& t);
};

// Runs another state's behaviours, with that state as their parent.
class NestedState : public StateBehaviour {
 public:
  State* state = nullptr;
  std::string Name() const override;
  // A state reached again while it is being entered or exited (it nests itself) is
  // not run again: the data is reported when it loads, and the game goes on.
  void OnEnterState(IStateBehaviour* parentState) override;
  void OnExitState(IStateBehaviour* parentState) override;
  static void Reflect(engine::reflect::TypeBuilder<NestedState>& t);

 private:
  bool running_ = false;
};

class ConditionData : public engine::reflect::Record, public IStateMachineTransitionCompare {
 public:
  enum class Comparison : int32_t { Greater = 0, Less = 1, Equals = 2, NotEqual = 3 };
  Comparison m_comparison = Comparison::Greater;

  void Initialize() override {}
  bool Value() const override;
  // Negative, zero or positive; -1 when a compared value is missing.
  virtual int Compare() const = 0;
  static void Reflect(engine::reflect::TypeBuilder<ConditionData>& t);
};

// A condition over an observed data-bank value of type TD holding T.
template <class TD, class T>
class ConditionDataOf : public ConditionData {
 public:
  TD* m_Data = nullptr;
  bool m_compareLocal = false;
  T m_ComparedLocal{};
  TD* m_ComparedData = nullptr;

  int Compare() const override {
    if (!m_Data) return -1;
    if (!m_ComparedData && !m_compareLocal) return -1;
    const T a = m_Data->Value();
    const T b = m_compareLocal ? m_ComparedLocal : m_ComparedData->Value();
    return a < b ? -1 : (b < a ? 1 : 0);
  }
};

class BoolConditionData : public ConditionDataOf<Data::BoolScriptableData, bool> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<BoolConditionData>& t);
};
class IntConditionData : public ConditionDataOf<Data::IntScriptableData, int32_t> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<IntConditionData>& t);
};
class FloatConditionData : public ConditionDataOf<Data::FloatScriptableData, float> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<FloatConditionData>& t);
};
class StringConditionData : public ConditionDataOf<Data::StringScriptableData, std::string> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<StringConditionData>& t);
};

class StateTransition : public engine::reflect::Record {
 public:
  enum class TransitionMode : int32_t { Automatic = 0, Manual = 1, AutomaticAndManual = 2 };

  State* startState = nullptr;
  State* endState = nullptr;
  TransitionMode transitionMode = TransitionMode::Automatic;
  std::vector<std::unique_ptr<ConditionData>> transitionConditions;

  // At least one condition holds; an empty list never does.
  bool ShouldTransition() const;
  bool IsAutomatic() const { return transitionMode != TransitionMode::Manual; }
  bool IsManual() const { return transitionMode != TransitionMode::Automatic; }
  static void Reflect(engine::reflect::TypeBuilder<StateTransition>& t);
};

class StateMachineRunner;

class IStateMachineDescription {
 public:
  virtual ~IStateMachineDescription() = default;
  virtual std::string Name() const = 0;
  // Each state that takes part: the starting state and both ends of every transition.
  virtual std::vector<IStateBehaviour*> States() const = 0;
  virtual const std::vector<StateTransition>& StateTransitions() const = 0;
  virtual IStateBehaviour* StartingState() const = 0;
};

class StateMachineDescription : public engine::Asset, public IStateMachineDescription {
 public:
  std::vector<StateTransition> _stateTransitions;
  State* _startingState = nullptr;

  std::string Name() const override { return engine::Asset::Name(); }
  std::vector<IStateBehaviour*> States() const override;
  const std::vector<StateTransition>& StateTransitions() const override { return _stateTransitions; }
  IStateBehaviour* StartingState() const override { return _startingState; }
  // A transition from or into no state is reported here (taken, it would leave the
  // machine in none, the game stuck).
  void OnEnable() override;

  // The runner of the manager that started this machine, or null.
  StateMachineRunner* Runner() const { return _currentRunner.get(); }
  void SetRunner(std::shared_ptr<StateMachineRunner> runner) { _currentRunner = std::move(runner); }
  // A requested change of state; ignored when the machine is not running.
  void StartTransition(State* newState);
  static void Reflect(engine::reflect::TypeBuilder<StateMachineDescription>& t);

 private:
  std::shared_ptr<StateMachineRunner> _currentRunner;
};

// The running machine: the current state and the transitions out of it.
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

// Starts the machine of its description on its first frame and checks the
// automatic transitions every frame.
class StateMachineManager : public engine::Component {
 public:
  StateMachineDescription* description = nullptr;

  StateMachineRunner* Runner() const { return _runner.get(); }
  void Start() override;
  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<StateMachineManager>& t);

 private:
  std::shared_ptr<StateMachineRunner> _runner;
};

// Turns the named enter and exit events of states into inspector-bound events carrying the state's name.
class BaseStateEventListener : public engine::Component {
 public:
  engine::Event<std::string> onEnterState;
  engine::Event<std::string> onExitState;

  void RegisterStateEvents(State* state);
  void UnregisterStateEvents(State* state);
  void OnEnterState(const std::string& stateName) { onEnterState.Invoke(stateName); }
  void OnExitState(const std::string& stateName) { onExitState.Invoke(stateName); }
  static void Reflect(engine::reflect::TypeBuilder<BaseStateEventListener>& t);
};

class StateEventListener : public BaseStateEventListener {
 public:
  State* state = nullptr;
  void OnEnable() override { RegisterStateEvents(state); }
  void OnDisable() override { UnregisterStateEvents(state); }
  void OnDestroy() override { UnregisterStateEvents(state); }
  static void Reflect(engine::reflect::TypeBuilder<StateEventListener>& t);
};

class MultiStateEventListener : public BaseStateEventListener {
 public:
  std::vector<State*> states;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  static void Reflect(engine::reflect::TypeBuilder<MultiStateEventListener>& t);
};

// Raises onTransition when the machine takes the transition from startState to endState.
class StateTransitionListener : public engine::Component {
 public:
  StateMachineDescription* stateMachine = nullptr;
  State* startState = nullptr;
  State* endState = nullptr;
  engine::Event<const StateTransition*> onTransition;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransitionEvent(const StateTransition* const& transition);
  static void Reflect(engine::reflect::TypeBuilder<StateTransitionListener>& t);
};

void RegisterStateMachineTypes(engine::reflect::Registry& registry);

}  // namespace Game
