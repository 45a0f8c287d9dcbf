/*
 * Runs an enemy from its creation to its death. Awake finds the parts on its node, settles which
 * skin it wears, picks the start behaviour and leaves the enemy inactive; a later BeginBehaviour,
 * sent by its group when the battle begins, sets it going. The current behaviour writes the
 * destination and stopping distance, and Update hands the destination to the navigation agent and
 * steps in when the walk stalls. Death ends in OnKilled, which stops the behaviour and raises the
 * kill event shared by the enemies of one engine.
 */
#include "game/enemies/enemy.h"
#include "game/enemies/obstacle.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "engine/reflect/copy.h"
#include "engine/scene/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/damage/damage_modifiers.h"
#include "game/enemies/enemy_behaviour_type.h"
#include "game/enemies/behaviours/enemy_behaviour_types.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/ragdoll/animation_events.h"
#include "game/foundation/ragdoll/ragdoll.h"
#include "game/player/node_velocity.h"
#include "game/waypoints/way_point_battle.h"

namespace Game {

namespace {
// The enemies of one engine: how many exist and the kill event they raise.
struct EnemyCensus : engine::EngineService {
  int count = 0;
  engine::Event<Enemy*> killed;
};

// While the engine shuts down, a census that already exists is still used, so late OnDestroy calls
// count down correctly, but no new one is created.
EnemyCensus& CensusOf(engine::Engine* e) {
  if (e && (!e->IsShuttingDown() || e->GetService<EnemyCensus>())) return e->Service<EnemyCensus>();
  static EnemyCensus none;  // no engine runs: an enemy outside one counts nowhere that lasts
  return none;
}
// One source for the whole process, built on first use. Awake reads it, so a change reaches only
// enemies that wake afterwards.
Enemy::SkinOverrideSource& SkinOverride() {
  static Enemy::SkinOverrideSource source;
  return source;
}
}  // namespace

void Enemy::SetSkinOverrideSource(SkinOverrideSource source) { SkinOverride() = std::move(source); }

// --- EnemySkin ---

void EnemySkin::Awake() {
  // Parts already assigned are kept; only an empty one is looked up on this node.
  if (!ragdoll) ragdoll = GetComponent<Ragdoll>();
  if (!animator) animator = GetComponent<engine::Animator>();
}

void EnemySkin::EnableRagdoll(engine::Vec3 impulsePosition, engine::Vec3 impulse) {
  _isInRagdoll = true;
  if (Ragdoll* r = ragdoll.Get()) {
    r->SetIsEnabled(true);
    r->AddImpulse(impulsePosition, impulse);
    return;
  }
  // With no ragdoll the skin is laid down by a quarter turn instead. The turn adds to the present
  // rotation, so a second call would bring it to 180 degrees; Enemy::ActivateRagdoll asks
  // IsInRagdoll first.
  if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
  GetNode()->SetLocalRotation(GetNode()->LocalRotation() * engine::EulerDegrees({-90, 0, 0}));
}

void EnemySkin::SetAnimatorController(engine::AnimatorController* controller) {
  if (engine::Animator* a = animator.Get()) a->controller = controller;
}

void EnemySkin::TriggerHit() {
  if (engine::Animator* a = animator.Get()) a->SetTrigger("Hit");
}

// Takes shares of the walking speed, not units per second, and holds them between 0 and 1: a share
// of 1.4 is passed on as 1.
void EnemySkin::SetWalkAnimationSpeed(float horizontal, float vertical) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  a->SetFloat("ForwardSpeed", std::clamp(vertical, 0.f, 1.f));
  a->SetFloat("SideSpeed", std::clamp(horizontal, 0.f, 1.f));
}

void EnemySkin::Reflect(engine::reflect::TypeBuilder<EnemySkin>& t) {
  t.Base<engine::Component>().Field<&EnemySkin::animator>("animator").Field<&EnemySkin::ragdoll>("ragdoll");
}

