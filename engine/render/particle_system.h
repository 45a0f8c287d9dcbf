#pragma once
// CPU particle systems drawn as camera-facing billboards. A system emits by rate
// and by timed bursts for `duration` seconds (again and again when looping);
// particles live `startLifetime` seconds, move at `startSpeed` out of the
// emission shape, fall with gravity and blend their size and colour from start
// to end over their life. Time is game time, so a paused game freezes them.
//
// Stopping: Stop(StopEmitting) lets the live particles die out; Stop(StopEmittingAndClear)
// removes them at once. When a system that was playing has nothing left alive it
// is stopped: onStopped is raised and the stop action runs (Callback tells every
// IParticleSystemStoppedHandler on the node).

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/reflect/event.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem;

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int32_t count = 10;
  static void Reflect(reflect::TypeBuilder<ParticleBurst>& t);
};

enum class ParticleStopAction : uint8_t { None, Disable, Destroy, Callback };
enum class ParticleStopBehavior : uint8_t { StopEmittingAndClear, StopEmitting };
enum class ParticleShape : uint8_t { Sphere, Hemisphere, Cone, Point };  // cones and points emit along +Z
enum class ParticleSpace : uint8_t { Local, World };
enum class ParticleLook : uint8_t { Circle, Square };

// Implemented by components that want to hear when a system on their node stops.
class IParticleSystemStoppedHandler {
 public:
  virtual ~IParticleSystemStoppedHandler() = default;
  virtual void OnParticleSystemStopped(ParticleSystem& system) = 0;
};

class ParticleSystem : public Renderer {
 public:
  // What content may ask of one system (the loader refuses more): a phone draws a
  // few thousand particles a frame, not millions.
  static constexpr int32_t kMaxParticles = 100000;
  static constexpr float kMaxEmissionRate = 100000;  // per second

  float duration = 1;
  bool looping = true;
  bool playOnAwake = true;
  Vec2 startLifetime{1, 1};  // random between x and y
  Vec2 startSpeed{5, 5};
  Vec2 startSize{0.2f, 0.2f};
  float endSizeScale = 1;  // size at the end of life, times the start size
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  float gravityModifier = 0;  // times 9.81 downwards
  float emissionRate = 10;    // particles per second
  std::vector<ParticleBurst> bursts;
  int32_t maxParticles = 1000;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.5f;
  float shapeAngle = 25;  // cone half-angle, degrees
  ParticleSpace simulationSpace = ParticleSpace::Local;
  ParticleLook look = ParticleLook::Circle;
  ParticleStopAction stopAction = ParticleStopAction::None;
  int32_t randomSeed = 0;  // 0: a seed of its own, in creation order
  Event<> onStopped;

  struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
  };

  void Play() { Play(true); }
  void Play(bool withChildren);
  void Stop() { Stop(true, ParticleStopBehavior::StopEmitting); }
  void Stop(bool withChildren, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void StopAndClear() { Stop(true, ParticleStopBehavior::StopEmittingAndClear); }
  void Clear() { Clear(true); }
  void Clear(bool withChildren);
  // Emits now, whether playing or not.
  void Emit(int count);
  // Advances the system by `dt` game seconds (Update does it every frame).
  void Simulate(float dt);

  // Playing: started and not stopped; it stays playing while a finished
  // non-looping cycle's particles die out.
  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsEmitting() const { return state_ == State::Playing && emitting_; }
  bool IsStopped() const { return state_ == State::Stopped; }
  bool IsAlive() const { return IsAlive(true); }
  // Emitting or with live particles, this system or (with children) any below it.
  bool IsAlive(bool withChildren) const;
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Seconds into the current cycle.
  float Time() const { return cycleTime_; }
  // Position of a particle in world space.
  Vec3 WorldPosition(const Particle& p) const;
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  Bounds GetBounds() const override;
  void Awake() override;
  // The most particles alive at once that the settings allow (bursts, rate, lifetime).
  int32_t PeakAlive() const;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Reflect(reflect::TypeBuilder<ParticleSystem>& t);

 private:
  enum class State : uint8_t { Stopped, Playing, Stopping };
  void PlayOne();
  void StopOne(ParticleStopBehavior behavior);
  void EmitOne();
  void NotifyStopped();

  State state_ = State::Stopped;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float rateAccumulator_ = 0;
  bool cycleStartPending_ = false;
  bool seeded_ = false;
  Random random_;
  std::vector<Particle> particles_;
};

}  // namespace engine
