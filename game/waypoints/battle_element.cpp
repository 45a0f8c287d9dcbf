/*
 * Switches battle elements between active and inactive, and lets a waypoint battle act as one
 * element standing for its enemy group and its obstacles. The battle updates its own state first
 * and then passes the same call to whichever parts are set. Whether it is over is not stored but
 * asked of those parts each time.
 */
#include "game/waypoints/battle_element.h"

#include "engine/reflect/builder.h"
#include "game/waypoints/way_point_battle.h"

namespace Game {

// --- battle element ----------------------------------------------------------------------

void BattleElement::SetActive(bool active) {
  // The inner call is virtual, so an override also passes the deactivation to its parts. It cannot
  // recurse further, because false skips this test.
  if (active && IsDead()) {
    SetActive(false);
    return;
  }
  _isActive = active;
  onActive.Invoke(active);
  if (active) onActiveTrue.Invoke();
  else onActiveFalse.Invoke();
}

// --- waypoint battle ---------------------------------------------------------------------

bool WayPointBattle::IsDead() const {
  // Enemies decide alone when the group has members: with three dead enemies and an obstacle still
  // standing, the battle is won. Obstacles count only when there are no enemies, and a battle with
  // neither is dead from the start, so nobody waits for it.
  BattleElementCollection* group = enemies.Get();
  if (group && group->HasMembers()) return group->IsDead();
  if (BattleElement* o = obstacles.Get()) return o->IsDead();
  return true;
}

void WayPointBattle::SetActive(bool active) {
  BattleElement::SetActive(active);
  if (BattleElementCollection* group = enemies.Get()) group->SetActive(active);
  // Each part applies the dead check for itself, so dead ones stay inactive even when true is
  // passed.
  if (BattleElement* o = obstacles.Get()) o->SetActive(active);
}

void WayPointBattle::BeginBattle() {
  BattleElement::BeginBattle();
  if (BattleElementCollection* group = enemies.Get()) group->BeginBattle();
  if (BattleElement* o = obstacles.Get()) o->BeginBattle();
}

void WayPointBattle::StopBattle() {
  BattleElement::StopBattle();
  if (BattleElementCollection* group = enemies.Get()) group->StopBattle();
  if (BattleElement* o = obstacles.Get()) o->StopBattle();
}

// --- registration ------------------------------------------------------------------------

void BattleElement::Reflect(engine::reflect::TypeBuilder<BattleElement>& t) {
  using B = BattleElement;
  t.Base<GameListener>()
      .Field<&B::onActive>("onActive")
      .Field<&B::onActiveTrue>("onActiveTrue")
      .Field<&B::onActiveFalse>("onActiveFalse")
      .Method<&B::SetActive>("SetActive")
      .Method<&B::BeginBattle>("BeginBattle")
      .Method<&B::StopBattle>("StopBattle");
}

void BattleElementCollection::Reflect(engine::reflect::TypeBuilder<BattleElementCollection>& t) {
  t.Base<BattleElement>();
}

void WayPointBattle::Reflect(engine::reflect::TypeBuilder<WayPointBattle>& t) {
  t.Base<BattleElement>().Field<&WayPointBattle::enemies>("enemies").Field<&WayPointBattle::obstacles>("obstacles");
}

}  // namespace Game
