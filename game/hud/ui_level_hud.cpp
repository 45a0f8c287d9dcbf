/*
 * Implements four separate HUD components that share no state. The weakness badge picks its
 * sprites once on Awake, and the billboard turns its node to the camera on each late update. The
 * progress bar subscribes to the kill counter and tweens its fill towards the new share on every
 * change, holding the subscription until OnDestroy. The root converts a screen point to a world
 * point on its rectangle.
 */
#include "game/hud/ui_level_hud.h"

#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_utility.h"
#include "game/damage/damage_modifiers.h"
#include "game/enemies/enemy.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/weapon_type.h"

namespace Game::UI {

// --- weakness ---

void UIDamageableWeakness::Awake() {
  DamageWeaknessModifier* m = weaknessModifier.Get();
  auto* type = m ? dynamic_cast<const WeaponType*>(m->Weakness()) : nullptr;
  // Reached with no modifier, no weakness, or a weakness that is not a WeaponType.
  if (!type) {
    GetNode()->SetActive(false);
    return;
  }
  if (engine::Image* i = icon.Get()) i->SetSprite(type->Icon());
  if (engine::Image* b = background.Get()) b->SetSprite(type->EnemyWeaknessBackground());
}

void UIDamageableWeakness::Reflect(engine::reflect::TypeBuilder<UIDamageableWeakness>& t) {
  t.Base<engine::Component>()
      .Field<&UIDamageableWeakness::weaknessModifier>("weaknessModifier")
      .Field<&UIDamageableWeakness::icon>("icon")
      .Field<&UIDamageableWeakness::background>("background");
}

// --- billboard ---

void UIBillboard::Awake() { _cam = engine::Camera::Main(GetEngine()); }

void UIBillboard::LateUpdate() {
  if (!_cam) _cam = engine::Camera::Main(GetEngine());
  engine::Camera* cam = _cam.Get();
  if (!cam) return;
  engine::Node* n = GetNode();
  engine::Vec3 to = cam->GetNode()->Position() - n->Position();
  // Too close to the camera there is no usable direction, and normalizing a zero vector would give
  // NaNs.
  if (glm::length(to) < 1e-5f) return;
  // The node's own up is used instead of the world's, so a tilt it already has carries into the
  // new rotation.
  engine::Vec3 up = n->Rotation() * engine::kUp;
  n->SetRotation(engine::LookRotation(glm::normalize(to), up) * engine::EulerDegrees(offset));
}

void UIBillboard::Reflect(engine::reflect::TypeBuilder<UIBillboard>& t) {
  t.Base<engine::Component>().Field<&UIBillboard::offset>("offset");
}

// --- progress ---

void UILevelProgressBar::Awake() {
  if (enemiesKilled)
    _killedSubscription = enemiesKilled->SubscribeOnValueChange<&UILevelProgressBar::KilledChanged>(this);
}

// The subscription goes first, so that no further change can start a new tween after the running
// one is killed.
void UILevelProgressBar::OnDestroy() {
  _killedSubscription.Reset();
  if (_fillTween.IsActive()) _fillTween.Kill(false);
}

// The old tween is dropped before the early returns. Otherwise it would keep moving the bar
// towards an outdated share, even after the fill had been set to zero.
void UILevelProgressBar::OnEnemiesKilledChanged(int32_t value) {
  if (_fillTween.IsActive()) _fillTween.Kill(false);
  _fillTween = engine::Tween();
  engine::Image* image = fill.Get();
  if (!image) return;
  const int count = Enemy::Count();
  // Also keeps the division below from dividing by zero.
  if (count == 0) {
    image->SetFillAmount(0);
    return;
  }
  // The tween reads the fill from the image itself, so a kill in the middle of a tween continues
  // from the visible amount without a jump. With 3 killed and a count of 12 the target is 0.25;
  // without the float casts, integer division would give 0.
  engine::Handle<engine::Image> handle(image);
  _fillTween = engine::Tweens(GetEngine())
                   .Float([handle] { return handle ? handle->fillAmount : 0.f; },
                          [handle](float v) {
                            if (engine::Image* i = handle.Get()) i->SetFillAmount(v);
                          },
                          static_cast<float>(value) / static_cast<float>(count), 0.5f)
                   .SetTarget(image);
}

void UILevelProgressBar::Reflect(engine::reflect::TypeBuilder<UILevelProgressBar>& t) {
  t.Base<engine::Component>()
      .Field<&UILevelProgressBar::enemiesKilled>("enemiesKilled")
      .Reads()
      .Field<&UILevelProgressBar::fill>("fill")
      .Method<&UILevelProgressBar::OnEnemiesKilledChanged>("OnEnemiesKilledChanged");
}

// --- root ---

engine::Vec3 UIRoot::GetWorldPoint(engine::Vec2 screenPoint) {
  // Without a RectTransform the screen point itself comes back, with z at 0.
  engine::Vec3 world(screenPoint, 0);
  if (auto* rt = GetNode()->GetComponent<engine::RectTransform>())
    engine::ScreenPointToWorldPointInRectangle(*rt, screenPoint, nullptr, world);
  return world;
}

void UIRoot::Reflect(engine::reflect::TypeBuilder<UIRoot>& t) {
  t.Base<engine::Component>().Field<&UIRoot::keepAlive>("keepAlive");
}

}  // namespace Game::UI
