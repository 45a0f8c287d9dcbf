#pragma once
// Plays an AnimatorController on its node: parameters, states per layer,
// transitions, clip sampling onto the nodes below, and timed events that call
// named methods on the components of this node. Advanced in Phase::Animate.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

class AnimatorController;
class AnimationSystem;

// A state being played on a layer, as seen at the time of asking.
struct AnimatorStateInfo {
  const std::string* name = nullptr;
  const std::string* layerName = nullptr;
  const std::string* tag = nullptr;
  float normalizedTime = 0;  // passes so far: 0.5 is half way, 2.25 a quarter into the third pass
  float length = 0;          // seconds of one pass
  float speed = 1;           // the state's speed times the animator's
  bool loop = false;
  int stateIndex = -1;  // -1: nothing is playing

  // "Idle" or "Base Layer.Idle".
  bool IsName(std::string_view stateName) const;
  bool IsTag(std::string_view stateTag) const;
};

class Animator final : public Component {
 public:
  AnimatorController* controller = nullptr;
  float speed = 1;

  Animator();
  ~Animator() override;

  // Replaces the controller: parameters back to their defaults, every layer in its default state.
  void SetController(AnimatorController* newController);

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int32_t value);
  void SetFloat(std::string_view name, float value);
  bool GetBool(std::string_view name) const;
  int32_t GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Switches at once to `state`, `normalizedTime` into it (clamped to 0..1 unless it loops).
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Blends into `state` over `duration` seconds.
  void CrossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The state being blended into; stateIndex -1 when not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int LayerCount() const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  // Finds the animated nodes and component fields again (after the hierarchy changed).
  void Rebind();

  // One step of `dt` seconds; events are queued on `system` (or fired at once without one).
  void Advance(float dt, AnimationSystem* system = nullptr);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(reflect::TypeBuilder<Animator>& t);

  struct Runtime;

 private:
  std::unique_ptr<Runtime> rt_;
};

}  // namespace engine
