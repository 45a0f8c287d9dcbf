/*
 * Connects the named enter and exit events of states to the listener's own events. Enabling
 * subscribes to the keys built from each state's name, a raised key calls OnEnterState or
 * OnExitState, and disabling drops the connections by state. The key format has to match the one
 * BasicStateBehaviour raises.
 */
#include "game/flow/state_event_listener.h"

#include "engine/reflect/builder.h"
#include "game/flow/state.h"
#include "game/foundation/databank/bank.h"

namespace Game {

using engine::reflect::TypeBuilder;

namespace {
using StateNameCallback = Data::Callback<const std::string&>;
}  // namespace

// The name is read once, at registration, so a later rename of the state is not followed.
void BaseStateEventListener::RegisterStateEvents(State* state) {
  if (!state) return;
  const std::string name = state->Name();
  auto subscribe = [&](const std::string& key, StateNameCallback cb) {
    Data::Subscription s = Data::EventProvider<std::string>::Subscribe(Data::KeyView{key, 0}, cb);
    if (s.Connected()) _subscriptions.push_back({state, std::move(s)});
  };
  // An event with no persistent call and no listener at this moment gets no subscription; code
  // that adds a listener has to do so before the component is enabled.
  if (onEnterState.PersistentCallCount() > 0 || onEnterState.ListenerCount() > 0)
    subscribe("On" + name + "Enter", StateNameCallback::Member<&BaseStateEventListener::OnEnterState>(this));
  if (onExitState.PersistentCallCount() > 0 || onExitState.ListenerCount() > 0)
    subscribe("On" + name + "Exit", StateNameCallback::Member<&BaseStateEventListener::OnExitState>(this));
}

// Erasing an entry destroys its connection, and both the enter and the exit entry of the state go
// together.
void BaseStateEventListener::UnregisterStateEvents(State* state) {
  if (!state) return;
  std::erase_if(_subscriptions, [state](const StateSubscription& s) { return s.state == state; });
}

void MultiStateEventListener::OnEnable() {
  for (State* s : states) RegisterStateEvents(s);
}
// Entries are matched by state pointer, so `states` should hold the same states here as when the
// component was enabled.
void MultiStateEventListener::OnDisable() {
  for (State* s : states) UnregisterStateEvents(s);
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

}  // namespace Game
