/*
 * Switches an animator between showing and hiding as sniping starts and stops, reading the current
 * weapon on each call, so that any weapon but a sniper rifle hides the cross-hair outright.
 */
#include "game/weapons/ui/ui_sniper_cross_hair.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/reflect/builder.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/weapon_events.h"

namespace Game::UI {

void UISniperCrossHair::OnSniping(bool sniping) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  Weapon* current = currentWeapon ? currentWeapon->WeaponValue() : nullptr;
  if (!dynamic_cast<SniperWeapon*>(current)) {
    a->Play("CrossHair_Hidden", 0, 0);
    return;
  }
  engine::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
  const std::string name = state.name ? *state.name : std::string();
  // A clip that has played through stands at 1: its mirror is the other clip's start.
  const float mirrored = 1.f - std::clamp(state.normalizedTime, 0.f, 1.f);
  // A Show reversed at 0.3 goes on as Hide from 0.7, which looks continuous only if the two clips
  // mirror each other. Repeating the same request reaches the last branch and plays that clip
  // again from 0.
  if (name == "Hide" && sniping) a->Play("Show", 0, mirrored);
  else if (name == "Show" && !sniping) a->Play("Hide", 0, mirrored);
  else a->Play(sniping ? "Show" : "Hide", 0, 0);
}

void UISniperCrossHair::Reflect(engine::reflect::TypeBuilder<UISniperCrossHair>& t) {
  t.Base<engine::Component>()
      .Field<&UISniperCrossHair::animator>("animator")
      .Field<&UISniperCrossHair::currentWeapon>("currentWeapon")
      .Reads()
      .Method<&UISniperCrossHair::OnSniping>("OnSniping");
}

}  // namespace Game::UI
