#pragma once
// A text that shows an observable number.

#include <cstdint>
#include <memory>
#include <string>
#include "engine/core/object.h"
#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/foundation/databank/accessors.h"
#include "game/foundation/databank/scriptable_data.h"

namespace engine {
class Text;
}  // namespace engine

namespace Utils {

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
  Data::Subscription _subscription;  // to the value or the accessor shown
};

}  // namespace Utils
