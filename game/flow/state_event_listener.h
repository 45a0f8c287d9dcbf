#pragma once
// Listeners of the named enter and exit events of one state or of several.
#include <string>
#include <vector>
#include "engine/core/connection.h"
#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class State;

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

 private:
  struct StateSubscription {
    State* state;
    engine::Connection connection;
  };
  std::vector<StateSubscription> _subscriptions;  // end with the listener
};

class StateEventListener : public BaseStateEventListener {
 public:
  State* state = nullptr;
  void OnEnable() override { RegisterStateEvents(state); }
  void OnDisable() override { UnregisterStateEvents(state); }
  static void Reflect(engine::reflect::TypeBuilder<StateEventListener>& t);
};

class MultiStateEventListener : public BaseStateEventListener {
 public:
  std::vector<State*> states;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(engine::reflect::TypeBuilder<MultiStateEventListener>& t);
};

}  // namespace Game
