#include "engine/tween/tween.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

constexpr uint32_t kBlockBits = 8;
constexpr uint32_t kBlockSize = 1u << kBlockBits;
// Frame deltas are floats; summing 65 of 1/65 s may fall a hair short of 1 s. A
// tween this close to its end is at its end, so it never needs one extra frame.
constexpr double kTimeSlack = 1e-5;

float Lerp(float a, float b, float u) { return a * (1.f - u) + b * u; }  // exact at 0 and 1
Vec3 Lerp(Vec3 a, Vec3 b, float u) { return a * (1.f - u) + b * u; }

// Shortest signed turn from a to b, in [-180, 180).
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a + 180.f, 360.f);
  if (d < 0) d += 360.f;
  return d - 180.f;
}

// The arc between two orientations, measured once when a rotation tween starts so
// that each frame costs one sine and cosine.
struct Arc {
  Quat to;          // the target's sign that lies the short way round
  float angle = 0;  // half the turn, as quaternions measure it
  float cosAngle = 1;
  float invSin = 0;  // 0: too small an arc to divide by; blend linearly
};

Arc MeasureArc(Quat from, Quat to) {
  Arc arc;
  float c = glm::dot(from, to);
  if (c < 0) {  // the other sign of `to` is the same orientation, the short way round
    to = -to;
    c = -c;
  }
  arc.to = to;
  if (c < 0.9995f) {
    arc.angle = std::acos(c);
    arc.cosAngle = c;
    arc.invSin = 1.f / std::sin(arc.angle);
  }
  return arc;
}

Quat Slerp(Quat a, const Arc& arc, float u) {
  const Quat& b = arc.to;
  float wa, wb;
  if (arc.invSin == 0) {
    wa = 1.f - u;
    wb = u;
  } else {
    // sin((1-u)θ) = sinθ cos(uθ) - cosθ sin(uθ), so one angle serves both weights.
    float s = std::sin(u * arc.angle), c = std::cos(u * arc.angle);
    wb = s * arc.invSin;
    wa = c - arc.cosAngle * wb;
  }
  // The node normalises what it is given.
  return Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

// One parabola per hop: 0 at each take-off and landing, 1 half-way through.
float Hop(float t, int hops) {
  float scaled = t * static_cast<float>(hops);
  float k = std::floor(scaled);
  if (k >= static_cast<float>(hops)) k = static_cast<float>(hops - 1);
  float s = scaled - k;
  return 4.f * s * (1.f - s);
}

float SanitiseSeconds(float s) { return s > 0.f && std::isfinite(s) ? s : 0.f; }

// A throwing callback costs its own tween only; the pass goes on with the others.
void ReportFailure() {
  try {
    throw;
  } catch (const std::exception& e) { log::Error("tween callback failed: {}", e.what()); } catch (...) {
    log::Error("tween callback failed with an unknown exception");
  }
}

}  // namespace

enum class TweenManager::Kind : uint8_t {
  Float,
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  Euler,
  LocalEuler,
  Scale,
  Jump
};

struct TweenManager::Record {
  enum class State : uint8_t { Free, Waiting, Running, Dead };

  // Stepped every frame.
  uint32_t generation = 1;
  State state = State::Free;
  Kind kind = Kind::Float;
  Ease ease = Ease::OutQuad;
  bool realTime = false;
  bool readStart = false;  // value tweens: ask the getter for the start value
  int hops = 1;
  float duration = 0;
  float overshoot = kDefaultOvershoot;
  float period = kDefaultPeriod;
  float height = 0;
  double delayLeft = 0;
  double elapsed = 0;
  Handle<Object> target;
  Vec3 from{0}, to{0}, span{0};  // span: Euler tweens' shortest turn per axis
  Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
  Arc arc;  // rotation tweens, from qFrom to qTo

  // Set at creation, called through.
  std::function<void(float)> setter;
  std::function<float()> getter;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  bool Alive() const { return state == State::Waiting || state == State::Running; }
};

// --- handle ---

