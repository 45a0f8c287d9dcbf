/*
 * The armed state lives in the collider's enabled flag, which the game-phase callbacks switch
 * through Arm and the trigger handler reads back.
 */
#include "game/damage/dead_zone.h"

#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "game/damage/damageable.h"

namespace Game {

void DeadZone::Awake() {
  GameListener::Awake();
  _collider = GetNode()->GetComponent<engine::Collider>();
  Arm(false);
}

bool DeadZone::IsArmed() const { return _collider && _collider->Enabled(); }

void DeadZone::Arm(bool armed) {
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(armed);
}

void DeadZone::OnTriggerEnter(engine::Collider& other) {
  if (!IsArmed()) return;
  // The collider that enters may sit on a child node, so the damageable is searched for upwards
  // through the parents.
  IDamageable* d = other.GetNode()->GetComponentInParent<IDamageable>(true);
  if (d && !d->IsDead()) d->Kill();
}

void DeadZone::Reflect(engine::reflect::TypeBuilder<DeadZone>& t) { t.Base<GameListener>(); }

}  // namespace Game
