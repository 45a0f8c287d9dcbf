#include "game/flow/state_machine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "game/foundation/databank/bank.h"

namespace Game {

namespace {
void RaiseNamed(const std::string& name, const std::string& value) {
  Data::EventProvider<std::string>::Invoke(Data::KeyView{name, 0}, value);
}
using StateNameCallback = Data::Callback<const std::string&>;
using TransitionCallback = Data::Callback<const StateTransition* const&>;
}  // namespace

// --- states and behaviours -------------------------------------------------------

void State::OnEnterState(IStateBehaviour*) {
  for (size_t i = 0; i < stateBehaviours.size(); ++i)
    if (stateBehaviours[i]) stateBehaviours[i]->OnEnterState(this);
}

void State::OnExitState(IStateBehaviour*) {
  for (size_t i = 0; i < stateBehaviours.size(); ++i)
    if (stateBehaviours[i]) stateBehaviours[i]->OnExitState(this);
}

void BasicStateBehaviour::OnEnterState(IStateBehaviour* parent) {
  if (!parent) return;
  const std::string name = parent->Name();
  RaiseNamed("On" + name + "Enter", name);
}

void BasicStateBehaviour::OnExitState(IStateBehaviour* parent) {
  if (!parent) return;
  const std::string name = parent->Name();
  RaiseNamed("On" + name + "Exit", name);
}

void EventStateBehaviour::OnEnterState(IStateBehaviour*) {
  if (onEnter) onEnter->Invoke();
}
void EventStateBehaviour::OnExitState(IStateBehaviour*) {
  if (onExit) onExit->Invoke();
}

std::string NestedState::Name() const { return "Nested" + (state ? state->Name() : std::string()); }
void NestedState::OnEnterState(IStateBehaviour*) {
  if (!state || running_) return;
  running_ = true;
  state->OnEnterState(nullptr);
  running_ = false;
}
void NestedState::OnExitState(IStateBehaviour*) {
  if (!state || running_) return;
  running_ = true;
  state->OnExitState(nullptr);
  running_ = false;
}

void State::OnEnable() {
  // Depth first through the nested states; a path back to this state is a cycle.
  struct Step {
    const State* state;
    size_t next;
  };
  std::vector<Step> path{{this, 0}};
  std::vector<const State*> done;
  size_t firstBehaviour = 0;
  while (!path.empty()) {
    Step& top = path.back();
    const auto& behaviours = top.state->stateBehaviours;
    if (top.next >= behaviours.size()) {
      done.push_back(top.state);
      path.pop_back();
      continue;
    }
    size_t i = top.next++;
    if (path.size() == 1) firstBehaviour = i;
    auto* nested = dynamic_cast<const NestedState*>(behaviours[i].get());
    const State* next = nested ? nested->state : nullptr;
    if (!next || std::find(done.begin(), done.end(), next) != done.end()) continue;
    if (next == this) {
      std::string chain;
      for (const Step& s : path) chain += s.state->Name() + " -> ";
      SetContentProblem(FieldLocation("stateBehaviours/" + std::to_string(firstBehaviour) + "/state") +
                        ": the state '" + Name() + "' nests itself (" + chain + Name() + ")");
      engine::log::Error("{}", ContentProblem());
      return;
    }
    bool onPath = false;
    for (const Step& s : path) onPath = onPath || s.state == next;
    if (!onPath) path.push_back({next, 0});  // a cycle not through this state is that state's to report
  }
}

// --- conditions and transitions --------------------------------------------------

bool ConditionData::Value() const {
  const int r = Compare();
  switch (m_comparison) {
    case Comparison::Greater: return r > 0;
    case Comparison::Less: return r < 0;
    case Comparison::Equals: return r == 0;
    case Comparison::NotEqual: return r != 0;
  }
  return false;
}

bool StateTransition::ShouldTransition() const {
  for (auto& c : transitionConditions)
    if (c && c->Value()) return true;
  return false;
}

// --- description -------------------------------------------------------------------

std::vector<IStateBehaviour*> StateMachineDescription::States() const {
  std::vector<IStateBehaviour*> out;
  auto add = [&](State* s) {
    if (s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  add(_startingState);
  for (auto& t : _stateTransitions) {
    add(t.startState);
    add(t.endState);
  }
  return out;
}

void StateMachineDescription::OnEnable() {
  for (size_t i = 0; i < _stateTransitions.size(); ++i) {
    const StateTransition& t = _stateTransitions[i];
    if (t.startState && t.endState) continue;
    SetContentProblem(FieldLocation("_stateTransitions/" + std::to_string(i) + (t.endState ? "/startState" : "/endState")) +
                      ": a transition " + (t.endState ? "from" : "into") + " no state (the machine would be left in none)");
    engine::log::Error("{}", ContentProblem());
    return;
  }
}

void StateMachineDescription::StartTransition(State* newState) {
  if (_currentRunner) _currentRunner->StartTransition(newState);
}

// --- runner --------------------------------------------------------------------------

StateMachineRunner::StateMachineRunner(IStateMachineDescription& description) : _stateMachineDescription(&description) {
  if (auto* o = dynamic_cast<engine::Object*>(&description)) _descriptionId = o->Id();
  for (auto& t : description.StateTransitions())
    for (auto& c : t.transitionConditions)
      if (c) c->Initialize();
  SetCurrentState(description.StartingState());
}

IStateMachineDescription* StateMachineRunner::Description() const {
  if (_descriptionId && !engine::Object::Find(_descriptionId)) return nullptr;
  return _stateMachineDescription;
}

std::vector<const StateTransition*> StateMachineRunner::GetAvailableManualTransitions() const {
  std::vector<const StateTransition*> out;
  if (auto* d = Description())
    for (auto& t : d->StateTransitions())
      if (t.startState == m_currentState && t.IsManual()) out.push_back(&t);
  return out;
}

std::vector<const StateTransition*> StateMachineRunner::GetAvailableAutomaticTransitions() const {
  std::vector<const StateTransition*> out;
  if (auto* d = Description())
    for (auto& t : d->StateTransitions())
      if (t.startState == m_currentState && t.IsAutomatic()) out.push_back(&t);
  return out;
}

void StateMachineRunner::StartTransition(IStateBehaviour* newState) {
  auto* d = Description();
  if (!d) return;
  for (auto& t : d->StateTransitions())
    if (t.startState == m_currentState && t.IsManual() && t.endState == newState) {
      SetCurrentState(t);
      return;
    }
}

void StateMachineRunner::CheckAutomaticTransition() {
  auto* d = Description();
  if (!d) return;
  for (auto& t : d->StateTransitions())
    if (t.startState == m_currentState && t.IsAutomatic() && t.ShouldTransition()) {
      SetCurrentState(t);
      return;
    }
}

void StateMachineRunner::SetCurrentState(const StateTransition& transition) {
  if (auto* d = Description()) {
    const StateTransition* raised = &transition;
    Data::EventProvider<const StateTransition*>::Invoke(Data::KeyView{TransitionEventName(d->Name()), 0}, raised);
  }
  SetCurrentState(transition.endState);
}

void StateMachineRunner::SetCurrentState(IStateBehaviour* newState) {
  // The current state changes only after the enter step: code run by the exit and
  // enter steps still sees the old state, and its requests match the old state's transitions.
  if (m_currentState) m_currentState->OnExitState(nullptr);
  if (newState) newState->OnEnterState(nullptr);
  m_currentState = newState;
}

// --- manager --------------------------------------------------------------------------

void StateMachineManager::Start() {
  if (!description) return;
  if (!description->_startingState) {
    engine::log::Error("The State Machine \"{}\" needs a starting state.", description->Name());
    return;
  }
  _runner = std::make_shared<StateMachineRunner>(*description);
  description->SetRunner(_runner);
}

void StateMachineManager::Update() {
  if (_runner) _runner->CheckAutomaticTransition();
}

// --- listeners ----------------------------------------------------------------------------

void BaseStateEventListener::RegisterStateEvents(State* state) {
  if (!state) return;
  const std::string name = state->Name();
  if (onEnterState.PersistentCallCount() > 0 || onEnterState.ListenerCount() > 0)
    Data::EventProvider<std::string>::RegisterEvent(Data::KeyView{"On" + name + "Enter", 0},
                                                    StateNameCallback::Member<&BaseStateEventListener::OnEnterState>(this));
  if (onExitState.PersistentCallCount() > 0 || onExitState.ListenerCount() > 0)
    Data::EventProvider<std::string>::RegisterEvent(Data::KeyView{"On" + name + "Exit", 0},
                                                    StateNameCallback::Member<&BaseStateEventListener::OnExitState>(this));
}

void BaseStateEventListener::UnregisterStateEvents(State* state) {
  if (!state) return;
  const std::string name = state->Name();
  for (const std::string& key : {"On" + name + "Enter", "On" + name + "Exit"}) {
    Data::EventProvider<std::string>::UnregisterEvent(Data::KeyView{key, 0},
                                                      StateNameCallback::Member<&BaseStateEventListener::OnEnterState>(this));
    Data::EventProvider<std::string>::UnregisterEvent(Data::KeyView{key, 0},
                                                      StateNameCallback::Member<&BaseStateEventListener::OnExitState>(this));
  }
}

void MultiStateEventListener::OnEnable() {
  for (State* s : states) RegisterStateEvents(s);
}
void MultiStateEventListener::OnDisable() {
  for (State* s : states) UnregisterStateEvents(s);
}

void StateTransitionListener::OnEnable() {
  if (!stateMachine || !stateMachine->Runner()) return;
  Data::EventProvider<const StateTransition*>::RegisterEvent(
      Data::KeyView{StateMachineRunner::TransitionEventName(stateMachine->Name()), 0},
      TransitionCallback::Member<&StateTransitionListener::OnTransitionEvent>(this));
}

void StateTransitionListener::OnDisable() {
  if (!stateMachine) return;
  Data::EventProvider<const StateTransition*>::UnregisterEvent(
      Data::KeyView{StateMachineRunner::TransitionEventName(stateMachine->Name()), 0},
      TransitionCallback::Member<&StateTransitionListener::OnTransitionEvent>(this));
}

void StateTransitionListener::OnDestroy() { OnDisable(); }

void StateTransitionListener::OnTransitionEvent(const StateTransition* const& transition) {
  if (transition && transition->startState == startState && transition->endState == endState)
    onTransition.Invoke(transition);
}

// --- registration ---------------------------------------------------------------------------

using engine::reflect::TypeBuilder;

void State::Reflect(TypeBuilder<State>& t) {
  t.Base<engine::Asset>().Field<&State::stateBehaviours>("stateBehaviours");
}
void BasicStateBehaviour::Reflect(TypeBuilder<BasicStateBehaviour>& t) { t.Base<StateBehaviour>(); }
void ConditionData::Reflect(TypeBuilder<ConditionData>& t) { t.Field<&ConditionData::m_comparison>("m_comparison"); }
void EventStateBehaviour::Reflect(TypeBuilder<EventStateBehaviour>& t) {
  t.Base<StateBehaviour>()
      .Field<&EventStateBehaviour::_name>("_name")
      .Field<&EventStateBehaviour::onEnter>("onEnter").Writes()
      .Field<&EventStateBehaviour::onExit>("onExit").Writes();
}
void NestedState::Reflect(TypeBuilder<NestedState>& t) { t.Base<StateBehaviour>().Field<&NestedState::state>("state"); }

namespace {
template <class C>
void ConditionFields(TypeBuilder<C>& t) {
  t.template Base<ConditionData>()
      .template Field<&C::m_Data>("m_Data").Reads()
      .template Field<&C::m_compareLocal>("m_compareLocal")
      .template Field<&C::m_ComparedLocal>("m_ComparedLocal").AnyFinite()
      .template Field<&C::m_ComparedData>("m_ComparedData").Reads();
}
}  // namespace

void BoolConditionData::Reflect(TypeBuilder<BoolConditionData>& t) { ConditionFields(t); }
void IntConditionData::Reflect(TypeBuilder<IntConditionData>& t) { ConditionFields(t); }
void FloatConditionData::Reflect(TypeBuilder<FloatConditionData>& t) { ConditionFields(t); }
void StringConditionData::Reflect(TypeBuilder<StringConditionData>& t) { ConditionFields(t); }

void StateTransition::Reflect(TypeBuilder<StateTransition>& t) {
  t.Field<&StateTransition::startState>("startState")
      .Field<&StateTransition::endState>("endState")
      .Field<&StateTransition::transitionMode>("transitionMode")
      .Field<&StateTransition::transitionConditions>("transitionConditions");
}
void StateMachineDescription::Reflect(TypeBuilder<StateMachineDescription>& t) {
  t.Base<engine::Asset>()
      .Field<&StateMachineDescription::_stateTransitions>("_stateTransitions")
      .Field<&StateMachineDescription::_startingState>("_startingState")
      .Method<&StateMachineDescription::StartTransition>("StartTransition");
}
void StateMachineManager::Reflect(TypeBuilder<StateMachineManager>& t) {
  t.Base<engine::Component>().Field<&StateMachineManager::description>("description");
}
void BaseStateEventListener::Reflect(TypeBuilder<BaseStateEventListener>& t) {
  t.Base<engine::Component>()
      .Field<&BaseStateEventListener::onEnterState>("onEnterState")
      .Field<&BaseStateEventListener::onExitState>("onExitState");
}
void StateEventListener::Reflect(TypeBuilder<StateEventListener>& t) {
  t.Base<BaseStateEventListener>().Field<&StateEventListener::state>("state");
}
void MultiStateEventListener::Reflect(TypeBuilder<MultiStateEventListener>& t) {
  t.Base<BaseStateEventListener>().Field<&MultiStateEventListener::states>("states");
}
void StateTransitionListener::Reflect(TypeBuilder<StateTransitionListener>& t) {
  t.Base<engine::Component>()
      .Field<&StateTransitionListener::stateMachine>("stateMachine")
      .Field<&StateTransitionListener::startState>("startState")
      .Field<&StateTransitionListener::endState>("endState")
      .Field<&StateTransitionListener::onTransition>("onTransition");
}

void RegisterStateMachineTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  using engine::reflect::AddEnum;
  using Mode = StateTransition::TransitionMode;
  using Cmp = ConditionData::Comparison;
  AddEnum<Mode>(r, "StateTransition.TransitionMode",
                {{"Automatic", Mode::Automatic}, {"Manual", Mode::Manual}, {"AutomaticAndManual", Mode::AutomaticAndManual}});
  AddEnum<Cmp>(r, "ConditionData.Comparison",
               {{"Greater", Cmp::Greater}, {"Less", Cmp::Less}, {"Equals", Cmp::Equals}, {"NotEqual", Cmp::NotEqual}});
  Add<StateBehaviour>(r, "IStateBehaviour");
  Add<BasicStateBehaviour>(r, "BasicStateBehaviour");
  Add<EventStateBehaviour>(r, "EventStateBehaviour");
  Add<NestedState>(r, "NestedState");
  Add<State>(r, "State");
  Add<ConditionData>(r, "ConditionData");
  Add<BoolConditionData>(r, "BoolConditionData");
  Add<IntConditionData>(r, "IntConditionData");
  Add<FloatConditionData>(r, "FloatConditionData");
  Add<StringConditionData>(r, "StringConditionData");
  Add<StateTransition>(r, "StateTransition");
  Add<StateMachineDescription>(r, "StateMachineDescription");
  Add<StateMachineManager>(r, "StateMachineManager");
  Add<BaseStateEventListener>(r, "BaseStateEventListener");
  Add<StateEventListener>(r, "StateEventListener");
  Add<MultiStateEventListener>(r, "MultiStateEventListener");
  Add<StateTransitionListener>(r, "StateTransitionListener");
}

}  // namespace Game
