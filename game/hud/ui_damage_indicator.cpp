/*
 * Shows a pooled text where a resisted hit landed. The indicator projects the hit to the screen
 * and back onto its own rectangle, spawns a text there and drifts it with a tween. When the drift
 * completes it calls Hide on the text, which scales it to zero and then returns it to its pool.
 * Texts are reused, so their tweens are stopped on spawn and again on release, and tween callbacks
 * hold handles instead of raw pointers.
 */
#include "game/hud/ui_damage_indicator.h"

#include <cmath>

#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_utility.h"
#include "game/damage/damageable.h"

namespace Game::UI {

// --- the text ---

void UIDamageResistanceText::StopTweens() {
  if (_showTween.IsActive()) _showTween.Kill(false);
  if (_hideTween.IsActive()) _hideTween.Kill(false);
  _showTween = engine::Tween();
  _hideTween = engine::Tween();
}

// The scale starts at zero because a reused text still has whatever scale its last use left.
// Tweens are stopped first so that no earlier one competes with the new one.
void UIDamageResistanceText::OnSpawned() {
  Poolable<UIDamageResistanceText>::OnSpawned();
  StopTweens();
  GetNode()->SetLocalScale(engine::Vec3(0));
  _showTween = engine::Tweens(GetEngine()).ScaleTo(GetNode(), engine::Vec3(1), showDuration).SetEase(showEase);
}

// Both tweens drive the node's scale, so the show tween has to stop before the hide tween starts.
// A second call while hiding replaces the running tween together with its pending return.
void UIDamageResistanceText::Hide() {
  if (_hideTween.IsActive()) _hideTween.Kill(false);
  if (_showTween.IsActive()) _showTween.Kill(false);
  engine::Handle<UIDamageResistanceText> self(this);
  _hideTween = engine::Tweens(GetEngine())
                   .ScaleTo(GetNode(), engine::Vec3(0), hideDuration)
                   .SetEase(hideEase)
                   .OnComplete([self] {
                     // The handle resolves to null if the text was destroyed while the tween was
                     // still running.
                     if (UIDamageResistanceText* t = self.Get()) t->Return();
                   });
}

void UIDamageResistanceText::OnReleased() {
  Poolable<UIDamageResistanceText>::OnReleased();
  // A release can also come from the indicator's OnDisable, in the middle of a tween. Left
  // running, a hide tween would go on to call Return on a text already in its pool.
  StopTweens();
}

void UIDamageResistanceText::Reflect(engine::reflect::TypeBuilder<UIDamageResistanceText>& t) {
  t.Base<Pooling::PoolableComponent>()
      .Field<&UIDamageResistanceText::showDuration>("showDuration")
      .Range(0, 10)
      .Field<&UIDamageResistanceText::hideDuration>("hideDuration")
      .Range(0, 10)
      .Field<&UIDamageResistanceText::showEase>("showEase")
      .Field<&UIDamageResistanceText::hideEase>("hideEase")
      .Method<&UIDamageResistanceText::Hide>("Hide");
}

// --- the indicator ---

void UIDamageIndicator::Awake() {
  _rt = GetNode()->GetComponent<engine::RectTransform>();
  _cam = engine::Camera::Main(GetEngine());
}

void UIDamageIndicator::OnDamageResistance(Damageable* d) {
  if (!d || !resistDamageTextTemplate) return;
  engine::RectTransform* rt = _rt.Get();
  // Looked up again when the handle is empty, so an indicator that woke before the camera existed
  // still works.
  if (!_cam) _cam = engine::Camera::Main(GetEngine());
  engine::Camera* cam = _cam.Get();
  if (!rt || !cam) return;
  engine::Vec3 onScreen = cam->WorldToScreenPoint(d->LastDamageData().Position());
  if (onScreen.z <= 0.f) return;  // behind the camera: nothing to point at
  engine::Vec3 point;
  if (!engine::ScreenPointToWorldPointInRectangle(*rt, engine::Vec2(onScreen), nullptr, point)) return;
  // Spawned straight under the root, so the text never sits outside the interface.
  engine::Node* n = Pooling::PoolRegistry::Spawn(*resistDamageTextTemplate, point, engine::Quat(1, 0, 0, 0),
                                                 resistDamageRoot.Get() ? resistDamageRoot.Get() : GetNode());
  UIDamageResistanceText* text = n ? n->GetComponent<UIDamageResistanceText>() : nullptr;
  if (!text) return;  // the pool is full: this hit shows nothing
  n->SetPosition(point);
  // Texts back in their pool and finished drifts are dropped, so a long battle keeps no trail.
  std::erase_if(_resistanceTexts, [](const auto& h) { return !h || !h->IsSpawned(); });
  std::erase_if(_drifts, [](const engine::Tween& t) { return !t.IsActive(); });
  _resistanceTexts.emplace_back(text);

  // The drift: a random direction, resistTextScreenRadius units over the move duration.
  const float degrees = static_cast<float>(GetEngine().Rng().Range(0, 360));
  // Degrees to radians: 90 becomes about 1.5708, giving the direction (0, 1). With a radius of 20
  // and a start of (100, 50), the drift ends at (100, 70) and is at (100, 60) when k is 0.5.
  const float radians = degrees * 0.017453292f;
  const engine::Vec2 direction(std::cos(radians), std::sin(radians));
  auto* textRect = n->GetComponent<engine::RectTransform>();
  // The start is read in the same space the tween writes: anchored position with a RectTransform,
  // local position without one.
  const engine::Vec2 from = textRect ? textRect->AnchoredPosition() : engine::Vec2(n->LocalPosition());
  const engine::Vec2 to = from + direction * resistTextScreenRadius;
  engine::Handle<UIDamageResistanceText> handle(text);
  engine::Handle<engine::RectTransform> rectHandle(textRect);
  engine::Tween drift = engine::Tweens(GetEngine())
                            .Float(
                                [handle, rectHandle, from, to](float k) {
                                  UIDamageResistanceText* t = handle.Get();
                                  if (!t) return;
                                  engine::Vec2 p = from + (to - from) * k;
                                  if (engine::RectTransform* r = rectHandle.Get()) r->SetAnchoredPosition(p);
                                  else t->GetNode()->SetLocalPosition(engine::Vec3(p, t->GetNode()->LocalPosition().z));
                                },
                                0.f, 1.f, resistTextScreenMoveDuration)
                            .SetTarget(text)
                            .OnComplete([handle] {
                              // The text may have gone back to its pool during the drift. Hiding
                              // it then would return it a second time.
                              if (UIDamageResistanceText* t = handle.Get(); t && t->IsSpawned()) t->Hide();
                            });
  _drifts.push_back(drift);
}

// Drifts are killed before the texts are returned, so none is left to move or hide a text that is
// back in its pool. Texts already returned are skipped by the IsSpawned check.
void UIDamageIndicator::OnDisable() {
  for (engine::Tween& t : _drifts)
    if (t.IsActive()) t.Kill(false);
  _drifts.clear();
  for (const auto& h : _resistanceTexts)
    if (UIDamageResistanceText* t = h.Get(); t && t->IsSpawned()) t->Return();
  _resistanceTexts.clear();
}

void UIDamageIndicator::Reflect(engine::reflect::TypeBuilder<UIDamageIndicator>& t) {
  t.Base<engine::Component>()
      .Field<&UIDamageIndicator::resistDamageRoot>("resistDamageRoot")
      .Field<&UIDamageIndicator::resistDamageTextTemplate>("resistDamageTextTemplate")
      .Field<&UIDamageIndicator::resistTextScreenRadius>("resistTextScreenRadius")
      .Range(0, 2000)
      .Field<&UIDamageIndicator::resistTextScreenMoveDuration>("resistTextScreenMoveDuration")
      .Range(0, 10)
      .Method<&UIDamageIndicator::OnDamageResistance>("OnDamageResistance");
}

}  // namespace Game::UI
