#pragma once
// The data-bank event that carries a waypoint (the level raises it when its
// current waypoint changes), and its listener component.

#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Game {

class WayPoint;

class WayPointScriptableEvent : public Data::ScriptableEvent<WayPoint*> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<WayPointScriptableEvent>& t);
};

// Raises onRaised with the waypoint of every raise.
class WayPointScriptableEventListener : public Data::ObjectScriptableEventListener<WayPoint, WayPointScriptableEvent> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<WayPointScriptableEventListener>& t);
};

}  // namespace Game
