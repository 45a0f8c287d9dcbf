// Every game type, registered bases first, after the engine's own.
#include "engine/reflect/builder.h"
#include "engine/animation/register.h"
#include "engine/audio/audio_types.h"
#include "engine/physics/register.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "game/content_checks.h"
#include "game/damage/damage_types.h"
#include "game/enemies/enemy.h"
#include "game/flow/flow_types.h"
#include "game/flow/state_event_checks.h"
#include "game/foundation/databank/wiring_checks.h"
#include "game/foundation/foundation_types.h"
#include "game/foundation/pooling/particles.h"
#include "game/foundation/pooling/pooling.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/game.h"
#include "game/hud/hud_screens.h"
#include "game/kit/kit_types.h"
#include "game/monetisation/monetisation_types.h"
#include "game/player/player_types.h"
#include "game/sound/sound_cues.h"
#include "game/tutorials/tutorials_types.h"
#include "game/waypoints/waypoint_types.h"
#include "game/weapons/ui/ui_weapon_chooser.h"
#include "game/weapons/weapon_types.h"

namespace Game {

void RegisterGameTypes(engine::reflect::Registry& r) {
  engine::reflect::RegisterSceneTypes(r);
  engine::reflect::RegisterRenderTypes(r);
  engine::reflect::RegisterPhysicsTypes(r);
  engine::reflect::RegisterUiTypes(r);
  engine::reflect::RegisterAnimationTypes(r);
  engine::reflect::RegisterAudioTypes(r);

  // Each game folder in the build's order, lowest first, so bases come before what derives from them.
  RegisterFoundationTypes(r);
  Pooling::RegisterPoolingTypes(r);
  Pooling::RegisterParticleTypes(r);
  RegisterRagdollTypes(r);
  Kit::RegisterKitTypes(r);
  RegisterDamageTypes(r);
  RegisterPlayerTypes(r);
  RegisterWaypointTypes(r);
  RegisterWeaponTypes(r);
  RegisterEnemyTypes(r);
  UI::RegisterWeaponUiTypes(r);
  RegisterHudTypes(r);
  RegisterTutorialTypes(r);
  RegisterMonetisationTypes(r);
  RegisterFlowTypes(r);
  RegisterSoundTypes(r);

  // What --validate checks across files: keys listened to and never written, named state events.
  Data::AddWiringChecks();
  AddStateEventChecks();
  AddGameContentChecks();
}

}  // namespace Game
