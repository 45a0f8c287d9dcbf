/*
 * Forwards moves, jumps and turns to the first-person controller, and switches that controller and
 * the collider together as the game enters its menu or play phase. Awake stores this player as the
 * instance and hooks the damage trace, and OnLevelLoaded resets the health. The controller,
 * collider and damageable are resolved at use, and a missing one is skipped.
 */
#include "game/player/player.h"

#include "engine/physics/collider.h"
#include "engine/reflect/builder.h"
#include "game/damage/damageable.h"
#include "game/foundation/helpers/run_trace.h"
#include "game/player/fpv_controller.h"

#include <fmt/core.h>

namespace Game {

engine::Vec3 Player::Position() const { return GetNode()->Position(); }

void Player::EnableCollisions(bool enabled) {
  if (engine::Collider* c = col.Get()) c->SetEnabled(enabled);
}

void Player::Warp(engine::Node* point) {
  if (!point) return;
  if (FPVController* c = controller.Get()) c->Halt();
  GetNode()->SetPositionAndRotation(point->Position(), point->Rotation());
}

engine::Routine Player::JumpTo(engine::Node* destination, engine::Ease ease) {
  FPVController* c = controller.Get();
  // Without a controller the caller gets an empty routine and the player stays put.
  return c ? c->JumpTo(destination, ease) : engine::Routine{};
}

engine::Routine Player::MoveTo(engine::Node* destination, engine::Ease ease) {
  FPVController* c = controller.Get();
  return c ? c->MoveTo(destination, ease) : engine::Routine{};
}

engine::Routine Player::TurnTowards(engine::Quat rotation, engine::Ease ease) {
  FPVController* c = controller.Get();
  return c ? c->TurnTowards(rotation, ease) : engine::Routine{};
}

void Player::Awake() {
  GameListener::Awake();
  Utils::detail::Store<Player>(&GetEngine().Service<Utils::SingletonRegistry>(), this);
  // A lost level in the run's trace says what wore the player down.
  if (Damageable* d = GetComponent<Damageable>()) {
    engine::Handle<Damageable> hurt(d);
    // The callback holds a handle, not the raw pointer, and resolves it at each hit, so it does
    // nothing once the damageable is gone. The text is built only while tracing is on.
    _hurtTrace = d->onDamaged.Connect([hurt](const int32_t& amount) {
      Damageable* self = hurt.Get();
      if (!self || !RunTrace::IsOn(self->GetEngine())) return;
      RunTrace::Line(self->GetEngine(),
                     fmt::format("player hurt by {} ({} of {} life left)", amount, self->Life(), self->MaxLife()));
    });
  }
}

void Player::OnLevelLoaded() {
  if (Damageable* d = GetComponent<Damageable>())
    if (Health* h = d->health.Get()) h->Reset();
}

void Player::OnMenuEnter() {
  // Only the flag changes here; the controller acts on it in its own frame step, not inside this
  // call.
  if (FPVController* c = controller.Get()) c->active = false;
  EnableCollisions(false);
}

void Player::OnGameEnter() {
  if (FPVController* c = controller.Get()) c->active = true;
  EnableCollisions(true);
}

void Player::Reflect(engine::reflect::TypeBuilder<Player>& t) {
  t.Base<GameListener>()
      .Field<&Player::controller>("controller")
      .Field<&Player::col>("col")
      .Method<&Player::EnableCollisions>("EnableCollisions")
      .Method<&Player::Warp>("Warp");
}

}  // namespace Game
