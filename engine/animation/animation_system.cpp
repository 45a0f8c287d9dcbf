/*
 * Keeps the lists of enabled animators and IK solvers and runs them from two hooks on the Animate
 * phase, the solvers after the animators so that they work on the finished pose. Both passes walk
 * a snapshot of handles, since the code they call may change the lists. Clip events are queued
 * while animators advance and fire once all of them have posed their nodes. Animators add and
 * remove themselves as they are enabled and disabled.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>
#include <exception>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/ik.h"
#include "engine/core/log.h"
#include "engine/reflect/type.h"
#include "engine/scene/node.h"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  receivers_.reserve(32);  // an animated node's components: an event fired mid-battle allocates nothing
  animateHook_ = engine.AddPhaseHook(
      Phase::Animate, kAnimatorOrder, [this](float dt) { Update(dt); }, "animators");
  solveHook_ = engine.AddPhaseHook(
      Phase::Animate, kSolverOrder, [this](float) { Solve(); }, "ik");
  snapshot_.reserve(64);
  solverSnapshot_.reserve(64);
  events_.reserve(32);
  firing_.reserve(32);
}

AnimationSystem::~AnimationSystem() {
  // The hooks capture `this`, so they must go before the object does.
  engine_.RemovePhaseHook(animateHook_);
  engine_.RemovePhaseHook(solveHook_);
}

void AnimationSystem::Update(float dt) {
  // A snapshot: behaviours and events may enable, disable or destroy animators.
  snapshot_.assign(animators_.begin(), animators_.end());
  for (auto& h : snapshot_) {
    // The handle gives null for an animator destroyed earlier in this pass, and the second test
    // skips one that was disabled.
    Animator* a = h.Get();
    if (!a || !a->IsActiveAndEnabled()) continue;
    // Caught per animator, so that one failure does not stop the others or the events.
    try {
      a->Advance(dt, this);
    } catch (const std::exception& e) { log::Error("Animator on '{}' failed: {}", a->GetNode()->Name(), e.what()); }
  }
  FireQueuedEvents();
}

void AnimationSystem::Solve() {
  solverSnapshot_.assign(solvers_.begin(), solvers_.end());
  for (auto& h : solverSnapshot_) {
    IKSolver* s = h.Get();
    if (!s || !s->IsActiveAndEnabled()) continue;
    try {
      s->Solve();
    } catch (const std::exception& e) { log::Error("IK solver on '{}' failed: {}", s->GetNode()->Name(), e.what()); }
  }
}

void AnimationSystem::QueueEvent(Animator& animator, const AnimationClip& clip, int index) {
  // The animator is held by handle because an earlier event may destroy it. The clip is a bare
  // pointer and has to live until the queue is fired.
  events_.push_back({Handle<Animator>(&animator), &clip, index});
}

void AnimationSystem::FireQueuedEvents() {
  while (!events_.empty()) {
    // A called method may queue more events. Swapping lets those go into the other vector while
    // this one is walked, and the loop runs until none are left. Both vectors keep their memory.
    std::swap(events_, firing_);
    events_.clear();
    for (const Queued& q : firing_)
      if (Animator* a = q.animator.Get(); a && a->IsActiveAndEnabled()) FireEvent(*a, *q.clip, q.index);
    firing_.clear();
  }
}

void AnimationSystem::FireEvent(Animator& animator, const AnimationClip& clip, int index) {
  const AnimationEvent& ev = clip.events[size_t(index)];
  reflect::Value arg;
  reflect::ArgKind kind = reflect::ArgKind::None;
  switch (ev.argument) {
    case EventArgument::None: break;
    case EventArgument::Int: arg = ev.intValue, kind = reflect::ArgKind::Int; break;
    case EventArgument::Float: arg = ev.floatValue, kind = reflect::ArgKind::Float; break;
    case EventArgument::String: arg = ev.stringValue, kind = reflect::ArgKind::String; break;
    case EventArgument::Bool: arg = ev.boolValue, kind = reflect::ArgKind::Bool; break;
  }
  // Handles are collected first because a called method may add or remove components, which would
  // upset a walk over the node's own list.
  receivers_.clear();
  for (auto& c : animator.GetNode()->Components()) receivers_.emplace_back(c.get());
  bool heard = false;
  for (auto& h : receivers_) {
    Component* c = h.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    const reflect::TypeInfo* t = reflect::Registry::Get().TypeOf(*c);
    if (!t) continue;
    const reflect::MethodInfo* m = t->FindMethod(ev.method, kind);
    bool withArg = m != nullptr;
    // A method without a parameter also accepts an event that carries an argument; the argument is
    // then dropped.
    if (!m && kind != reflect::ArgKind::None) m = t->FindMethod(ev.method, reflect::ArgKind::None);
    if (!m) continue;
    heard = true;
    std::string error;
    try {
      if (!reflect::Invoke(*c, *m, withArg ? arg : reflect::Value{}, &error))
        log::Error("animation event '{}' on '{}': {}", ev.method, animator.GetNode()->Name(), error);
    } catch (const std::exception& e) {
      log::Error("animation event '{}' on '{}' failed: {}", ev.method, animator.GetNode()->Name(), e.what());
    }
  }
  // Warns once per clip and event index, whichever animator plays it, so a looping clip does not
  // fill the log.
  if (!heard && std::find(unheard_.begin(), unheard_.end(), std::pair{&clip, index}) == unheard_.end()) {
    unheard_.emplace_back(&clip, index);
    log::Warn("{}: events[{}] calls '{}', which no component on '{}' has",
              clip.Path().empty() ? "clip '" + clip.Name() + "'" : clip.Path(), index, ev.method,
              animator.GetNode()->Name());
  }
}

AnimationSystem& GetAnimationSystem(Engine& engine) {
  if (auto* s = engine.GetService<AnimationSystem>()) return *s;
  return engine.AddService<AnimationSystem>(engine);
}

// Returns null instead of creating the system, which suits OnDisable: there is nothing to leave if
// it was never made.
AnimationSystem* FindAnimationSystem(Engine& engine) { return engine.GetService<AnimationSystem>(); }

}  // namespace engine
