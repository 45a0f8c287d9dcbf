/*
 * Runs particles on the CPU: Play and Stop only change state and flags, and Simulate, called from
 * Update, does the work. Each step ages, moves and removes particles, then emits for the time that
 * passed, then checks whether the system has run out and reports it. Births by rate, by burst and
 * by hand all pass through Emit, which holds the maxParticles limit. Positions are kept in the
 * simulation space and turned into world space when asked for. The system is registered with the
 * render system only between OnEnable and OnDisable.
 */
#include "engine/render/particle_system.h"
#include "engine/reflect/builder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/render_system.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
uint64_t g_seedCounter = 0x9e3779b97f4a7c15ULL;

Color MixColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSystem::Awake() {
  // PlayOne and Emit call this themselves when they come first, so the flag keeps a later call
  // from restarting the random sequence.
  if (!seeded_) {
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295. Zero takes the next value of the shared counter, so such systems differ from one
    // another.
    random_.Seed(randomSeed != 0 ? uint64_t(uint32_t(randomSeed)) : (g_seedCounter += 0x9e3779b97f4a7c15ULL));
    seeded_ = true;
  }
  // Room for as many as can live at once, taken when the system is made (pooled sparks
  // are made at load), so emitting never grows the buffer mid-battle.
  if (particles_.capacity() == 0) particles_.reserve(static_cast<size_t>(PeakAlive()));
}

int32_t ParticleSystem::PeakAlive() const {
  const float life = std::max(startLifetime.x, startLifetime.y);
  double burst = 0;
  for (const ParticleBurst& b : bursts) burst += std::max(0, b.count);
  // Bursts of cycles still alive overlap when the cycle is shorter than a life.
  if (looping && duration > 0) burst *= std::ceil(life / duration) + 1;
  // With the default rate, life and cycle and one burst of 10, the burst counts twice (ceil(1 / 1)
  // + 1), so the peak is 20 + 10 + 1 = 31.
  const double peak = burst + std::ceil(std::max(0.f, emissionRate) * life) + 1;
  // Clamped as a double, before the cast, so huge settings can't overflow the integer. The result
  // is at least 1, even when maxParticles is 0.
  return static_cast<int32_t>(std::clamp(peak, 1.0, double(std::max(1, maxParticles))));
}

void ParticleSystem::OnEnable() {
  GetRenderSystem(GetEngine()).Add(this);
  // A system disabled in mid-run goes on where it was. PlayOne leaves the children alone, since
  // each one follows its own playOnAwake.
  if (playOnAwake && state_ == State::Stopped) PlayOne();
}

void ParticleSystem::OnDisable() { GetRenderSystem(GetEngine()).Remove(this); }

void ParticleSystem::Update() { Simulate(GetEngine().GetTime().deltaTime); }

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren || !GetNode()) {
    PlayOne();
    return;
  }
  for (ParticleSystem* p : GetNode()->GetComponentsInChildren<ParticleSystem>()) p->PlayOne();
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  if (!withChildren || !GetNode()) {
    StopOne(behavior);
    return;
  }
  for (ParticleSystem* p : GetNode()->GetComponentsInChildren<ParticleSystem>(true)) p->StopOne(behavior);
}

void ParticleSystem::Clear(bool withChildren) {
  if (!withChildren || !GetNode()) {
    particles_.clear();
    return;
  }
  for (ParticleSystem* p : GetNode()->GetComponentsInChildren<ParticleSystem>(true)) p->particles_.clear();
}

void ParticleSystem::PlayOne() {
  if (!seeded_) Awake();
  // Playing again has no effect until the run is over, and that includes the time when a finished
  // cycle's particles die out. From Stopping it does start a new cycle, with the old particles
  // still alive.
  if (state_ == State::Playing) return;
  state_ = State::Playing;
  emitting_ = true;
  cycleTime_ = 0;
  rateAccumulator_ = 0;
  cycleStartPending_ = true;
}

// Only a playing system goes to Stopping, so stopping one that is already stopped raises no event,
// though it can still clear particles made by Emit.
void ParticleSystem::StopOne(ParticleStopBehavior behavior) {
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
  // The stop is reported by the next simulation step, once nothing is left alive.
  if (state_ == State::Playing) state_ = State::Stopping;
  emitting_ = false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto alive = [](const ParticleSystem* p) { return !p->particles_.empty() || p->IsEmitting(); };
  if (!withChildren || !GetNode()) return alive(this);
  for (ParticleSystem* p : GetNode()->GetComponentsInChildren<ParticleSystem>(true))
    if (alive(p)) return true;
  return false;
}

