/*
 * Fills the given registry with the foundation's reflected types, partly through the registration
 * functions of each group and partly by adding single helper types here.
 */
#include "game/foundation/foundation_types.h"

#include "engine/reflect/builder.h"
#include "game/foundation/databank/databank_types.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "game/foundation/helpers/physics_helpers.h"
#include "game/foundation/helpers/animation_proxy.h"
#include "game/foundation/helpers/blink_material_color.h"
#include "game/foundation/helpers/change_material.h"
#include "game/foundation/helpers/int_data_text.h"
#include "game/foundation/helpers/scene_helpers.h"
#include "game/foundation/listeners/game_listener.h"
#include "game/foundation/save/save_data.h"
#include "game/foundation/singletons/singletons.h"

namespace Game {

void RegisterFoundationTypes(engine::reflect::Registry& r) {
  Data::RegisterDataBankTypes(r);
  Data::RegisterRayCastHitDataTypes(r);
  Data::RegisterSaveTypes(r);
  Utils::RegisterSingletonTypes(r);
  Utils::RegisterHelperTypes(r);
  using engine::reflect::Add;
  using Mode = Utils::IntDataText::DataMode;
  // These strings are given separately from the enumerators, so renaming an enumerator in C++
  // leaves its registered name unchanged.
  engine::reflect::AddEnum<Mode>(r, "DataMode", {{"Bank", Mode::Bank}, {"Accessor", Mode::Accessor}});
  Add<Utils::ChangeMaterial>(r, "ChangeMaterial");
  Add<Utils::BlinkMaterialColor>(r, "BlinkMaterialColor");
  Add<Utils::AnimationProxy>(r, "AnimationProxy");
  Add<Utils::IntDataText>(r, "IntDataText");
  Utils::RegisterPhysicsHelperTypes(r);
  // The ending matters: AccessOf in the wiring checks takes unstated fields of a type named
  // "...Listener" as reading.
  Add<GameListener>(r, "GameListener");
}

}  // namespace Game
