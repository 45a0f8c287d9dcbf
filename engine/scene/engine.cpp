/*
 * Drives one engine through its frames: the clock advances, then hooks, starts, fixed steps,
 * updates and routines run in a fixed order, and queued destruction comes near the end. Hooks and
 * components may add or remove others while a list is being walked, so each walk defers structural
 * changes: removals leave a mark or a null slot, additions wait or fall beyond the counted range,
 * and the outermost pass tidies up. A static list of live engines decides which one is current
 * when a scope or an engine ends.
 */
#include "engine/scene/engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/profiler.h"
#include "engine/scene/component.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
// Must equal the initial value of Component::updateIndex_, as it marks a component that is not in
// updatables_.
constexpr uint32_t kNoIndex = 0xffffffffu;

const char* UnnamedHook(Phase phase) {
  switch (phase) {
    case Phase::Input: return "input hooks";
    case Phase::FixedStep: return "fixed step hooks";
    case Phase::Animate: return "animate hooks";
    case Phase::Tweens: return "tween hooks";
    case Phase::Draw: return "draw hooks";
    case Phase::FrameEnd: return "frame end hooks";
  }
  return "hooks";
}
}  // namespace

namespace {
// In order of creation; when the current one ends, the newest left takes its place.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
}  // namespace

// The saved pointer is only compared with the live list, not dereferenced, because that engine may
// have been deleted within the scope. A null previous_ is not in the list either, so the newest
// live engine is chosen.
Engine::Scope::~Scope() {
  const auto& live = LiveEngines();
  if (std::find(live.begin(), live.end(), previous_) != live.end()) current_ = previous_;
  else current_ = live.empty() ? nullptr : live.back();
}

Engine::Engine(const EngineDef& def)
    : random_(def.seed), scenes_(std::make_unique<SceneManager>(*this)), maxFixedSteps_(def.maxFixedStepsPerFrame) {
  time_.fixedDeltaTime = def.fixedDeltaTime;
  LiveEngines().push_back(this);
  current_ = this;
  updatables_.reserve(1024);
}

Engine::~Engine() {
  shuttingDown_ = true;
  {
    Scope ending(*this);  // the hooks of what goes reach this engine's state, not another's
    scenes_->UnloadEverything();
    FlushDestroyed();
    // Runs after the scenes are gone and before the services go, so frames of routines still
    // suspended are destroyed while services exist.
    routines_.StopEverything();
    // Services go in reverse order of creation; scenes are already gone.
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
  }
  auto& live = LiveEngines();
  std::erase(live, this);
  // The scope above may have restored this very engine as current, since it was still listed then;
  // it has to be replaced once it leaves the list.
  if (current_ == this) current_ = live.empty() ? nullptr : live.back();
}

int Engine::AddPhaseHook(Phase phase, int order, PhaseHook hook, const char* name) {
  int id = nextHookId_++;
  Hook h{id, phase, order, std::move(hook), profile::ScopeId(name ? name : UnnamedHook(phase))};
  // Never grow the list under a running hook: that would move the callable being run.
  if (hookRunDepth_ > 0) {
    addedHooks_.push_back(std::move(h));
    return id;
  }
  InsertHook(std::move(h));
  return id;
}

// Keeps hooks_ sorted by phase, then order. upper_bound places equals last: adding order 10 to
// orders 0, 10, 20 of one phase puts it after the existing 10, so ties run in the order they were
// inserted.
void Engine::InsertHook(Hook h) {
  auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks_.insert(pos, std::move(h));
}