void ParticleSystem::Emit(int count) {
  if (!seeded_) Awake();
  // Births over the limit are dropped, not kept for later; a negative count does nothing.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Vec3 dir{0, 0, 1}, pos{0};
  switch (shape) {
    case ParticleShape::Sphere:
      dir = random_.OnUnitSphere();
      pos = dir * shapeRadius * random_.Value();
      break;
    case ParticleShape::Hemisphere:
      dir = random_.OnUnitSphere();
      // Folds the lower half of the sphere up, so every direction leaves towards +Z.
      dir.z = std::fabs(dir.z);
      pos = dir * shapeRadius * random_.Value();
      break;
    case ParticleShape::Cone: {
      Vec2 disc = random_.InsideUnitCircle();
      // The clamp keeps the tangent finite, as it grows without bound towards 90 degrees. One disc
      // point sets both place and direction: at the centre a particle goes straight along +Z, at
      // the rim with 25 degrees it leans out by tan 25 = 0.47 per unit forward, which is the
      // cone's full angle.
      float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
      pos = Vec3(disc * shapeRadius, 0);
      dir = glm::normalize(Vec3(disc * spread, 1));
      break;
    }
    case ParticleShape::Point: break;
  }
  Particle p;
  // A lifetime above zero is needed by ColorAt and SizeAt, which divide by it.
  p.lifetime = std::max(0.001f, random_.Range(startLifetime.x, startLifetime.y));
  p.size = random_.Range(startSize.x, startSize.y);
  p.velocity = dir * random_.Range(startSpeed.x, startSpeed.y);
  p.position = pos;
  p.age = 0;
  // World particles leave the node's space once, at birth, so moving the node later doesn't drag
  // them along. Local ones keep following it.
  if (simulationSpace == ParticleSpace::World && GetNode()) {
    p.position = GetNode()->TransformPoint(pos);
    p.velocity = GetNode()->TransformDirection(p.velocity);
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move what is alive first, so particles born this step start at age zero.
  Vec3 gravity{0, -kGravity * gravityModifier, 0};
  // Brings world-down into the node's space, so local particles still fall downwards when the node
  // is tilted.
  if (simulationSpace == ParticleSpace::Local && GetNode()) gravity = GetNode()->InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing the dead before emitting frees their places under maxParticles for this step's
  // births.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (state_ == State::Playing && emitting_) {
    // The minimum cycle and the 64 passes bound the work of one step: at 0.01 s a cycle, at most
    // 0.64 s is emitted for and the rest of a long step is dropped.
    const float cycle = std::max(0.01f, duration);
    float remaining = dt;
    for (int guard = 0; guard < 64; ++guard) {
      // At the start of a cycle a burst at time zero fires too.
      const bool first = cycleStartPending_;
      cycleStartPending_ = false;
      float from = cycleTime_;
      // Each pass covers the time up to the cycle's end at most. With a 1 s cycle at 0.9 and a
      // step of 0.3, the first pass runs from 0.9 to 1 and the second from 0 to 0.2. Bursts count
      // after `from` and up to `to`, so one on the border between two steps fires once.
      float to = std::min(cycle, from + remaining);
      for (const ParticleBurst& b : bursts)
        if ((b.time > from || (first && b.time >= from)) && b.time <= to) Emit(b.count);
      // The fraction carries over to the next step: 10 a second at 60 steps a second adds 0.167
      // each time, so about every sixth step emits one particle.
      rateAccumulator_ += emissionRate * (to - from);
      int n = static_cast<int>(rateAccumulator_);
      rateAccumulator_ -= float(n);
      Emit(n);
      remaining -= to - from;
      cycleTime_ = to;
      if (to < cycle) break;
      if (!looping) {
        emitting_ = false;
        break;
      }
      cycleTime_ = 0;
      cycleStartPending_ = true;
      // When the step ends exactly with the cycle, the pending flag stays set and bursts at time
      // zero fire in the next step.
      if (remaining <= 0) break;
    }
  }

  bool done = (state_ == State::Stopping || (state_ == State::Playing && !emitting_)) && particles_.empty();
  if (done) {
    // Set before anyone is told, so a listener that calls Play finds the system stopped and can
    // start it again.
    state_ = State::Stopped;
    NotifyStopped();
  }
}

