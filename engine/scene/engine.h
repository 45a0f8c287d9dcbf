#pragma once
// The engine context and its frame loop. One per process in the game; tests
// make one per fixture.
//
// Frame order:
//  1. input systems;  2. start hooks of newly enabled components;
//  3. fixed steps: FixedUpdate hooks, then physics systems (contacts dispatched after each step);
//  4. Update hooks, then routines whose waits are met;
//  5. animation, then tweens;  6. LateUpdate hooks;
//  7. drawing, then end-of-frame routines;  8. deferred destruction, then queued scene operations.

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/routines/routine.h"

namespace engine {

class Node;
class Component;
class SceneManager;
class Object;

enum class Phase { Input, FixedStep, Animate, Tweens, Draw, FrameEnd };

struct EngineDef {
  float fixedDeltaTime = 0.02f;
  int maxFixedStepsPerFrame = 8;
  uint64_t seed = 1;
};

// Engine-wide systems (physics, tweens, rendering) derive from this to be owned by the engine.
class EngineService {
 public:
  virtual ~EngineService() = default;
};

class Engine {
 public:
  explicit Engine(const EngineDef& def = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine being run; code without a node at hand (singleton searches, the game's
  // per-engine state) uses it. An engine is current while it runs a frame, and otherwise
  // the last one made that still lives is.
  static Engine* Current() { return current_; }

  // Makes an engine current for the scope's life (setup and checks outside a frame).
  class Scope {
   public:
    explicit Scope(Engine& engine) : previous_(current_) { current_ = &engine; }
    // Back to the engine current before, or, if that one ended meanwhile, the newest alive.
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous_;
  };

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  RoutineRunner& Routines() { return routines_; }
  SceneManager& Scenes() { return *scenes_; }
  Random& Rng() { return random_; }

  // Runs one frame that took `realSeconds`.
  void Step(float realSeconds);
  void StepFrames(int frames, float realSeconds) {
    for (int i = 0; i < frames; ++i) Step(realSeconds);
  }
  // Set by a window close or a quit request; the app loop checks it.
  bool QuitRequested() const { return quit_; }
  // True from the start of the engine's destruction: services made now would outlive it.
  bool IsShuttingDown() const { return shuttingDown_; }
  void RequestQuit() { quit_ = true; }

  // Destruction happens at the end of the frame; hooks run then.
  void Destroy(Node* node);
  void Destroy(Component* component);
  // Destroys now, with hooks; never call it from inside the hooks of the same subtree.
  void DestroyImmediate(Node* node);
  void DestroyImmediate(Component* component);

  // Hooks run in each phase, lower order first. `name` labels the hook in the frame
  // profiler (a string literal; unnamed hooks are summed under their phase's name).
  using PhaseHook = std::function<void(float dt)>;
  int AddPhaseHook(Phase phase, int order, PhaseHook hook, const char* name = nullptr);
  void RemovePhaseHook(int id);

  // Services: one per type, owned by the engine, destroyed in reverse order.
  template <class T, class... A>
  T& AddService(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    services_[std::type_index(typeid(T))] = s.get();
    serviceOrder_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // The engine's slot of type T, made on first use (from the engine when T takes one):
  // how state that would otherwise be process-wide belongs to the engine that runs it.
  template <class T>
  T& Service() {
    if (T* s = GetService<T>()) return *s;
    if constexpr (std::is_constructible_v<T, Engine&>) return AddService<T>(*this);
    else return AddService<T>();
  }

  // First component of type T on an active node of any loaded scene, in load order, depth first.
  template <class T>
  T* FindFirstObjectOfType() const {
    T* found = nullptr;
    ForEachActiveComponent([&](Component* c) {
      if (T* t = dynamic_cast<T*>(c)) {
        found = t;
        return true;
      }
      return false;
    });
    return found;
  }
  // Visits components on active nodes of all loaded scenes; stops when `fn` returns true.
  void ForEachActiveComponent(const std::function<bool(Component*)>& fn) const;

  size_t UpdatableCount() const;

 private:
  friend class Component;
  friend class Node;
  friend class Scene;
  friend class SceneManager;
  friend struct Lifecycle;

  void RunFrame(float realSeconds);
  void RunHooks(Phase phase, float dt);
  struct Hook;
  void InsertHook(Hook h);
  void RunStarts();
  void RunUpdates(int which);
  void FlushDestroyed();
  void Register(Component* c);
  void Unregister(Component* c);

  Time time_;
  Random random_;
  RoutineRunner routines_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Component*> updatables_;
  bool updatablesHoles_ = false;
  int updatePassDepth_ = 0;
  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<Component>> startBatch_;  // the batch being started, kept for its capacity
  bool startsRunning_ = false;
  std::vector<Handle<Object>> destroyQueue_;
  struct Hook {
    int id;
    Phase phase;
    int order;
    PhaseHook fn;
    int profileId = 0;
    bool removed = false;
  };
  std::vector<Hook> hooks_;
  std::vector<Hook> addedHooks_;  // added while hooks run; joined after the run
  int hookRunDepth_ = 0;
  int nextHookId_ = 1;
  float fixedAccumulator_ = 0;
  int maxFixedSteps_ = 8;
  bool quit_ = false;
  std::unordered_map<std::type_index, EngineService*> services_;
  std::vector<std::unique_ptr<EngineService>> serviceOrder_;
  bool shuttingDown_ = false;
  static inline Engine* current_ = nullptr;  // inline: the data bank reads it on every cached access
};

}  // namespace engine
