/*
 * Adds three component types to the reflection registry.
 */
#include "game/monetisation/monetisation_types.h"

#include "engine/reflect/builder.h"
#include "game/monetisation/ads_manager.h"
#include "game/monetisation/analytics_manager.h"
#include "game/monetisation/creatives_set_level_theme_per_weapon.h"

namespace Game {
// The registered names carry no namespace: the type in Game::Analysis is plain "AnalyticsManager"
// here, so names must not clash across namespaces.
void RegisterMonetisationTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<AdsManager>(r, "AdsManager");
  engine::reflect::Add<Analysis::AnalyticsManager>(r, "AnalyticsManager");
  engine::reflect::Add<Creatives::CreativesSetLevelThemePerWeapon>(r, "CreativesSetLevelThemePerWeapon");
}
}  // namespace Game
