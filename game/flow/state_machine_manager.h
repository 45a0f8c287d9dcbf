#pragma once
// The component that runs a machine in the scene.
#include <memory>
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace Game {

class StateMachineDescription;
class StateMachineRunner;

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

}  // namespace Game