// --- EnemyBehaviour ---

Enemy* EnemyBehaviour::GetEnemy() {
  // Looked up on first need and kept. When no enemy is found the result is null and the next call
  // searches again, so callers must check it.
  if (!_enemy) _enemy = GetNode()->GetComponentInParent<Enemy>(true);
  return _enemy.Get();
}

// Being current only prepares a behaviour, such as its weapon and controller; it does not play
// until Begin enables it.
void EnemyBehaviour::SetIsCurrent(bool current) {
  _isCurrent = current;
  if (current) OnCurrent();
  else OnNotCurrent();
}

void EnemyBehaviour::Begin() {
  SetEnabled(true);
  OnBegin();
}

// The hook runs even if the behaviour never began or has already stopped, as after a kill followed
// by a win. An OnStop must therefore bear being repeated.
void EnemyBehaviour::Stop() {
  SetEnabled(false);
  OnStop();
}

void EnemyBehaviour::Reflect(engine::reflect::TypeBuilder<EnemyBehaviour>& t) {
  t.Base<engine::Component>()
      .Field<&EnemyBehaviour::playerTransform>("playerTransform")
      .Reads()
      .Field<&EnemyBehaviour::playerLookAtTransform>("playerLookAtTransform")
      .Reads()
      .Field<&EnemyBehaviour::playerPosition>("playerPosition")
      .Reads()
      .Field<&EnemyBehaviour::playerEyesLevel>("playerEyesLevel")
      .Reads()
      .Field<&EnemyBehaviour::animator>("animator")
      .Field<&EnemyBehaviour::animatorEvents>("animatorEvents");
}

// --- Enemy ---

engine::Event<Enemy*>& Enemy::Killed() { return CensusOf(engine::Engine::Current()).killed; }
// OnKilled raises the event of the enemy's own engine, so a listener that joined through the
// current engine hears it only if the two are the same.
engine::Event<Enemy*>& Enemy::Killed(engine::Engine& engine) { return CensusOf(&engine).killed; }

int Enemy::Count() { return CensusOf(engine::Engine::Current()).count; }
int Enemy::Count(engine::Engine& engine) { return CensusOf(&engine).count; }

const DamageType* Enemy::Weakness() const { return weakness ? weakness->Weakness() : nullptr; }
bool Enemy::IsInvincible() const { return _damageable && _damageable->IsInvincible(); }
void Enemy::SetIsInvincible(bool invincible) {
  if (_damageable) _damageable->SetIsInvincible(invincible);
}
// Kept here too, so an enemy without an agent still knows when the player is near.
float Enemy::StoppingDistance() const { return _agent ? _agent->stoppingDistance : _stoppingDistance; }
// Written to both places because StoppingDistance reads the agent's value whenever there is an
// agent.
void Enemy::SetStoppingDistance(float distance) {
  _stoppingDistance = distance;
  if (_agent) _agent->stoppingDistance = distance;
}
bool Enemy::HasAgent() const { return _agent.Get() != nullptr; }
// The enemy's own flag counts only without a Damageable; Kill sets it in that case.
bool Enemy::IsDead() const { return _damageable ? _damageable->IsDead() : _isDead; }

// The agent is enabled only while moving, and both Update and WatchHeadway check that before they
// steer it.
void Enemy::SetIsMoving(bool moving) {
  _isMoving = moving;
  if (_agent) _agent->SetEnabled(moving);
}

