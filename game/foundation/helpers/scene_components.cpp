/*
 * Measures renderers, swaps and blinks materials, sets animator bools, and shows an observable
 * integer as text. A blink records each renderer's starting colour, and Restore uses these records
 * to undo it before the next blink or on destruction. IntDataText listens to a data object or a
 * keyed accessor; a change reaches OnValueChanged, which updates the text at once or through a
 * tween. Switching source first kills the tween and removes the old callbacks.
 */
#include "game/foundation/helpers/scene_components.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/reflect/builder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/text.h"

namespace Utils {

// Null entries are skipped. The first real renderer replaces the default box instead of growing
// it, so that box's own position never gets into the result.
engine::Bounds GetBounds(std::span<engine::Renderer* const> renderers) {
  engine::Bounds box;
  bool first = true;
  for (engine::Renderer* r : renderers) {
    if (!r) continue;
    if (first) box = r->GetBounds();
    else box.Encapsulate(r->GetBounds());
    first = false;
  }
  return box;
}

void ChangeMaterial::Change() {
  for (auto& h : renderers) {
    engine::MeshRenderer* r = h.Get();
    if (!r) continue;
    r->SetSharedMaterial(material);
    if (!shared && material) r->GetMaterial();  // its own copy of the new material
  }
}

// --- blink ---------------------------------------------------------------------------------

bool BlinkMaterialColor::IsBlinking() const {
  // Finished entries stay in the list until the next Restore, so a non-empty list does not mean a
  // running blink.
  for (auto& r : _blinkSequence)
    if (r.tween.IsActive()) return true;
  return false;
}

void BlinkMaterialColor::Restore() {
  for (auto& r : _blinkSequence) {
    // Killed before the colour is written, so no later step of the tween can overwrite the
    // restored colour.
    r.tween.Kill();
    if (engine::MeshRenderer* mr = r.renderer.Get()) mr->GetMaterial()->SetColor(colorName, r.original);
  }
  _blinkSequence.clear();
}

// One linear tween per renderer runs k from 0 to 2 over twice the duration: with 0.25 s the blink
// colour is reached at 0.25 s, and at k = 1.5 the colour is halfway back.
void BlinkMaterialColor::Blink() {
  // Must come before the colours are read below; otherwise a half-blinked colour would be recorded
  // as the original.
  Restore();
  engine::TweenManager& tweens = engine::Tweens(GetEngine());
  for (auto& h : renderers) {
    engine::MeshRenderer* r = h.Get();
    if (!r) continue;
    engine::Material* m = r->GetMaterial();
    const engine::Color from = m->GetColor(colorName), to = blinkColor;
    // Copied so that a later change of colorName does not redirect a running blink. The renderer
    // is held by handle for a similar reason: it may be gone before the tween ends.
    const std::string name = colorName;
    engine::Handle<engine::MeshRenderer> handle(r);
    auto set = [handle, name](engine::Color c) {
      if (engine::MeshRenderer* mr = handle.Get()) mr->GetMaterial()->SetColor(name, c);
    };
    auto lerp = [](engine::Color a, engine::Color b, float t) {
      return engine::Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    // Out over the first half, back over the second.
    engine::Tween t = tweens
                          .Float([=](float k) { set(k <= 1 ? lerp(from, to, k) : lerp(to, from, k - 1)); }, 0.f, 2.f,
                                 duration * 2)
                          .SetEase(engine::Ease::Linear)
                          .OnComplete([=] { set(from); });
    _blinkSequence.push_back({handle, from, t});
  }
}

void BlinkMaterialColor::OnDestroy() { Restore(); }

void AnimationProxy::SetBooleanTrue(std::string name) {
  if (engine::Animator* a = animator.Get()) a->SetBool(name, true);
}
void AnimationProxy::SetBooleanFalse(std::string name) {
  if (engine::Animator* a = animator.Get()) a->SetBool(name, false);
}

// --- data text --------------------------------------------------------------------------------

void IntDataText::Awake() {
  // Format falls back to the authored text only when Text was unset; with Text assigned, an empty
  // Format shows the bare number.
  if (!Text) {
    Text = GetComponent<engine::Text>();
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

// Works on the current data and _accessor, so callers must run it before they replace either one.
void IntDataText::StopListening() {
  if (data) data->RemoveOnValueChange<&IntDataText::OnValueChanged>(this);
  if (_accessor) _accessor->RemoveOnValueChange(Data::Callback<const int32_t&>::Member<&IntDataText::OnValueChanged>(this));
}

void IntDataText::SetData(Data::IntScriptableData* d) {
  KillTween();
  StopListening();
  data = d;
  mode = DataMode::Bank;
  _accessor.reset();
  accessorKey.clear();
  if (!d) {
    _currentValue = 0;
    return;
  }
  d->AddOnValueChange<&IntDataText::OnValueChanged>(this);
  UpdateText(d->Value());
}

// If the key has no value yet, the number becomes 0 but the text and onValueChanged are left alone
// until a first change arrives.
void IntDataText::SetAccessor(const std::string& key) {
  KillTween();
  StopListening();
  data = nullptr;
  mode = DataMode::Accessor;
  accessorKey = key;
  _accessor = std::make_unique<Data::IntDataAccessor>(key);
  _accessor->AddOnValueChange(Data::Callback<const int32_t&>::Member<&IntDataText::OnValueChanged>(this));
  int32_t v = 0;
  if (_accessor->TryGetValue(v)) UpdateText(v);
  else _currentValue = 0;
}

void IntDataText::OnValueChanged(const int32_t& value) {
  KillTween();
  // Until Start has run, changes are shown at once even with animate on.
  if (!_hasStarted || !animate) {
    UpdateText(value);
    return;
  }
  // Counts from the number shown now: the offset is taken out, as every step adds it back.
  const float start = static_cast<float>(_currentValue - offset);
  // With offset 10 and 15 on show, a change to 8 counts from 5 to 8 and shows 15 to 18.
  engine::Handle<IntDataText> self(this);
  _tw = engine::Tweens(GetEngine())
            .Float(
                [self](float x) {
                  // Rounds to the nearest integer; a plain cast would cut 7.9 to 7. Each step also
                  // raises onValueChanged through UpdateText.
                  if (IntDataText* t = self.Get()) t->UpdateText(static_cast<int32_t>(std::lrint(x)));
                },
                start, static_cast<float>(value), animateDuration)
            .OnComplete([self] {
              if (IntDataText* t = self.Get()) t->_tw = {};
            });
}

void IntDataText::UpdateCurrentValue(int32_t value) {
  // The stored and published number includes the offset, and the event fires even when there is no
  // text to fill.
  _currentValue = value + offset;
  onValueChanged.Invoke(_currentValue);
}

void IntDataText::UpdateText(int32_t value) {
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
    // Every {0} is replaced: "{0}/{0}" with 7 gives 7/7. The compare clips at the end of the
    // string, so the last characters need no bounds check.
    if (Format.compare(i, 3, "{0}") == 0) {
      out += shown;
      i += 3;
    } else {
      out += Format[i++];
    }
  }
  text->SetText(out);
}

// --- registration ----------------------------------------------------------------------------

using engine::reflect::TypeBuilder;

void ChangeMaterial::Reflect(TypeBuilder<ChangeMaterial>& t) {
  t.Base<engine::Component>()
      .Field<&ChangeMaterial::renderers>("renderers")
      .Field<&ChangeMaterial::material>("material")
      .Field<&ChangeMaterial::shared>("shared")
      .Method<&ChangeMaterial::Change>("Change");
}
void BlinkMaterialColor::Reflect(TypeBuilder<BlinkMaterialColor>& t) {
  t.Base<engine::Component>()
      .Field<&BlinkMaterialColor::renderers>("renderers")
      .Field<&BlinkMaterialColor::colorName>("colorName")
      .Field<&BlinkMaterialColor::blinkColor>("blinkColor")
      .Field<&BlinkMaterialColor::duration>("duration").Range(0, 60)
      .Method<&BlinkMaterialColor::Blink>("Blink");
}
void AnimationProxy::Reflect(TypeBuilder<AnimationProxy>& t) {
  t.Base<engine::Component>()
      .Field<&AnimationProxy::animator>("animator")
      .Method<&AnimationProxy::SetBooleanTrue>("SetBooleanTrue")
      .Method<&AnimationProxy::SetBooleanFalse>("SetBooleanFalse");
}
void IntDataText::Reflect(TypeBuilder<IntDataText>& t) {
  using D = IntDataText;
  t.Base<engine::Component>()
      .Field<&D::Text>("Text")
      .Field<&D::Format>("Format")
      .Field<&D::mode>("mode")
      .Field<&D::data>("data").Reads()
      .Field<&D::accessorKey>("accessorKey")
      .Field<&D::animate>("animate")
      .Field<&D::animateDuration>("animateDuration").Range(0, 60)
      .Field<&D::offset>("offset").AnyFinite()
      .Field<&D::onValueChanged>("onValueChanged")
      .Method<&D::SetData>("SetData");
}

void RegisterSceneComponentTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  engine::reflect::AddEnum<IntDataText::DataMode>(
      r, "DataMode", {{"Bank", IntDataText::DataMode::Bank}, {"Accessor", IntDataText::DataMode::Accessor}});
  Add<ChangeMaterial>(r, "ChangeMaterial");
  Add<BlinkMaterialColor>(r, "BlinkMaterialColor");
  Add<AnimationProxy>(r, "AnimationProxy");
  Add<IntDataText>(r, "IntDataText");
}

}  // namespace Utils