Tween Tween::SetEase(Ease ease) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr) r->ease = ease;
  return *this;
}
Tween Tween::SetEase(Ease ease, float overshoot, float period) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr) {
    r->ease = ease;
    r->overshoot = overshoot;
    r->period = period;
  }
  return *this;
}
Tween Tween::SetDelay(float seconds) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr)
    if (r->state == TweenManager::Record::State::Waiting) r->delayLeft = SanitiseSeconds(seconds);
  return *this;
}
Tween Tween::SetRealTime(bool realTime) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr) r->realTime = realTime;
  return *this;
}
Tween Tween::SetTarget(const Object* target) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr)
    if (r->kind == TweenManager::Kind::Float) r->target = Handle<Object>(const_cast<Object*>(target));
  return *this;
}
Tween Tween::OnUpdate(std::function<void()> callback) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr) r->onUpdate = std::move(callback);
  return *this;
}
Tween Tween::OnComplete(std::function<void()> callback) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr) r->onComplete = std::move(callback);
  return *this;
}
void Tween::Kill(bool complete) const {
  if (auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr) manager_->Kill(*r, complete);
}
bool Tween::IsActive() const { return manager_ && manager_->Resolve(index_, generation_); }
float Tween::Elapsed() const {
  auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr;
  return r ? static_cast<float>(r->elapsed) : 0.f;
}
float Tween::Duration() const {
  auto* r = manager_ ? manager_->Resolve(index_, generation_) : nullptr;
  return r ? r->duration : 0.f;
}

// --- manager ---

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
  active_.reserve(kBlockSize);
  free_.reserve(kBlockSize);
  hook_ = engine_.AddPhaseHook(
      Phase::Tweens, 0,
      [this](float) {
        const Time& time = engine_.GetTime();
        Update(time.deltaTime, time.unscaledDeltaTime);
      },
      "tween updates");
}

TweenManager::~TweenManager() { engine_.RemovePhaseHook(hook_); }

TweenManager& Tweens(Engine& engine) {
  if (auto* existing = engine.GetService<TweenManager>()) return *existing;
  return engine.AddService<TweenManager>(engine);
}

TweenManager::Record& TweenManager::At(uint32_t index) const {
  return blocks_[index >> kBlockBits][index & (kBlockSize - 1)];
}

TweenManager::Record* TweenManager::Resolve(uint32_t index, uint32_t generation) const {
  if (index >= slotCount_) return nullptr;
  Record& r = At(index);
  return r.generation == generation && r.Alive() ? &r : nullptr;
}

Tween TweenManager::Create(Kind kind, Node* node, float duration) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // Blocks never move, so a record stays put while its callbacks start other tweens.
    if ((slotCount_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<Record[]>(kBlockSize));
    index = slotCount_++;
  }
  Record& r = At(index);
  uint32_t generation = r.generation;
  r = Record{};
  r.generation = generation;
  r.state = Record::State::Waiting;
  r.kind = kind;
  r.duration = SanitiseSeconds(duration);
  r.target = Handle<Object>(node);
  // Appended behind the running pass, so it takes its first step next frame.
  active_.push_back(index);
  ++activeCount_;
  return Tween(this, index, generation);
}

Tween TweenManager::Float(std::function<void(float)> setter, float from, float to, float duration) {
  if (!setter) {
    log::Error("value tween without a setter: nothing to drive");
    return {};
  }
  Tween t = Create(Kind::Float, nullptr, duration);
  Record& r = At(t.index_);
  r.setter = std::move(setter);
  r.from.x = from;
  r.to.x = to;
  return t;
}

Tween TweenManager::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  Tween t = Float(std::move(setter), 0.f, to, duration);
  if (!t.manager_) return t;
  Record& r = At(t.index_);
  r.getter = std::move(getter);
  r.readStart = static_cast<bool>(r.getter);
  return t;
}

namespace {
bool CheckNode(const Node* node, const char* what) {
  if (node) return true;
  log::Error("{} tween without a node: nothing to move", what);
  return false;
}
}  // namespace

Tween TweenManager::CreateNodeTween(Kind kind, Node* node, float duration, const char* what, Vec3 to, Quat qTo) {
  if (!CheckNode(node, what)) return {};
  Tween t = Create(kind, node, duration);
  Record& r = At(t.index_);
  r.to = to;
  r.qTo = glm::normalize(qTo);
  return t;
}