void Enemy::Awake() {
  GameListener::Awake();
  // The flag pairs this increment with one decrement in OnDestroy, so an enemy that never woke
  // does not lower the count.
  ++CensusOf(&GetEngine()).count;
  _counted = true;
  engine::Node* n = GetNode();
  _damageable = n->GetComponent<Damageable>();
  _agent = n->GetComponent<engine::NavMeshAgent>();
  _collider = n->GetComponent<engine::Collider>();
  // An idle enemy's agent walks nowhere: the destination starts where it stands, not at the origin.
  _destination = n->Position();
  // What the enemy needs on its own node, named so a template's author can find it.
  if (!_damageable) engine::log::Error("Enemy '{}': no Damageable on its node; it cannot be hurt", n->Name());
  if (!_agent) engine::log::Error("Enemy '{}': no NavMeshAgent on its node; it cannot walk", n->Name());
  if (_damageable) {
    Enemy* self = this;
    _damagedListener = _damageable->onDamaged.Connect([self](const int32_t&) { self->OnDamaged(); });
    _killedListener = _damageable->onKilled.Connect([self] { self->OnKilled(); });
  }

  EnemySkin* existing = n->GetComponentInChildren<EnemySkin>(true);
  engine::Asset* skinAsset = nullptr;
  if (const auto& source = SkinOverride()) skinAsset = source(startBehaviour);
  // An asset that is no template, or a template without a root, leaves the placed skin in use
  // through the else branch below.
  auto* skinTemplate = dynamic_cast<engine::Template*>(skinAsset);
  if (skinTemplate && skinTemplate->Root()) {
    // Behaviours of the placed skin go with it; the ones of a type the new skin lacks are
    // copied onto the enemy first, so a level's theme never takes a behaviour away.
    std::vector<EnemyBehaviour*> placed;
    // Gathered before the old skin is destroyed further down, since the copies are made from these
    // objects.
    if (existing) placed = existing->GetNode()->GetComponentsInChildren<EnemyBehaviour>(true);
    std::vector<EnemyBehaviour*> kept;
    for (EnemyBehaviour* b : placed) {
      const auto& registry = engine::reflect::Registry::Get();
      const engine::reflect::TypeInfo* type = registry.TypeOf(*b);
      auto made = type && type->createObject ? type->createObject() : nullptr;
      auto* copy = dynamic_cast<EnemyBehaviour*>(made.get());
      // A failed copy is simply dropped: made still owns the object and frees it at the end of the
      // pass.
      if (!copy || !engine::reflect::CopyObjectFields(*copy, *b)) continue;
      // Ownership leaves made here and is taken up again by the pointer given to Attach. The copy
      // is disabled in between, so it joins the node idle and waits for Begin.
      made.release();
      copy->SetEnabled(false);
      n->Attach(std::unique_ptr<engine::Component>(copy));
      kept.push_back(copy);
    }
    if (existing) GetEngine().Destroy(existing->GetNode());
    engine::InstantiateDef def;
    def.parent = n;
    engine::Node* copy = engine::Instantiate(*skinTemplate, def);
    if (copy) {
      // The new skin stands exactly where the enemy does, with no offset or turn of its own (1, 0,
      // 0, 0 is the identity rotation).
      copy->SetLocalPosition({0, 0, 0});
      copy->SetLocalRotation(engine::Quat(1, 0, 0, 0));
      _skin = copy->GetComponentInChildren<EnemySkin>(true);
      // The characters' skins are looks only: the enemy's seam joins them on their root.
      if (!_skin) _skin = copy->AddComponent<EnemySkin>();
    }
    std::vector<EnemyBehaviour*> own =
        copy ? copy->GetComponentsInChildren<EnemyBehaviour>(true) : std::vector<EnemyBehaviour*>{};
    for (EnemyBehaviour* b : kept) {
      // Behaviours are matched by Type, and the new skin's own wins. If the placed skin had Rifle
      // and ThrowKnife and the new one brings only Rifle, the Rifle copy is destroyed and the
      // ThrowKnife copy stays.
      const bool covered =
          std::any_of(own.begin(), own.end(), [b](EnemyBehaviour* o) { return o->Type() == b->Type(); });
      if (covered) {
        GetEngine().Destroy(b);
        continue;
      }
      // What it drove in the old skin, it drives in the new one.
      if (EnemySkin* skin = _skin.Get()) {
        // The copied handles still refer to the old skin, so without this the behaviour would read
        // states and await events from parts that are gone.
        b->animator = skin->animator;
        b->animatorEvents = skin->GetNode()->GetComponentInChildren<EnemyAnimatorEvents>(true);
      }
    }
  } else {
    _skin = existing;
  }
  // Has to follow the skin work, because SetBehaviour searches the final skin and does nothing
  // without one.
  SetBehaviour(startBehaviour);
  SetActive(false);
}

