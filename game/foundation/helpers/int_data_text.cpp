/*
 * Keeps a text in step with an integer that comes either from a value asset or from an accessor
 * made for a key. SetData and SetAccessor each drop the old source, subscribe to the new one and
 * show its present value; later changes arrive in OnValueChanged, which shows them at once or
 * counts up to them with a tween. Both ways end in UpdateText, which adds the offset, raises
 * onValueChanged and fills in the format.
 */
#include "game/foundation/helpers/int_data_text.h"

#include <cmath>

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/ui/text.h"

namespace Utils {

using engine::reflect::TypeBuilder;

void IntDataText::Awake() {
  if (!Text) {
    Text = GetComponent<engine::Text>();
    // The authored text becomes the format only when the text was found here, not when it was
    // assigned beforehand.
    if (Text && Format.empty()) Format = Text->GetText();
  }
  if (mode == DataMode::Bank && data) SetData(data);
  else if (mode == DataMode::Accessor && !accessorKey.empty()) SetAccessor(accessorKey);
}

void IntDataText::OnDestroy() {
  KillTween();
  StopListening();
}

void IntDataText::KillTween() {
  if (_tw.IsActive()) _tw.Kill();
  _tw = {};
}

void IntDataText::StopListening() { _subscription.Reset(); }

void IntDataText::SetData(Data::IntScriptableData* d) {
  KillTween();
  StopListening();
  data = d;
  mode = DataMode::Bank;
  _accessor.reset();
  accessorKey.clear();
  if (!d) {
    // The text keeps what it last showed, and onValueChanged is not raised.
    _currentValue = 0;
    return;
  }
  _subscription = d->SubscribeOnValueChange<&IntDataText::OnValueChanged>(this);
  UpdateText(d->Value());
}

void IntDataText::SetAccessor(const std::string& key) {
  KillTween();
  StopListening();
  data = nullptr;
  mode = DataMode::Accessor;
  // From Awake, key refers to accessorKey itself, so it must not be cleared before this point.
  accessorKey = key;
  _accessor = std::make_unique<Data::IntDataAccessor>(key);
  _subscription =
      _accessor->SubscribeOnValueChange(Data::Callback<const int32_t&>::Member<&IntDataText::OnValueChanged>(this));
  int32_t v = 0;
  if (_accessor->TryGetValue(v)) UpdateText(v);
  else _currentValue = 0;
}

void IntDataText::OnValueChanged(const int32_t& value) {
  // A count still running stops here, and the next one starts from the number it had reached.
  KillTween();
  if (!_hasStarted || !animate) {
    UpdateText(value);
    return;
  }
  // Counts from the number shown now: the offset is taken out, as every step adds it back.
  const float start = static_cast<float>(_currentValue - offset);
  // A handle rather than this, so a step that runs after the component is gone does nothing.
  engine::Handle<IntDataText> self(this);
  _tw = engine::Tweens(GetEngine())
            .Float(
                [self](float x) {
                  if (IntDataText* t = self.Get()) t->UpdateText(static_cast<int32_t>(std::lrint(x)));
                },
                start, static_cast<float>(value), animateDuration)
            .OnComplete([self] {
              if (IntDataText* t = self.Get()) t->_tw = {};
            });
}

// With offset 10, a value of 5 is kept and raised as 15; OnValueChanged takes the 10 off again to
// start counting at 5.
void IntDataText::UpdateCurrentValue(int32_t value) {
  _currentValue = value + offset;
  onValueChanged.Invoke(_currentValue);
}

void IntDataText::UpdateText(int32_t value) {
  // Comes before the text check, so listeners hear the number even when there is no text to show
  // it.
  UpdateCurrentValue(value);
  engine::Text* text = Text.Get();
  if (!text) return;
  const std::string shown = std::to_string(_currentValue);
  if (Format.empty()) {
    text->SetText(shown);
    return;
  }
  std::string out;
  for (size_t i = 0; i < Format.size();) {
    // "{0} of {0}" with 7 gives "7 of 7"; other braces are copied as they are, and near the end
    // compare sees just the shorter rest.
    if (Format.compare(i, 3, "{0}") == 0) {
      out += shown;
      i += 3;
    } else {
      out += Format[i++];
    }
  }
  text->SetText(out);
}

void IntDataText::Reflect(TypeBuilder<IntDataText>& t) {
  using D = IntDataText;
  t.Base<engine::Component>()
      .Field<&D::Text>("Text")
      .Field<&D::Format>("Format")
      .Field<&D::mode>("mode")
      .Field<&D::data>("data")
      .Reads()
      .Field<&D::accessorKey>("accessorKey")
      .Field<&D::animate>("animate")
      .Field<&D::animateDuration>("animateDuration")
      .Range(0, 60)
      .Field<&D::offset>("offset")
      .AnyFinite()
      .Field<&D::onValueChanged>("onValueChanged")
      .Method<&D::SetData>("SetData");
}

}  // namespace Utils
