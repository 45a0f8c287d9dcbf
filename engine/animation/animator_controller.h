#pragma once
// An animation controller: parameters, layers of states with clips, and the
// transitions between them. Names are resolved to indices by Compile(), which
// reports bad data with the file and the field.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"
#include "engine/reflect/type.h"

namespace engine {

class Animator;
class AnimationClip;
struct AnimatorStateInfo;

enum class ParameterType : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int32_t defaultInt = 0;
  bool defaultBool = false;
  static void Reflect(reflect::TypeBuilder<AnimatorParameter>& t);
};

enum class ConditionMode : int32_t { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::If;
  std::string parameter;
  float threshold = 0;
  int parameterIndex_ = -1;  // filled by Compile
  static void Reflect(reflect::TypeBuilder<AnimatorCondition>& t);
};

// Taken when every condition holds and, with an exit time, once play passes it.
struct AnimatorTransition {
  std::string destination;  // a state of the same layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;               // normalized; below 1 on a looping state, once per loop
  float duration = 0.1f;            // blend, seconds; 0 switches at once
  float offset = 0;                 // normalized time the destination starts at
  bool canTransitionToSelf = true;  // any-state transitions: may restart the current state
  int destinationIndex_ = -1;       // filled by Compile
  static void Reflect(reflect::TypeBuilder<AnimatorTransition>& t);
};

// Hooks a state calls on every animator that plays it. One record serves all
// those animators, so keep per-animator state in the animator.
struct StateBehaviour : reflect::Record {
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer);
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layer);
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer);
  static void Reflect(reflect::TypeBuilder<StateBehaviour>& t);
};

// Resets the named triggers when its state is left, so a trigger set during the state is not kept.
struct ResetTriggerOnExit : StateBehaviour {
  std::vector<std::string> triggers;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  static void Reflect(reflect::TypeBuilder<ResetTriggerOnExit>& t);
};

struct AnimatorState {
  std::string name;
  std::string tag;
  AnimationClip* clip = nullptr;  // none: a state that only waits (one second per pass)
  float speed = 1;
  std::string speedParameter;  // a float parameter multiplying the speed; empty for none
  bool loop = true;
  std::vector<AnimatorTransition> transitions;
  std::vector<std::unique_ptr<StateBehaviour>> behaviours;
  int speedParameterIndex_ = -1;  // filled by Compile
  static void Reflect(reflect::TypeBuilder<AnimatorState>& t);
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  std::string defaultState;  // empty: the first state
  float weight = 1;          // layer 0 always counts fully
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // tried before the current state's own
  int defaultStateIndex_ = 0;                           // filled by Compile
  static void Reflect(reflect::TypeBuilder<AnimatorLayer>& t);
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // Compiles; logs any error with the file and field.
  void OnEnable() override;
  // Resolves every name; false with "file: field: problem" on bad data.
  bool Compile(std::string* error = nullptr);
  // Compiles on first use (controllers made in code); false if the data is bad.
  bool EnsureCompiled();
  // Call after editing a compiled controller in code.
  void Invalidate() {
    compiled_ = failed_ = false;
    ++revision_;
  }
  uint32_t Revision() const { return revision_; }

  int FindParameter(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;

  static void Reflect(reflect::TypeBuilder<AnimatorController>& t);

 private:
  bool compiled_ = false;
  bool failed_ = false;
  uint32_t revision_ = 1;
};

}  // namespace engine
