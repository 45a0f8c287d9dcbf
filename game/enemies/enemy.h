#pragma once
// An enemy: a battle element with a damageable for its life, a navigation agent,
// a collider, a skin (looks, animation, ragdoll) and behaviours of which one is
// current. Dying deactivates it, stops its behaviour and raises Killed.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "game/damage/damageable.h"
#include "game/damage/effects/damage_effects.h"
#include "game/enemies/enemy_behaviour_type.h"
#include "game/waypoints/battle_element.h"

namespace engine {
class Animator;
class Asset;
class AnimatorController;
class Collider;
class Image;
class NavMeshAgent;
}  // namespace engine
namespace Data {
class FloatScriptableData;
class NodeScriptableData;
class Vector3ScriptableData;
}  // namespace Data

namespace Game {

class DamageType;
class DamageWeaknessModifier;
class EnemyAnimatorEvents;
class Ragdoll;
class Enemy;
class NodeVelocity;

// The look of an enemy: its animation controller and its ragdoll.
class EnemySkin : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  engine::Handle<Ragdoll> ragdoll;  // found on this node when unset

  // The one seam to the ragdoll: switches it on, then pushes every part. A skin
  // without one stops its animator and lies down.
  void EnableRagdoll(engine::Vec3 impulsePosition, engine::Vec3 impulse);
  bool IsInRagdoll() const { return _isInRagdoll; }
  void Awake() override;

  void SetAnimatorController(engine::AnimatorController* controller);
  void TriggerHit();
  // Side and forward walk parameters, each clamped to [0, 1].
  void SetWalkAnimationSpeed(float horizontal, float vertical);
  void ActivateRagdoll(engine::Vec3 impulsePosition, engine::Vec3 impulse) { EnableRagdoll(impulsePosition, impulse); }

  static void Reflect(engine::reflect::TypeBuilder<EnemySkin>& t);

 private:
  bool _isInRagdoll = false;
};

// Base of the enemy behaviours: on the skin or below it.
class EnemyBehaviour : public engine::Component {
 public:
  Data::NodeScriptableData* playerTransform = nullptr;
  Data::NodeScriptableData* playerLookAtTransform = nullptr;
  Data::Vector3ScriptableData* playerPosition = nullptr;
  Data::FloatScriptableData* playerEyesLevel = nullptr;
  // The skin's animator and the relay of its clips' moments.
  engine::Handle<engine::Animator> animator;
  engine::Handle<EnemyAnimatorEvents> animatorEvents;

  virtual EnemyBehaviourType Type() const = 0;
  // The nearest enemy on this node or above, found on first use.
  Game::Enemy* GetEnemy();
  bool IsCurrent() const { return _isCurrent; }
  // Stores it, then OnCurrent or OnNotCurrent (also when unchanged).
  void SetIsCurrent(bool current);
  bool IsPlaying() const { return Enabled(); }
  void Begin();
  void Stop();

  static void Reflect(engine::reflect::TypeBuilder<EnemyBehaviour>& t);

 protected:
  virtual void OnCurrent() = 0;
  virtual void OnNotCurrent() = 0;
  virtual void OnBegin() = 0;
  virtual void OnStop() = 0;

 private:
  engine::Handle<Game::Enemy> _enemy;
  bool _isCurrent = false;
};

class Enemy : public BattleElement, public IEnemyEffectTarget {
 public:
  engine::Handle<NodeVelocity> nodeVelocity;
  engine::Handle<engine::Node> reactionTime;        // the remaining-action-time gauge
  engine::Handle<engine::Image> reactionTimeGauge;  // its fill, 0 to 1
  engine::Handle<DamageWeaknessModifier> weakness;
  Data::Vector3ScriptableData* playerPosition = nullptr;
  float walkSpeed = 0.6f;
  EnemyBehaviourType startBehaviour = EnemyBehaviourType::CloseCombat;

  // Raised with every enemy of the engine being run that dies (the level counts kills on
  // it); each engine has its own.
  static engine::Event<Enemy*>& Killed();
  static engine::Event<Enemy*>& Killed(engine::Engine& engine);
  // Where an enemy finds the skin template that replaces its placed one for its start
  // behaviour (none: the placed skin stays). The game's parameters set it; the enemies
  // sit below them and only ask.
  using SkinOverrideSource = std::function<engine::Asset*(EnemyBehaviourType)>;
  static void SetSkinOverrideSource(SkinOverrideSource source);
  // Enemy objects in existence in the engine being run (or the given one), dead or alive.
  static int Count();
  static int Count(engine::Engine& engine);

