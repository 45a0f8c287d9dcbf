/*
 * Describes the waypoint event and its listener to the reflection system, so that raising the
 * event, with or without a waypoint, can be reached by name.
 */
#include "game/waypoints/way_point_event.h"

#include "engine/reflect/builder.h"
#include "game/waypoints/way_point.h"

namespace Game {

void WayPointScriptableEvent::Reflect(engine::reflect::TypeBuilder<WayPointScriptableEvent>& t) {
  using S = Data::ScriptableEvent<WayPoint*>;
  // Invoke is overloaded, so each cast picks one signature; both go under the same name.
  t.Base<Data::BaseScriptableEvent>()
      .Method<static_cast<void (S::*)()>(&S::Invoke)>("Invoke")
      .Method<static_cast<void (S::*)(WayPoint* const&)>(&S::Invoke)>("Invoke");
}

void WayPointScriptableEventListener::Reflect(engine::reflect::TypeBuilder<WayPointScriptableEventListener>& t) {
  t.Base<engine::Component>()
      .Field<&WayPointScriptableEventListener::m_event>("m_event")
      .Reads()
      .Field<&WayPointScriptableEventListener::onRaised>("onRaised");
}

}  // namespace Game
