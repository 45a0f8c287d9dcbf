/*
 * Blinks a material colour on a list of renderers with one tween for each live renderer. Blink
 * records the starting colour, the renderer and the tween in _blinkSequence, and Restore uses that
 * record to stop the tweens and put the colours back. Restore runs before every new blink and on
 * destruction.
 */
#include "game/foundation/helpers/blink_material_color.h"

#include "engine/reflect/builder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

namespace Utils {

using engine::reflect::TypeBuilder;

// Entries stay in the list after their tweens end, so a filled list alone does not mean a blink is
// running.
bool BlinkMaterialColor::IsBlinking() const {
  for (auto& r : _blinkSequence)
    if (r.tween.IsActive()) return true;
  return false;
}

void BlinkMaterialColor::Restore() {
  for (auto& r : _blinkSequence) {
    // Stopped before the colour is written, so no later step paints over it.
    r.tween.Kill();
    if (engine::MeshRenderer* mr = r.renderer.Get()) mr->GetMaterial()->SetColor(colorName, r.original);
  }
  _blinkSequence.clear();
}

void BlinkMaterialColor::Blink() {
  // Must come before the colours are read below, or a half-blinked colour would be recorded as the
  // original.
  Restore();
  engine::TweenManager& tweens = engine::Tweens(GetEngine());
  for (auto& h : renderers) {
    engine::MeshRenderer* r = h.Get();
    if (!r) continue;
    engine::Material* m = r->GetMaterial();
    const engine::Color from = m->GetColor(colorName), to = blinkColor;
    const std::string name = colorName;
    engine::Handle<engine::MeshRenderer> handle(r);
    auto set = [handle, name](engine::Color c) {
      if (engine::MeshRenderer* mr = handle.Get()) mr->GetMaterial()->SetColor(name, c);
    };
    // With duration 0.25, k runs from 0 to 2 in 0.5 seconds: 0.5 is halfway to blinkColor, 1 is
    // there, 1.5 is halfway back.
    auto lerp = [](engine::Color a, engine::Color b, float t) {
      return engine::Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    // Out over the first half, back over the second.
    engine::Tween t =
        tweens.Float([=](float k) { set(k <= 1 ? lerp(from, to, k) : lerp(to, from, k - 1)); }, 0.f, 2.f, duration * 2)
            .SetEase(engine::Ease::Linear)
            .OnComplete([=] { set(from); });
    _blinkSequence.push_back({handle, from, t});
  }
}

void BlinkMaterialColor::OnDestroy() { Restore(); }

void BlinkMaterialColor::Reflect(TypeBuilder<BlinkMaterialColor>& t) {
  t.Base<engine::Component>()
      .Field<&BlinkMaterialColor::renderers>("renderers")
      .Field<&BlinkMaterialColor::colorName>("colorName")
      .Field<&BlinkMaterialColor::blinkColor>("blinkColor")
      .Field<&BlinkMaterialColor::duration>("duration")
      .Range(0, 60)
      .Method<&BlinkMaterialColor::Blink>("Blink");
}

}  // namespace Utils