// An unknown id changes nothing. A hook still waiting in addedHooks_ can be erased at once,
// because only entries of hooks_ can be executing; those are marked and erased when the outermost
// run ends.
void Engine::RemovePhaseHook(int id) {
  for (auto& h : hooks_)
    if (h.id == id) h.removed = true;
  std::erase_if(addedHooks_, [id](const Hook& h) { return h.id == id; });
  if (hookRunDepth_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
}

void Engine::RunHooks(Phase phase, float dt) {
  ++hookRunDepth_;
  for (size_t i = 0; i < hooks_.size(); ++i) {
    // This reference stays valid through the call because hooks_ is neither grown nor erased from
    // while hookRunDepth_ is above zero.
    Hook& h = hooks_[i];
    if (h.phase != phase || h.removed) continue;
    profile::Scope scope(h.profileId);
    try {
      h.fn(dt);  // a hook that removes itself is only marked, so its callable outlives the call
    } catch (const std::exception& e) { log::Error("engine system failed: {}", e.what()); }
  }
  if (--hookRunDepth_ > 0) return;
  std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
  // Waiting hooks join as soon as the outermost run ends, so one added for Draw during Input still
  // runs in the same frame, while one added for Input waits for the next.
  auto added = std::move(addedHooks_);
  addedHooks_.clear();
  for (auto& h : added) InsertHook(std::move(h));
}

void Engine::Register(Component* c) {
  if (c->updateIndex_ != kNoIndex) return;
  c->updateIndex_ = static_cast<uint32_t>(updatables_.size());
  updatables_.push_back(c);
}

// Leaves a null in the slot rather than erasing, so the other components keep their indices and a
// pass in progress neither skips nor repeats one. The next outermost update pass closes the hole.
void Engine::Unregister(Component* c) {
  if (c->updateIndex_ == kNoIndex) return;
  updatables_[c->updateIndex_] = nullptr;
  c->updateIndex_ = kNoIndex;
  updatablesHoles_ = true;
}

size_t Engine::UpdatableCount() const {
  return static_cast<size_t>(std::count_if(updatables_.begin(), updatables_.end(), [](auto* c) { return c; }));
}

void Engine::RunStarts() {
  // The batch is swapped with a kept buffer, so neither vector loses its capacity and a
  // frame that enables pooled things allocates nothing. A start hook that steps the
  // engine again (tests do) gets a batch of its own.
  std::vector<Handle<Component>> own;
  std::vector<Handle<Component>>& queue = startsRunning_ ? own : startBatch_;
  const bool outer = !startsRunning_;
  startsRunning_ = true;
  while (!startQueue_.empty()) {
    // The batch is empty at the swap, so start hooks that enable more components fill startQueue_
    // and not the vector being iterated. The outer loop then starts those in this frame too.
    queue.swap(startQueue_);
    for (auto& h : queue) {
      Component* c = h.Get();
      if (!c) continue;
      // Cleared even when the component is skipped below, for example because it was disabled
      // before its turn, so that it no longer counts as queued.
      c->startQueued_ = false;
      if (!c->enableCalled_ || c->started_ || c->destroyed_) continue;
      // Set before the call, so a Start that throws is not repeated and the component still
      // receives updates.
      c->started_ = true;
      try {
        c->Start();
      } catch (const std::exception& e) {
        log::Error("Start of a component on '{}' failed: {}", c->GetNode()->Name(), e.what());
      }
    }
    queue.clear();
  }
  if (outer) startsRunning_ = false;
}

// `which` selects the hook: 0 for FixedUpdate, 1 for Update, anything else for LateUpdate.
// Components whose Start has not been called are passed over.
void Engine::RunUpdates(int which) {
  ++updatePassDepth_;
  // Components enabled during the pass join next frame, after their start hook.
  size_t count = updatables_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updatables_[i];
    if (!c || !c->started_) continue;
    try {
      if (which == 0) c->FixedUpdate();
      else if (which == 1) c->Update();
      else c->LateUpdate();
    } catch (const std::exception& e) {
      log::Error("{} of a component on '{}' failed: {}",
                 which == 0   ? "FixedUpdate"
                 : which == 1 ? "Update"
                              : "LateUpdate",
                 c->GetNode()->Name(), e.what());
    }
  }
  // Only the outermost pass compacts, since moving entries would upset the index of an enclosing
  // loop. With A, null, C the list becomes A, C and the updateIndex_ of C drops from 2 to 1, which
  // Unregister relies on.
  if (--updatePassDepth_ == 0 && updatablesHoles_) {
    std::erase(updatables_, nullptr);
    for (size_t i = 0; i < updatables_.size(); ++i) updatables_[i]->updateIndex_ = static_cast<uint32_t>(i);
    updatablesHoles_ = false;
  }
}

void Engine::Step(float realSeconds) {
  {
    Scope running(*this);  // what the frame reaches without a node is this engine's
    RS_PROFILE_SCOPE("frame");
    RunFrame(realSeconds);
  }
  profile::EndFrame();  // a no-op while an outer scope (the window's frame) is open
}

