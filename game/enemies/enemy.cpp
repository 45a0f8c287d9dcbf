#include "game/enemies/enemy.h"

#include "engine/reflect/builder.h"
#include "game/enemies/enemy_behaviour_type.h"
#include "game/waypoints/way_point_battle.h"

namespace Game {

engine::Event<Enemy*>& Enemy::Killed() {
  static engine::Event<Enemy*> killed;
  return killed;
}

void Enemy::Kill() {
  if (_isDead) return;
  _isDead = true;
  SetActive(false);
  Killed().Invoke(this);
}

void Enemy::Reflect(engine::reflect::TypeBuilder<Enemy>& t) { t.Base<BattleElement>().Method<&Enemy::Kill>("Kill"); }

void EnemyGroup::Reflect(engine::reflect::TypeBuilder<EnemyGroup>& t) { t.Base<BattleElementCollection>(); }

std::vector<Enemy*> EnemiesOf(const WayPointBattle& battle) {
  std::vector<Enemy*> out;
  if (BattleElementCollection* group = battle.enemies.Get())
    for (BattleElement* e : group->Members())
      if (auto* enemy = dynamic_cast<Enemy*>(e)) out.push_back(enemy);
  return out;
}

void RegisterEnemyTypes(engine::reflect::Registry& r) {
  using B = EnemyBehaviourType;
  engine::reflect::AddEnum<B>(r, "EnemyBehaviourType",
                              {{"CloseCombat", B::CloseCombat}, {"ThrowKnife", B::ThrowKnife}, {"Rifle", B::Rifle}});
  engine::reflect::Add<Enemy>(r, "Enemy");
  engine::reflect::Add<EnemyGroup>(r, "EnemyGroup");
}

}  // namespace Game