void Enemy::OnDestroy() {
  GameListener::OnDestroy();
  if (_counted) --CensusOf(&GetEngine()).count;
  _counted = false;
}

void Enemy::Update() {
  if (EnemySkin* skin = _skin.Get()) {
    engine::Vec3 v = nodeVelocity ? nodeVelocity->localVelocity : engine::Vec3(0);
    // A walking speed of zero would divide by zero, so the animation speeds are then left as they
    // were. At a walkSpeed of 3, a forward velocity of 1.5 gives 0.5.
    if (walkSpeed != 0.f) skin->SetWalkAnimationSpeed(v.x / walkSpeed, v.z / walkSpeed);
  }
  if (engine::NavMeshAgent* agent = _agent.Get()) {
    if (agent->Enabled()) agent->SetDestination(_destination);
    if (_isMoving) agent->speed = walkSpeed;
    WatchHeadway(*agent, GetEngine().GetTime().deltaTime);
  }
}

// Watches whether a walking enemy gets nearer to its destination. After kStallSeconds without
// progress it moves the enemy itself, in a straight line, until it arrives, dies or stops walking.
void Enemy::WatchHeadway(engine::NavMeshAgent& agent, float dt) {
  constexpr float kHeadway = 0.1f;  // units nearer that count as progress
  engine::Vec3 to = _destination - GetNode()->Position();
  // Only the distance along the ground is measured, and the steps below keep the enemy's height.
  to.y = 0;
  const float distance = glm::length(to);
  // Nothing to watch when it is not walking or has arrived. The reset makes the next walk start
  // with a fresh timer and its present distance as the best.
  if (!_isMoving || !agent.Enabled() || IsDead() || distance <= StoppingDistance()) {
    _stalledFor = 0;
    _bestDistance = distance;
    _broughtOn = false;
    return;
  }
  if (!_broughtOn) {
    // Measured against the best distance so far, not the last frame's, so small gains add up. With
    // a best of 5, reaching 4.95 lets the timer run on, while 4.85 becomes the new best and clears
    // it.
    if (distance < _bestDistance - kHeadway) {
      _bestDistance = distance;
      _stalledFor = 0;
      return;
    }
    _stalledFor += dt;
    if (_stalledFor < kStallSeconds) return;
    engine::log::Info("Enemy '{}': no headway for {} s; brought on straight", GetNode()->Name(), kStallSeconds);
    _broughtOn = true;  // until it arrives or stops walking
  }
  // Straight on at its walking pace, past whatever holds the agent; the agent goes with it.
  const float step = std::min(distance - StoppingDistance(), std::max(walkSpeed, 0.1f) * dt);
  // The step never goes past the stopping distance. At distance 2, stopping at 1.5 with speed 3
  // and a frame of 0.1 s, it is 0.3; from 1.7 only 0.2 remains. The floor of 0.1 on the speed
  // keeps even an enemy with walkSpeed 0 coming.
  engine::Vec3 next = GetNode()->Position() + to / distance * step;
  // If the agent refuses the spot, the node is moved directly so that the enemy still advances.
  if (!agent.Warp(next)) GetNode()->SetPosition(next);
  agent.SetDestination(_destination);
}

// The collider follows the active state, so an enemy that is inactive or dead cannot be touched
// through it.
void Enemy::SetActive(bool active) {
  BattleElement::SetActive(active);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(active);
}

