#pragma once
// The description of a machine: its starting state and its transitions (an asset).
#include <memory>
#include <string>
#include <vector>
#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"
#include "game/flow/state.h"
#include "game/flow/state_transition.h"

namespace Game {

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

}  // namespace Game
