/*
 * Passes one registry through the kit's registration functions, so a single call makes these types
 * known to reflection; CurtainAnimation is added directly, the others through the functions of
 * their own modules.
 */
#include "game/kit/kit_types.h"

#include "engine/reflect/builder.h"
#include "game/kit/adverts.h"
#include "game/kit/curtain_animation.h"
#include "game/kit/level_info.h"
#include "game/kit/loading.h"
#include "game/kit/tween_animation.h"
#include "game/kit/virtual_joystick.h"
#include "game/kit/wallet.h"

namespace Kit {

void RegisterKitTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<CurtainAnimation>(r, "CurtainAnimation");
  RegisterJoystickTypes(r);
  RegisterLoadingTypes(r);
  Game::RegisterLevelInfoTypes(r);
  RegisterWalletTypes(r);
  RegisterAdvertTypes(r);
  RegisterTweenAnimationTypes(r);
}

}  // namespace Kit