// Height counts here: with a stopping distance of 2, a point 1.2 away on the ground and 1.6 up is
// just within reach.
bool Enemy::IsArrivedToDestination(engine::Vec3 destination) const {
  engine::Vec3 d = GetNode()->Position() - destination;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= StoppingDistance();
}

void Enemy::FacePosition(engine::Vec3 position, float duration) {
  engine::Vec3 d = position - GetNode()->Position();
  float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A target at the enemy's own position gives no direction, and dividing by its length would
  // fail.
  if (len <= 0) return;
  engine::Tweens(GetEngine()).RotateTo(GetNode(), engine::LookRotation(d / len, engine::kUp), duration);
}

void Enemy::SetAnimatorController(engine::AnimatorController* controller) {
  if (EnemySkin* s = _skin.Get()) s->SetAnimatorController(controller);
}

void Enemy::ShowRemainingActionTime(bool show) {
  if (engine::Node* n = reactionTime.Get()) n->SetActive(show);
}

void Enemy::SetRemainingActionTime(float normalizedTime) {
  if (engine::Image* i = reactionTimeGauge.Get()) i->SetFillAmount(normalizedTime);
}

void Enemy::ActivateRagdoll(engine::Vec3 position, engine::Vec3 impulse) {
  SetActive(false);
  EnemySkin* s = _skin.Get();
  // A body already in ragdoll is left alone, so a second call adds no further impulse.
  if (s && !s->IsInRagdoll()) s->ActivateRagdoll(position, impulse);
}

void Enemy::TriggerHit() {
  if (EnemySkin* s = _skin.Get()) s->TriggerHit();
}

// Makes the first behaviour of the given type current without starting it; BeginBehaviour does
// that.
void Enemy::SetBehaviour(EnemyBehaviourType type) {
  EnemySkin* skin = _skin.Get();
  if (!skin) return;
  // The skin's behaviours first, then those on the enemy's own node (kept from a swapped skin).
  std::vector<EnemyBehaviour*> all = skin->GetNode()->GetComponentsInChildren<EnemyBehaviour>(true);
  for (auto& c : GetNode()->Components())
    if (auto* b = dynamic_cast<EnemyBehaviour*>(c.get()); b && b->IsAlive()) all.push_back(b);
  EnemyBehaviour* picked = nullptr;
  for (EnemyBehaviour* b : all)
    if (b->Type() == type) {
      // The first match wins, so a behaviour of the skin goes before one kept on the enemy's node.
      picked = b;
      break;
    }
  // With no behaviour of that type, the current one carries on untouched.
  if (!picked) return;
  // All are put away, the picked one included, before the picked one is made current. The other
  // way round, a later OnNotCurrent could hide a weapon or reset something that the picked one had
  // just set up.
  for (EnemyBehaviour* b : all) {
    if (b->IsPlaying()) b->Stop();
    b->SetIsCurrent(false);
  }
  _behaviour = picked;
  picked->SetIsCurrent(true);
}

void Enemy::BeginBehaviour() {
  if (EnemyBehaviour* b = _behaviour.Get()) b->Begin();
}

void Enemy::StopBehaviour() {
  if (EnemyBehaviour* b = _behaviour.Get()) b->Stop();
}

void Enemy::Kill() {
  if (IsDead()) return;
  // With a Damageable, OnKilled is reached through its onKilled event, connected in Awake, and not
  // from here.
  if (Damageable* d = _damageable.Get()) {
    d->Kill();
    return;
  }
  // Set before OnKilled, so listeners already find the enemy dead and a second Kill returns at
  // once.
  _isDead = true;
  OnKilled();
}

void Enemy::OnDamaged() {
  if (IsDead()) SetActive(false);
}

// Listeners are told last, when the enemy is already inactive and its behaviour stopped. The
// rifle's OnStop also asks IsDead, to let go of the left hand.
void Enemy::OnKilled() {
  SetActive(false);
  StopBehaviour();
  Killed(GetEngine()).Invoke(this);
}