void Engine::RunFrame(float realSeconds) {
  time_.Advance(realSeconds);
  routines_.SetClock(time_.time, time_.realtimeSinceStartup, time_.frameCount);

  {
    RS_PROFILE_SCOPE("input");
    RunHooks(Phase::Input, time_.deltaTime);
  }
  {
    RS_PROFILE_SCOPE("start");
    RunStarts();
  }

  // Read once, so a hook that changes the step length affects the next frame. Zero or less turns
  // fixed steps off.
  const float fixed = time_.fixedDeltaTime;
  if (fixed > 0) {
    RS_PROFILE_SCOPE("fixed step");
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
    // tolerance lets a remainder that rounding left just under a full step still count as one.
    while (fixedAccumulator_ >= fixed - 1e-6f && steps < maxFixedSteps_) {
      fixedAccumulator_ -= fixed;
      time_.fixedTime += fixed;
      {
        RS_PROFILE_SCOPE("FixedUpdate");
        RunUpdates(0);
      }
      RunHooks(Phase::FixedStep, fixed);
      ++steps;
    }
    // With a limit of 8 and a step of 0.02, a frame of 0.5 simulates 0.16 and cuts the remaining
    // 0.34 to 0.02, so one long frame does not burden those after it.
    if (steps == maxFixedSteps_ && fixedAccumulator_ > fixed) fixedAccumulator_ = fixed;  // drop the backlog
  }

  {
    RS_PROFILE_SCOPE("Update");
    RunUpdates(1);
  }
  {
    RS_PROFILE_SCOPE("routines");
    routines_.ResumeFrame();
  }
  {
    RS_PROFILE_SCOPE("animate");
    RunHooks(Phase::Animate, time_.deltaTime);
  }
  {
    RS_PROFILE_SCOPE("tweens");
    RunHooks(Phase::Tweens, time_.deltaTime);
  }
  {
    RS_PROFILE_SCOPE("LateUpdate");
    RunUpdates(2);
  }
  {
    RS_PROFILE_SCOPE("draw");
    RunHooks(Phase::Draw, time_.deltaTime);
  }
  {
    RS_PROFILE_SCOPE("end of frame");
    routines_.ResumeEndOfFrame();
    // Comes after the end-of-frame routines, which can still use nodes queued for destruction in
    // this frame, and before scene operations.
    FlushDestroyed();
    scenes_->ProcessOperations();
    RunHooks(Phase::FrameEnd, time_.deltaTime);
  }
}

void Engine::Destroy(Node* node) {
  if (!node || node->destroyPending_ || node->destroying_) return;
  node->destroyPending_ = true;
  destroyQueue_.emplace_back(node);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroyPending_ || c->destroyed_) return;
  c->destroyPending_ = true;
  destroyQueue_.emplace_back(c);
}

void Engine::DestroyImmediate(Node* node) {
  if (!node || !node->IsAlive()) return;
  Lifecycle::Teardown(node);
  // A root with neither parent nor scene is owned elsewhere, so its hooks have run but its memory
  // is left to that owner.
  if (node->parent_ || node->scene_) {
    std::unique_ptr<Node> owned = node->DetachFromParent();
    owned.reset();
  }
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || !c->IsAlive()) return;
  Lifecycle::Teardown(c);
  Node* n = c->node_;
  auto& list = n->components_;
  // Looked up after Teardown because its hooks may have changed the list. Erasing the entry frees
  // the component, so `c` is dangling from here on.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::FlushDestroyed() {
  // Destruction hooks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    // Moved out first, so Destroy calls made by hooks go to a fresh queue instead of the one being
    // walked.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : queue) {
      Object* o = h.Get();
      // An entry may be gone already, such as a child whose parent was earlier in the queue.
      if (!o) continue;
      if (auto* n = dynamic_cast<Node*>(o)) {
        if (!n->parent_ && !n->scene_) {
          log::Warn("Destroy on the detached root '{}' ignored: its owner frees it", n->Name());
          // Clearing the mark lets a later Destroy queue the node again, for instance once it has
          // a parent.
          n->destroyPending_ = false;
          continue;
        }
        DestroyImmediate(n);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyImmediate(c);
      }
    }
  }
}

// An inactive node hides its whole subtree, but a disabled component on an active node is still
// visited. A true from `fn` passes up through each level of the recursion and ends the search.
void Engine::ForEachActiveComponent(const std::function<bool(Component*)>& fn) const {
  std::function<bool(Node*)> walk = [&](Node* n) {
    if (!n->ActiveInHierarchy()) return false;
    for (auto& c : n->Components())
      if (c->IsAlive() && fn(c.get())) return true;
    for (auto& child : n->Children())
      if (walk(child.get())) return true;
    return false;
  };
  auto scenes = scenes_->LoadedScenes();
  // Added last, so a match in an ordinary loaded scene is found before one in the persistent
  // scene.
  if (Scene* p = scenes_->PersistentSceneIfAny()) scenes.push_back(p);
  for (Scene* s : scenes)
    for (auto& r : s->Roots())
      if (walk(r.get())) return;
}

}  // namespace engine