Tween TweenManager::MoveTo(Node* node, Vec3 position, float duration) {
  return CreateNodeTween(Kind::Position, node, duration, "move", position);
}
Tween TweenManager::LocalMoveTo(Node* node, Vec3 position, float duration) {
  return CreateNodeTween(Kind::LocalPosition, node, duration, "local move", position);
}
Tween TweenManager::RotateTo(Node* node, Quat rotation, float duration) {
  return CreateNodeTween(Kind::Rotation, node, duration, "rotate", Vec3(0), rotation);
}
Tween TweenManager::LocalRotateTo(Node* node, Quat rotation, float duration) {
  return CreateNodeTween(Kind::LocalRotation, node, duration, "local rotate", Vec3(0), rotation);
}
Tween TweenManager::RotateToEuler(Node* node, Vec3 degrees, float duration) {
  return CreateNodeTween(Kind::Euler, node, duration, "rotate", degrees);
}
Tween TweenManager::LocalRotateToEuler(Node* node, Vec3 degrees, float duration) {
  return CreateNodeTween(Kind::LocalEuler, node, duration, "local rotate", degrees);
}
Tween TweenManager::ScaleTo(Node* node, Vec3 localScale, float duration) {
  return CreateNodeTween(Kind::Scale, node, duration, "scale", localScale);
}
Tween TweenManager::JumpTo(Node* node, Vec3 destination, float height, int hops, float duration) {
  if (!CheckNode(node, "jump")) return {};
  Tween t = Create(Kind::Jump, node, duration);
  Record& r = At(t.index_);
  r.to = destination;
  r.height = std::isfinite(height) ? height : 0.f;
  r.hops = hops < 1 ? 1 : hops;
  return t;
}

// Reads the start value; false if the tween died meanwhile (its getter killed it).
bool TweenManager::Start(Record& r) {
  uint32_t generation = r.generation;
  r.state = Record::State::Running;
  r.delayLeft = 0;
  // Float tweens may target any object; only the node kinds read it as a node.
  Node* node = r.kind == Kind::Float ? nullptr : static_cast<Node*>(r.target.Get());
  switch (r.kind) {
    case Kind::Float:
      if (r.readStart) r.from.x = r.getter();
      break;
    case Kind::Position:
    case Kind::Jump: r.from = node->Position(); break;
    case Kind::LocalPosition: r.from = node->LocalPosition(); break;
    case Kind::Rotation:
    case Kind::LocalRotation:
      r.qFrom = r.kind == Kind::Rotation ? node->Rotation() : node->LocalRotation();
      r.arc = MeasureArc(r.qFrom, r.qTo);
      break;
    case Kind::Euler:
    case Kind::LocalEuler: {
      r.from = r.kind == Kind::Euler ? node->EulerAngles() : node->LocalEulerAngles();
      r.span = {DeltaAngle(r.from.x, r.to.x), DeltaAngle(r.from.y, r.to.y), DeltaAngle(r.from.z, r.to.z)};
      break;
    }
    case Kind::Scale: r.from = node->LocalScale(); break;
  }
  return r.generation == generation && r.Alive();
}

// Writes the value at eased progress `u`, `t` being the share of time run (the jump's hops).
void TweenManager::Apply(Record& r, float u, float t) {
  Node* node = r.kind == Kind::Float ? nullptr : static_cast<Node*>(r.target.Get());
  switch (r.kind) {
    case Kind::Float: r.setter(Lerp(r.from.x, r.to.x, u)); break;
    case Kind::Position: node->SetPosition(Lerp(r.from, r.to, u)); break;
    case Kind::LocalPosition: node->SetLocalPosition(Lerp(r.from, r.to, u)); break;
    case Kind::Rotation:
    case Kind::LocalRotation: {
      Quat q = u == 1.f ? r.qTo : (u == 0.f ? r.qFrom : Slerp(r.qFrom, r.arc, u));
      r.kind == Kind::Rotation ? node->SetRotation(q) : node->SetLocalRotation(q);
      break;
    }
    case Kind::Euler:
    case Kind::LocalEuler: {
      Quat q = EulerDegrees(u == 1.f ? r.to : r.from + r.span * u);
      r.kind == Kind::Euler ? node->SetRotation(q) : node->SetLocalRotation(q);
      break;
    }
    case Kind::Scale: node->SetLocalScale(Lerp(r.from, r.to, u)); break;
    case Kind::Jump: {
      Vec3 p = Lerp(r.from, r.to, u);
      if (t < 1.f) p += kUp * (r.height * Hop(t, r.hops));
      node->SetPosition(p);
      break;
    }
  }
}

