#pragma once
// The behaviour kinds a state lists: the named state events, events of its own, and a nested state.
#include <string>
#include "engine/reflect/fwd.h"
#include "game/flow/state.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Game {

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

}  // namespace Game