  const DamageType* Weakness() const;
  bool IsInvincible() const;
  void SetIsInvincible(bool invincible);
  float WalkSpeed() const { return walkSpeed; }
  float StoppingDistance() const;
  void SetStoppingDistance(float distance);
  bool IsDead() const override;
  bool IsMoving() const { return _isMoving; }
  void SetIsMoving(bool moving);
  EnemySkin* Skin() const { return _skin.Get(); }
  Damageable* GetDamageable() const { return _damageable.Get(); }
  EnemyBehaviour* CurrentBehaviour() const { return _behaviour.Get(); }
  bool HasAgent() const;
  // Seconds a walking enemy may make no headway before it is brought on straight at its
  // destination (a crowd agent can wedge itself on a mesh edge and never arrive, and then
  // its battle could never end).
  static constexpr float kStallSeconds = 3.f;
  bool IsBeingBroughtOn() const { return _broughtOn; }

  // The battle element's rule, then the collider follows.
  void SetActive(bool active) override;
  bool IsArrivedToDestination(engine::Vec3 destination) const;
  void SetDestination(engine::Vec3 point) { _destination = point; }
  void FacePosition(engine::Vec3 position, float duration);
  void SetAnimatorController(engine::AnimatorController* controller);
  void ShowRemainingActionTime(bool show);
  void SetRemainingActionTime(float normalizedTime);
  // Deactivates it; pushes the skin into its ragdoll unless it is in it already.
  void ActivateRagdoll(engine::Vec3 position, engine::Vec3 impulse) override;
  void TriggerHit() override;
  engine::Node* EffectTargetNode() const override { return GetNode(); }
  // The first behaviour of the type on the skin becomes current (none: nothing changes).
  void SetBehaviour(EnemyBehaviourType type);
  void BeginBehaviour();
  void StopBehaviour();
  void SetCloseCombatBehaviour() { SetBehaviour(EnemyBehaviourType::CloseCombat); }
  void SetThrowKnifeBehaviour() { SetBehaviour(EnemyBehaviourType::ThrowKnife); }
  void SetRifleBehaviour() { SetBehaviour(EnemyBehaviourType::Rifle); }
  // Kills it through its damageable (or at once when it has none).
  void Kill();

  void OnWinEnter() override;
  void OnLoseEnter() override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(engine::reflect::TypeBuilder<Enemy>& t);

 private:
  void OnDamaged();
  void OnKilled();
  bool _isMoving = false;
  engine::Vec3 _destination{0};
  float _stoppingDistance = 0.f;
  engine::Handle<Damageable> _damageable;
  engine::Handle<engine::NavMeshAgent> _agent;
  engine::Handle<engine::Collider> _collider;
  engine::Handle<EnemyBehaviour> _behaviour;
  engine::Handle<EnemySkin> _skin;
  engine::Connection _damagedListener, _killedListener;
  bool _counted = false;
  bool _isDead = false;  // only for an enemy without a damageable
  void WatchHeadway(engine::NavMeshAgent& agent, float dt);
  float _bestDistance = 0.f;  // nearest it came to the destination since the last headway
  float _stalledFor = 0.f;
  bool _broughtOn = false;
};

// Lays the enemy into its ragdoll when it is killed (the impulse per weapon
// comes with the damage effects).
class EnemyRagdollOnKill : public engine::Component, public IDamageableEffect {
 public:
  void OnDamaged(IDamageable&) override {}
  void OnKilled(IDamageable& damageable) override;
  static void Reflect(engine::reflect::TypeBuilder<EnemyRagdollOnKill>& t);
};

// The enemies of one waypoint battle.
class EnemyGroup : public BattleElementGroup<Enemy> {
 public:
  // Begins the behaviour of every living member.
  void BeginBattle() override;
  // Stops every member's behaviour, dead or alive.
  void StopBattle() override;
  static void Reflect(engine::reflect::TypeBuilder<EnemyGroup>& t);
};

class WayPointBattle;
// The enemies of a battle's enemy group (empty without a group).
std::vector<Enemy*> EnemiesOf(const WayPointBattle& battle);

void RegisterEnemyTypes(engine::reflect::Registry& registry);

}  // namespace Game
