#pragma once
// Pooled particle effects: the player that sends an effect back to its pool once it has
// stopped (or after a delay), and the spawner that plays one at a point.

#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/pooling/pooling.h"

namespace engine {
class Template;
}  // namespace engine

namespace Pooling {

// A pooled particle effect that goes back when it has stopped playing, or after a delay.
class ParticlePlayer : public Poolable<ParticlePlayer> {
 public:
  bool releaseWhenStoppedPlaying = true;
  float delayBeforeRelease = 2.f;

  void Awake() override;
  void OnSpawned() override;
  void OnReleased() override;
  // The wait for the return, tested once a frame (no routine: a shot allocates nothing).
  void Update() override;
  bool IsPlaying() const;
  static void Reflect(engine::reflect::TypeBuilder<ParticlePlayer>& t);

 private:
  std::vector<engine::Handle<engine::Component>> _particles;  // the effect's systems, found once
  bool _waiting = false;
  float _releaseAt = 0.f;
};

// Plays a pooled particle template at a point.
class ParticleSpawner : public engine::Component {
 public:
  engine::Template* particleTemplate = nullptr;
  void Spawn();
  void SpawnAt(engine::Vec3 position);
  static void Reflect(engine::reflect::TypeBuilder<ParticleSpawner>& t);
};

// After RegisterPoolingTypes, whose bases they derive from.
void RegisterParticleTypes(engine::reflect::Registry& registry);

}  // namespace Pooling