void Enemy::OnWinEnter() {
  BattleElement::OnWinEnter();
  StopBehaviour();
}

void Enemy::OnLoseEnter() {
  BattleElement::OnLoseEnter();
  StopBehaviour();
}

void Enemy::Reflect(engine::reflect::TypeBuilder<Enemy>& t) {
  t.Base<BattleElement>()
      .Field<&Enemy::nodeVelocity>("nodeVelocity")
      .Field<&Enemy::reactionTime>("reactionTime")
      .Field<&Enemy::reactionTimeGauge>("reactionTimeGauge")
      .Field<&Enemy::weakness>("weakness")
      .Field<&Enemy::playerPosition>("playerPosition")
      .Reads()
      .Field<&Enemy::walkSpeed>("walkSpeed")
      .Range(0, 100)
      .Field<&Enemy::startBehaviour>("startBehaviour")
      .Method<&Enemy::Kill>("Kill")
      .Method<&Enemy::SetCloseCombatBehaviour>("SetCloseCombatBehaviour")
      .Method<&Enemy::SetThrowKnifeBehaviour>("SetThrowKnifeBehaviour")
      .Method<&Enemy::SetRifleBehaviour>("SetRifleBehaviour")
      .Method<&Enemy::ShowRemainingActionTime>("ShowRemainingActionTime")
      .Method<&Enemy::SetRemainingActionTime>("SetRemainingActionTime");
}

// The body falls from the point of the last damage with no impulse, so nothing throws it. Without
// an enemy above this node nothing happens.
void EnemyRagdollOnKill::OnKilled(IDamageable& damageable) {
  if (Enemy* e = GetNode()->GetComponentInParent<Enemy>(true))
    e->ActivateRagdoll(damageable.LastDamageData().Position(), engine::Vec3(0));
}

void EnemyRagdollOnKill::Reflect(engine::reflect::TypeBuilder<EnemyRagdollOnKill>& t) { t.Base<engine::Component>(); }

void EnemyGroup::BeginBattle() {
  BattleElement::BeginBattle();
  for (const auto& h : Elements())
    if (Enemy* e = h.Get(); e && !e->IsDead()) e->BeginBehaviour();
}

// Dead enemies are not skipped here as they are in BeginBattle, since stopping again does no harm.
void EnemyGroup::StopBattle() {
  BattleElement::StopBattle();
  for (const auto& h : Elements())
    if (Enemy* e = h.Get()) e->StopBehaviour();
}

void EnemyGroup::Reflect(engine::reflect::TypeBuilder<EnemyGroup>& t) { t.Base<BattleElementCollection>(); }

// Elements of other kinds are left out, and a battle without an enemy group gives an empty list.
std::vector<Enemy*> EnemiesOf(const WayPointBattle& battle) {
  std::vector<Enemy*> out;
  if (BattleElementCollection* group = battle.enemies.Get())
    for (BattleElement* e : group->Members())
      if (auto* enemy = dynamic_cast<Enemy*>(e)) out.push_back(enemy);
  return out;
}

void RegisterEnemyTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  using B = EnemyBehaviourType;
  // The enum goes in ahead of Enemy, whose startBehaviour field has this type, and the shared base
  // EnemyBehaviour ahead of the concrete behaviours.
  engine::reflect::AddEnum<B>(r, "EnemyBehaviourType",
                              {{"CloseCombat", B::CloseCombat}, {"ThrowKnife", B::ThrowKnife}, {"Rifle", B::Rifle}});
  Add<EnemySkin>(r, "EnemySkin");
  Add<EnemyBehaviour>(r, "EnemyBehaviour");
  Add<Enemy>(r, "Enemy");
  Add<EnemyRagdollOnKill>(r, "EnemyRagdollOnKill");
  Add<EnemyGroup>(r, "EnemyGroup");
  RegisterEnemyBehaviourTypes(r);
  RegisterObstacleTypes(r);
}

}  // namespace Game
