/*
 * Enters the waypoint and battle types into a reflection registry, together with the navigation
 * types and the ease enum. RegisterWaypointTypes is the one way in, and of the types it adds
 * itself, base classes come before the classes derived from them.
 */
#include "game/waypoints/waypoint_types.h"

#include "engine/navigation/register.h"
#include "engine/reflect/builder.h"
#include "engine/tween/ease.h"
#include "game/waypoints/battle_element.h"
#include "game/waypoints/battle_way_point.h"
#include "game/waypoints/jump_way_point.h"
#include "game/waypoints/platform.h"
#include "game/waypoints/way_point.h"
#include "game/waypoints/way_point_battle.h"
#include "game/waypoints/way_point_event.h"

namespace Game {

namespace {

// Every ease by the name data files write it with ("OutQuad").
void RegisterEase(engine::reflect::Registry& r) {
  auto t = std::make_unique<engine::reflect::TypeInfo>();
  t->name = "Ease";
  t->cppType = &typeid(engine::Ease);
  t->category = engine::reflect::Category::Enum;
  // Each enumerator's value is its index, which relies on the values of Ease running from 0 to
  // kEaseCount - 1 without gaps.
  for (int i = 0; i < engine::kEaseCount; ++i)
    t->enumerators.push_back({engine::EaseName(static_cast<engine::Ease>(i)), i});
  // Ownership passes to the registry, so t is empty after this line.
  r.Insert(std::move(t));
}

}  // namespace

void RegisterWaypointTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  // The level's navigation surface, and the eases the waypoints and states name.
  engine::reflect::RegisterNavigationTypes(r);
  RegisterEase(r);

  Add<BattleElement>(r, "BattleElement");
  Add<BattleElementCollection>(r, "BattleElementCollection");
  Add<WayPointBattle>(r, "WayPointBattle");

  Add<Platform>(r, "Platform");
  Add<WayPoint>(r, "WayPoint");
  Add<DefaultWayPoint>(r, "DefaultWayPoint");
  Add<JumpWayPoint>(r, "JumpWayPoint");
  Add<BattleWayPoint>(r, "BattleWayPoint");
  Add<WayPointScriptableEvent>(r, "WayPointScriptableEvent");
  Add<WayPointScriptableEventListener>(r, "WayPointScriptableEventListener");
}

}  // namespace Game
