#include "game/waypoints/waypoint_types.h"

#include "engine/reflect/builder.h"
#include "game/enemies/enemy.h"
#include "game/waypoints/battle_element.h"
#include "game/waypoints/way_point_battle.h"

namespace Game {

void RegisterWaypointTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<BattleElement>(r, "BattleElement");
  RegisterEnemyTypes(r);
  Add<WayPointBattle>(r, "WayPointBattle");
}

}  // namespace Game