void ParticleSystem::NotifyStopped() {
  // Raised before the stop action, and also for a system without a node, for which no action runs.
  onStopped.Invoke();
  Node* n = GetNode();
  if (!n) return;
  switch (stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: n->SetActive(false); break;
    case ParticleStopAction::Destroy:
      if (n->GetEngine()) n->GetEngine()->Destroy(n);
      break;
    case ParticleStopAction::Callback: {
      std::vector<IParticleSystemStoppedHandler*> handlers;
      n->GetComponents<IParticleSystemStoppedHandler>(handlers);
      for (auto* h : handlers) h->OnParticleSystemStopped(*this);
      break;
    }
  }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (simulationSpace == ParticleSpace::World || !GetNode()) return p.position;
  return GetNode()->TransformPoint(p.position);
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  return MixColor(startColor, endColor, Clamp01(p.age / p.lifetime));
}

float ParticleSystem::SizeAt(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  // The scale runs in a straight line from 1 to endSizeScale: size 0.2 with an end scale of 0 is
  // 0.1 at half its life.
  return p.size * (1 + (endSizeScale - 1) * t);
}

Bounds ParticleSystem::GetBounds() const {
  Vec3 origin = GetNode() ? GetNode()->Position() : Vec3(0);
  if (particles_.empty()) return {origin, Vec3(0)};
  // Starts from a particle and not from the node, which world-space particles may have left far
  // behind. The largest current size then widens the whole box.
  Bounds b{WorldPosition(particles_[0]), Vec3(0)};
  float maxSize = 0;
  for (const Particle& p : particles_) {
    b.Encapsulate(WorldPosition(p));
    maxSize = std::max(maxSize, SizeAt(p));
  }
  b.extents += Vec3(maxSize * 0.5f);
  return b;
}

void ParticleBurst::Reflect(reflect::TypeBuilder<ParticleBurst>& t) {
  t.Field<&ParticleBurst::time>("time").Range(0, 3600).Field<&ParticleBurst::count>("count").Range(
      0, ParticleSystem::kMaxParticles);
}

// Range limits the field named just before it. The casts pick the overloads without arguments, so
// Play, Stop and Clear called by name include the children.
void ParticleSystem::Reflect(reflect::TypeBuilder<ParticleSystem>& t) {
  using P = ParticleSystem;
  t.Base<Renderer>()
      .Field<&P::duration>("duration")
      .Range(0.001, 3600)
      .Field<&P::looping>("looping")
      .Field<&P::playOnAwake>("playOnAwake")
      .Field<&P::startLifetime>("startLifetime")
      .Field<&P::startSpeed>("startSpeed")
      .Field<&P::startSize>("startSize")
      .Field<&P::endSizeScale>("endSizeScale")
      .Range(0, 1000)
      .Field<&P::startColor>("startColor")
      .Field<&P::endColor>("endColor")
      .Field<&P::gravityModifier>("gravityModifier")
      .Range(-100, 100)
      .Field<&P::emissionRate>("emissionRate")
      .Range(0, kMaxEmissionRate)
      .Field<&P::bursts>("bursts")
      .Field<&P::maxParticles>("maxParticles")
      .Range(0, kMaxParticles)
      .Field<&P::shape>("shape")
      .Field<&P::shapeRadius>("shapeRadius")
      .Range(0, 1000)
      .Field<&P::shapeAngle>("shapeAngle")
      .Range(0, 180)
      .Field<&P::simulationSpace>("simulationSpace")
      .Field<&P::look>("look")
      .Field<&P::stopAction>("stopAction")
      .Field<&P::randomSeed>("randomSeed")
      .AnyFinite()
      .Field<&P::onStopped>("onStopped")
      .Method<static_cast<void (P::*)()>(&P::Play)>("Play")
      .Method<static_cast<void (P::*)()>(&P::Stop)>("Stop")
      .Method<&P::StopAndClear>("StopAndClear")
      .Method<static_cast<void (P::*)()>(&P::Clear)>("Clear")
      .Method<&P::Emit>("Emit");
}

}  // namespace engine
