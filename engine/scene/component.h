#pragma once
// Base of every behaviour attached to a node, with the lifecycle hooks the
// engine calls (see docs/architecture.md for the frame order).

#include "engine/core/object.h"
#include "engine/routines/routine.h"

namespace engine {

class Node;
class Engine;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node* GetNode() const { return node_; }
  Engine& GetEngine() const;

  // A disabled component keeps its routines but gets no update hooks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }
  bool IsDestroyPending() const { return destroyPending_; }

  // Routines started here stop when the node is deactivated or this is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  // Lifecycle hooks, called by the engine only.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics notifications, delivered after the physics step.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}

 private:
  friend class Node;
  friend class Engine;
  friend struct Lifecycle;
  template <class>
  friend struct ComponentList;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  uint32_t updateIndex_ = 0xffffffffu;
  // Its place in the one system list that holds it while enabled (the renderer's), kept
  // here so that switching a component on and off never allocates.
  uint32_t listIndex_ = 0xffffffffu;
};

}  // namespace engine

#include "engine/scene/node.h"

template <class T>
T* engine::Component::GetComponent() const {
  return node_ ? node_->GetComponent<T>() : nullptr;
}
