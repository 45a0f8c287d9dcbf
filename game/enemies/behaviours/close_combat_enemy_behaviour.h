#pragma once
// The brute: it walks up, charges with the gauge filling and strikes. It reads its
// skin's controller state every frame.

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/enemies/enemy.h"

namespace Data {
template <class T>
class ScriptableEvent;
}

namespace Game {

class CloseCombatEnemyBehaviour : public EnemyBehaviour {
 public:
  engine::Handle<engine::Node> closeCombatWeapon;
  engine::AnimatorController* closeCombatController = nullptr;
  float chargeDuration = 2.f;
  // How near the brute stops before it charges when the game has no parameters; with
  // them, their close-combat distance counts (see StoppingDistance).
  float closeCombatDistance = 1.5f;
  // Raised by the strike: the scene wires it to the game manager's Lose.
  Data::ScriptableEvent<void>* onAttackHit = nullptr;

  EnemyBehaviourType Type() const override { return EnemyBehaviourType::CloseCombat; }
  // Where the behaviour asks for the game's own value, given its field's; the flow sets it.
  using DistanceSource = float (*)(float own);
  static void SetDistanceSource(DistanceSource source);
  float StoppingDistance() const;

  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<CloseCombatEnemyBehaviour>& t);

 protected:
  void OnCurrent() override;
  void OnNotCurrent() override;
  void OnBegin() override;
  void OnStop() override;

 private:
  void OnAttackHit();
  engine::Vec3 PlayerPosition() const;
  float _chargeDuration = 0.f;
  engine::Connection _attackListener;
  bool _warnedNoAgent = false;
};

}  // namespace Game
