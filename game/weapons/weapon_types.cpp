#include "game/weapons/weapon_types.h"

#include "engine/reflect/builder.h"
#include "game/weapons/controls/throwable_weapon_controls.h"
#include "game/weapons/controls/ui_screen_input.h"
#include "game/weapons/ranged_weapon.h"
#include "game/weapons/throwable_weapon.h"
#include "game/weapons/weapon_manager.h"

namespace Game {

void RegisterWeaponTypes(engine::reflect::Registry& r) {
  RegisterRangedWeaponTypes(r);
  RegisterThrowableTypes(r);
  RegisterThrowableControlsTypes(r);
  RegisterWeaponManagerTypes(r);
  engine::reflect::Add<UI::UIScreenInput>(r, "UIScreenInput");
}

}  // namespace Game
