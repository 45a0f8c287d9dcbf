#include "game/flow/state_event_listener.h"

#include "engine/reflect/builder.h"
#include "game/flow/state.h"
#include "game/foundation/databank/bank.h"

namespace Game {

using engine::reflect::TypeBuilder;

namespace {
using StateNameCallback = Data::Callback<const std::string&>;
}  // namespace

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
