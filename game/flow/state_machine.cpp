/*
 * Registers the state machine's enums, assets, behaviours, conditions and components with the
 * reflection registry, each under a fixed text name. The names are independent of the C++
 * identifiers, so a class can be renamed here without changing the name it is registered by.
 */
#include "game/flow/state_machine.h"

#include "engine/reflect/builder.h"

namespace Game {

void RegisterStateMachineTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  using engine::reflect::AddEnum;
  using Mode = StateTransition::TransitionMode;
  using Cmp = ConditionData::Comparison;
  // An enum value added to TransitionMode needs its own pair here to have a registered name.
  AddEnum<Mode>(
      r, "StateTransition.TransitionMode",
      {{"Automatic", Mode::Automatic}, {"Manual", Mode::Manual}, {"AutomaticAndManual", Mode::AutomaticAndManual}});
  AddEnum<Cmp>(r, "ConditionData.Comparison",
               {{"Greater", Cmp::Greater}, {"Less", Cmp::Less}, {"Equals", Cmp::Equals}, {"NotEqual", Cmp::NotEqual}});
  // Registered under the interface's name, although the type is StateBehaviour, the reflected base
  // that the behaviour kinds build on.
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
