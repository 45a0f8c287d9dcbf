/*
 * Plays an effect's particle systems whenever its pool hands it out, and sends it back once its
 * wait is over. Awake gathers the systems, OnSpawned starts them and arms the wait, and Update
 * tests it each frame. When it ends, Return goes through the registry to the pool, which calls
 * OnReleased to stop and clear the particles. The spawner is the other end: it asks the registry
 * for an instance at its own node or at a given point.
 */
#include "game/foundation/pooling/particles.h"

#include "engine/reflect/builder.h"
#include "engine/render/particle_system.h"
#include "engine/scene/engine.h"

namespace Pooling {

void ParticlePlayer::Awake() {
  _particles.clear();
  for (engine::ParticleSystem* ps : GetNode()->GetComponentsInChildren<engine::ParticleSystem>(true))
    _particles.emplace_back(ps);
}

bool ParticlePlayer::IsPlaying() const {
  // A system destroyed since Awake leaves an empty handle and counts as stopped, so an effect with
  // no systems left is finished.
  for (const auto& h : _particles)
    if (auto* ps = static_cast<engine::ParticleSystem*>(h.Get()); ps && ps->IsAlive(false)) return true;
  return false;
}

void ParticlePlayer::OnSpawned() {
  Poolable<ParticlePlayer>::OnSpawned();
  for (const auto& h : _particles)
    if (auto* ps = static_cast<engine::ParticleSystem*>(h.Get())) ps->Play(false);
  // A new wait replaces any earlier one of this instance.
  _waiting = true;
  // With the default delay of 2, a spawn at time 10 is due at 12. Update reads this only when
  // releaseWhenStoppedPlaying is off.
  _releaseAt = GetEngine().GetTime().time + delayBeforeRelease;
}

void ParticlePlayer::OnReleased() {
  Poolable<ParticlePlayer>::OnReleased();
  for (const auto& h : _particles)
    if (auto* ps = static_cast<engine::ParticleSystem*>(h.Get()))
      ps->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
  _waiting = false;
}

void ParticlePlayer::Update() {
  if (!_waiting) return;
  const bool done = releaseWhenStoppedPlaying ? !IsPlaying() : GetEngine().GetTime().time >= _releaseAt;
  if (!done) return;
  // Cleared before Return, which does nothing for an instance without a pool: such an effect asks
  // once, not every frame.
  _waiting = false;
  Return();
}

void ParticlePlayer::Reflect(engine::reflect::TypeBuilder<ParticlePlayer>& t) {
  t.Base<PoolableComponent>()
      .Field<&ParticlePlayer::deactivateOnRelease>("deactivateOnRelease")
      .Field<&ParticlePlayer::onSpawned>("onSpawned")
      .Field<&ParticlePlayer::onReleased>("onReleased")
      .Field<&ParticlePlayer::releaseWhenStoppedPlaying>("releaseWhenStoppedPlaying")
      .Field<&ParticlePlayer::delayBeforeRelease>("delayBeforeRelease")
      .Range(0, 3600);
}

void ParticleSpawner::Spawn() { SpawnAt(GetNode()->Position()); }

void ParticleSpawner::SpawnAt(engine::Vec3 position) {
  if (!particleTemplate) return;
  // The instance becomes a child of the spawner's node until something gives it another parent.
  PoolRegistry::Spawn(*particleTemplate, position, engine::Quat(1, 0, 0, 0), GetNode());
}

void ParticleSpawner::Reflect(engine::reflect::TypeBuilder<ParticleSpawner>& t) {
  t.Base<engine::Component>()
      .Field<&ParticleSpawner::particleTemplate>("particleTemplate")
      .Method<&ParticleSpawner::Spawn>("Spawn")
      .Method<&ParticleSpawner::SpawnAt>("Spawn");
}

void RegisterParticleTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  Add<ParticlePlayer>(r, "ParticlePlayer");
  Add<ParticleSpawner>(r, "ParticleSpawner");
}

}  // namespace Pooling