// Ends an alive tween; with `complete` OnComplete runs, after the end value is set
// unless this frame's step already set it.
void TweenManager::Finish(Record& r, bool complete, bool setEnd) {
  if (complete && setEnd) Apply(r, Evaluate(r.ease, 1.f, r.overshoot, r.period), 1.f);
  // Handles read inactive from here on, OnComplete included.
  ++r.generation;
  r.state = Record::State::Dead;
  --activeCount_;
  if (complete && r.onComplete) {
    auto callback = std::move(r.onComplete);
    r.onComplete = nullptr;
    callback();
  }
}

void TweenManager::Kill(Record& r, bool complete) {
  if (!r.Alive()) return;
  if (r.target.Id() && !r.target.Get()) complete = false;  // nothing left to set
  const uint32_t generation = r.generation;
  try {
    if (complete && r.state == Record::State::Waiting && !Start(r)) return;
    if (complete) r.elapsed = r.duration;
    Finish(r, complete, true);
  } catch (...) {
    ReportFailure();
    if (r.generation == generation && r.Alive()) Finish(r, false, false);
  }
}

void TweenManager::KillTweensOf(const Object* target, bool complete) {
  if (!target) return;
  ObjectId id = target->Id();
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    Record& r = At(active_[i]);
    if (r.Alive() && r.target.Id() == id) Kill(r, complete);
  }
}

void TweenManager::KillAll(bool complete) {
  for (size_t i = 0, n = active_.size(); i < n; ++i) {
    Record& r = At(active_[i]);
    if (r.Alive()) Kill(r, complete);
  }
}

void TweenManager::Free(uint32_t index) {
  Record& r = At(index);
  r.state = Record::State::Free;
  // Let go of what the callbacks captured now rather than when the slot is reused.
  r.setter = nullptr;
  r.getter = nullptr;
  r.onUpdate = nullptr;
  r.onComplete = nullptr;
  r.target.Reset();
  free_.push_back(index);
}

void TweenManager::Update(float gameDelta, float realDelta) {
  if (updating_) {
    log::Error("tween update re-entered from a tween callback; ignored");
    return;
  }
  updating_ = true;
  const size_t count = active_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active_[i];
    Record& r = At(index);
    if (!r.Alive()) {
      Free(index);
      continue;
    }
    const uint32_t generation = r.generation;
    try {
      // Node tweens always have a target; value tweens only when given one.
      if (r.target.Id() && !r.target.Get()) {
        Finish(r, false, false);
        Free(index);
        continue;
      }
      double dt = r.realTime ? realDelta : gameDelta;
      if (r.state == Record::State::Waiting) {
        r.delayLeft -= dt;
        if (r.delayLeft > kTimeSlack) {
          active_[kept++] = index;
          continue;
        }
        dt = r.delayLeft < 0 ? -r.delayLeft : 0;  // what the delay left of this frame
        if (!Start(r)) {
          Free(index);
          continue;
        }
      }
      r.elapsed += dt;
      const bool last = r.elapsed >= double(r.duration) - kTimeSlack;
      if (last) r.elapsed = r.duration;
      const float t = last ? 1.f : static_cast<float>(r.elapsed / double(r.duration));
      Apply(r, Evaluate(r.ease, t, r.overshoot, r.period), t);
      if (r.onUpdate && r.generation == generation) {
        // Moved out while it runs, so it may even replace itself.
        auto callback = std::move(r.onUpdate);
        r.onUpdate = nullptr;
        callback();
        if (!r.onUpdate) r.onUpdate = std::move(callback);
      }
      if (r.generation == generation && r.Alive() && last) Finish(r, true, false);
    } catch (...) {
      ReportFailure();
      if (r.generation == generation && r.Alive()) Finish(r, false, false);
    }
    if (r.Alive()) active_[kept++] = index;
    else Free(index);
  }
  // Tweens started during the pass move down behind the survivors.
  for (size_t i = count; i < active_.size(); ++i) active_[kept++] = active_[i];
  active_.resize(kept);
  updating_ = false;
}

}  // namespace engine
