#include "game/enemies/enemy.h"

#include "engine/reflect/builder.h"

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

void EnemyGroup::Reflect(engine::reflect::TypeBuilder<EnemyGroup>& t) { t.Base<BattleElement>(); }

void RegisterEnemyTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<Enemy>(r, "Enemy");
  engine::reflect::Add<EnemyGroup>(r, "EnemyGroup");
}

}  // namespace Game
