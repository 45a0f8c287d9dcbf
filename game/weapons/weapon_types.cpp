#include "game/weapons/weapon_types.h"

#include "engine/reflect/builder.h"
#include "game/weapons/controls/ui_screen_input.h"
#include "game/weapons/weapon_type.h"

namespace Game {

void WeaponType::Reflect(engine::reflect::TypeBuilder<WeaponType>& t) { t.Base<engine::Asset>(); }

void RegisterWeaponTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<WeaponType>(r, "WeaponType");
  engine::reflect::Add<UI::UIScreenInput>(r, "UIScreenInput");
}

}  // namespace Game
