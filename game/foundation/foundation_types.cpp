/*
 * Fills one reflection registry by passing it to the registration function of each foundation
 * module in turn, then adds GameListener directly. Each module keeps its own list, so a new type
 * inside one needs no change here, while a new module needs a call.
 */
#include "game/foundation/foundation_types.h"

#include "engine/reflect/builder.h"
#include "game/foundation/databank/databank_types.h"
#include "game/foundation/databank/raycast_hit_data.h"
#include "game/foundation/helpers/physics_helpers.h"
#include "game/foundation/helpers/scene_components.h"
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
  Utils::RegisterSceneComponentTypes(r);
  Utils::RegisterPhysicsHelperTypes(r);
  engine::reflect::Add<GameListener>(r, "GameListener");
}

}  // namespace Game
