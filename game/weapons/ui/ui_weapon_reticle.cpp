/*
 * Places the reticle image where a screen point falls on the canvas, and picks its sprite from the
 * weapon it is told about. The two handlers share nothing but the image, so either may run first.
 */
#include "game/weapons/ui/ui_weapon_reticle.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_utility.h"
#include "game/weapons/ranged_weapon.h"

namespace Game::UI {

void UIWeaponReticle::OnReticlePositionChanged(engine::Vec2 p) {
  engine::RectTransform* canvas = canvasRect.Get();
  engine::Image* image = reticle.Get();
  if (!canvas || !image) return;
  engine::Vec3 world;
  // When the conversion onto the canvas rectangle fails, the image stays where it was.
  if (engine::ScreenPointToWorldPointInRectangle(*canvas, p, nullptr, world)) image->GetNode()->SetPosition(world);
}

void UIWeaponReticle::OnWeaponChanged(Weapon* weapon) {
  engine::Image* image = reticle.Get();
  if (!image) return;
  // A null weapon, a weapon that is not ranged and one without a reticle sprite all end in a null
  // sprite, which hides the image.
  auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
  engine::Sprite* sprite = ranged ? ranged->ReticleSprite() : nullptr;
  image->SetEnabled(sprite != nullptr);
  if (sprite) image->SetSprite(sprite);
}

void UIWeaponReticle::Reflect(engine::reflect::TypeBuilder<UIWeaponReticle>& t) {
  t.Base<engine::Component>()
      .Field<&UIWeaponReticle::canvasRect>("canvasRect")
      .Field<&UIWeaponReticle::reticle>("reticle")
      .Method<&UIWeaponReticle::OnReticlePositionChanged>("OnReticlePositionChanged")
      .Method<&UIWeaponReticle::OnWeaponChanged>("OnWeaponChanged");
}

}  // namespace Game::UI
