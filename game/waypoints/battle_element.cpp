#include "game/waypoints/battle_element.h"

#include "engine/reflect/builder.h"
#include "game/enemies/enemy.h"
#include "game/waypoints/way_point_battle.h"

namespace Game {

// --- battle element ----------------------------------------------------------------------

void BattleElement::SetActive(bool active) {
  if (active && IsDead()) {
    SetActive(false);
    return;
  }
  _isActive = active;
  onActive.Invoke(active);
  if (active)
    onActiveTrue.Invoke();
  else
    onActiveFalse.Invoke();
}

// --- waypoint battle ---------------------------------------------------------------------

std::vector<Enemy*> WayPointBattle::Enemies() const {
  std::vector<Enemy*> out;
  if (EnemyGroup* group = enemies.Get())
    for (const auto& e : group->Elements())
      if (Enemy* enemy = e.Get()) out.push_back(enemy);
  return out;
}

bool WayPointBattle::IsDead() const {
  EnemyGroup* group = enemies.Get();
  if (group && !group->Elements().empty()) return group->IsDead();
  if (BattleElement* o = obstacles.Get()) return o->IsDead();
  return true;
}

void WayPointBattle::SetActive(bool active) {
  BattleElement::SetActive(active);
  if (EnemyGroup* group = enemies.Get()) group->SetActive(active);
  if (BattleElement* o = obstacles.Get()) o->SetActive(active);
}

void WayPointBattle::BeginBattle() {
  BattleElement::BeginBattle();
  if (EnemyGroup* group = enemies.Get()) group->BeginBattle();
  if (BattleElement* o = obstacles.Get()) o->BeginBattle();
}

void WayPointBattle::StopBattle() {
  BattleElement::StopBattle();
  if (EnemyGroup* group = enemies.Get()) group->StopBattle();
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

void WayPointBattle::Reflect(engine::reflect::TypeBuilder<WayPointBattle>& t) {
  t.Base<BattleElement>().Field<&WayPointBattle::enemies>("enemies").Field<&WayPointBattle::obstacles>("obstacles");
}

}  // namespace Game
