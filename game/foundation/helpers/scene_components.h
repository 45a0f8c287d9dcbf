#pragma once
// Scene helper components and operations over the engine's rendering, animation
// and interface: material swaps and blinks, an animator proxy, and a text that
// shows an observable number.

#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/render/bounds.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/foundation/databank/accessors.h"
#include "game/foundation/databank/scriptable_data.h"

namespace engine {
class Renderer;
class MeshRenderer;
class Material;
class Animator;
class Text;
}  // namespace engine
namespace Utils {

// The smallest box holding every renderer of a non-empty list (empty box otherwise).
engine::Bounds GetBounds(std::span<engine::Renderer* const> renderers);

// Puts one material on every listed renderer: shared, or as each renderer's own copy.
class ChangeMaterial : public engine::Component {
 public:
  std::vector<engine::Handle<engine::MeshRenderer>> renderers;
  engine::Material* material = nullptr;
  bool shared = true;
  void Change();
  static void Reflect(engine::reflect::TypeBuilder<ChangeMaterial>& t);
};

// Blinks a colour of every renderer's material to blinkColor and back.
class BlinkMaterialColor : public engine::Component {
 public:
  std::vector<engine::Handle<engine::MeshRenderer>> renderers;
  std::string colorName = "_EmissionColor";
  engine::Color blinkColor{1, 1, 1, 1};
  float duration = 0.25f;

  // A running blink is finished at once (colours back to where they started), then a new one starts.
  void Blink();
  bool IsBlinking() const;
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<BlinkMaterialColor>& t);

 private:
  struct Running {
    engine::Handle<engine::MeshRenderer> renderer;
    engine::Color original;
    engine::Tween tween;
  };
  void Restore();
  std::vector<Running> _blinkSequence;
};

// Sets an animator's bool parameters from inspector-bound events.
class AnimationProxy : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  void SetBooleanTrue(std::string name);
  void SetBooleanFalse(std::string name);
  static void Reflect(engine::reflect::TypeBuilder<AnimationProxy>& t);
};

// Shows an observable number in a text, optionally counting to each new value.
class IntDataText : public engine::Component {
 public:
  enum class DataMode : int32_t { Bank = 0, Accessor = 1 };

  engine::Handle<engine::Text> Text;  // default: the text on the same node
  std::string Format;                 // "{0}" is the value; default: the text's authored text
  DataMode mode = DataMode::Bank;
  Data::IntScriptableData* data = nullptr;
  std::string accessorKey;  // the accessor's key in Accessor mode
  bool animate = false;
  float animateDuration = 0.5f;
  int32_t offset = 0;  // added to every shown value
  engine::Event<int32_t> onValueChanged;

  int32_t CurrentValue() const { return _currentValue; }
  bool HasStarted() const { return _hasStarted; }
  void SetData(Data::IntScriptableData* d);
  void SetAccessor(const std::string& key);

  void Awake() override;
  void Start() override { _hasStarted = true; }
  void OnDestroy() override;
  static void Reflect(engine::reflect::TypeBuilder<IntDataText>& t);

 private:
  void OnValueChanged(const int32_t& value);
  void UpdateText(int32_t value);
  void UpdateCurrentValue(int32_t value);
  void StopListening();
  void KillTween();

  int32_t _currentValue = 0;
  bool _hasStarted = false;
  engine::Tween _tw;
  std::unique_ptr<Data::IntDataAccessor> _accessor;
};

void RegisterSceneComponentTypes(engine::reflect::Registry& registry);

}  // namespace Utils
