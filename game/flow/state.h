#pragma once
// A state of the game state machine: an asset listing the behaviours run on its entry and exit.
#include <memory>
#include <string>
#include <vector>
#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"
#include "engine/reflect/type.h"

namespace Game {

class IStateBehaviour {
 public:
  virtual ~IStateBehaviour() = default;
  virtual std::string Name() const = 0;
  virtual void OnEnterState(IStateBehaviour* parentState) = 0;
  virtual void OnExitState(IStateBehaviour* parentState) = 0;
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

}  // namespace Game
