#pragma once
// Reusing short-lived scene objects (projectiles, hit effects, floating texts):
// one pool per template, process-wide; a pool hands out a free instance or makes
// a new one, and takes instances back. Nothing is created or destroyed once a
// pool holds enough instances.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/event.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class Template;
namespace reflect {
template <class C>
class TypeBuilder;
class Registry;
}  // namespace reflect
}  // namespace engine

namespace Pooling {

class PoolManager;

// Base of everything pooled: told when handed out and when taken back.
class PoolableComponent : public engine::Component {
 public:
  bool parentToPool = false;              // free instances wait below poolRoot
  engine::Handle<engine::Node> poolRoot;  // set to the pool's node when the pool makes the instance

  virtual void OnSpawned() {}
  virtual void OnReleased() {}

  // The pool that handed this instance out, if it still exists.
  PoolManager* OwnerPool() const { return _pool.Get(); }
  bool IsSpawned() const { return _spawned; }

  static void Reflect(engine::reflect::TypeBuilder<PoolableComponent>& t);

 private:
  friend class PoolManager;
  engine::Handle<PoolManager> _pool;
  bool _spawned = false;
  bool _released = false;  // in the free list
};

// Added to instances whose template has no pooled component.
class PoolableSceneObject : public PoolableComponent {
 public:
  void OnSpawned() override;
  void OnReleased() override;
  static void Reflect(engine::reflect::TypeBuilder<PoolableSceneObject>& t);
};

// One pool: the instances handed out and the free ones, over one template.
class PoolManager : public engine::Component {
 public:
  engine::Template* templateAsset = nullptr;  // set in the scene data, or by the registry
  int32_t preload = 0;
  int32_t capacity = 0;  // 0: unlimited

  // The template's root node (the asset's root, or a live node given by the registry).
  const engine::Node* TemplateNode() const;
  void SetTemplateNode(const engine::Node* node) { _templateNode = node; }

  size_t SpawnedCount() const { return _spawned.size(); }
  size_t ReleasedCount() const { return _released.size(); }
  size_t TotalCount() const { return _spawned.size() + _released.size(); }
  int32_t Preload() const { return preload; }
  int32_t Capacity() const { return capacity; }

  // A free instance, or a new one while under capacity; null when full.
  PoolableComponent* Spawn();
  // Back to the free list (kept once); OnReleased runs every time.
  void Release(PoolableComponent* instance);

  // Registers for its template and makes the preloaded instances.
  void Awake() override;
  void OnDestroy() override;

  static void Reflect(engine::reflect::TypeBuilder<PoolManager>& t);

 private:
  PoolableComponent* Make();
  const engine::Node* _templateNode = nullptr;
  std::vector<engine::Handle<PoolableComponent>> _spawned;
  std::vector<engine::Handle<PoolableComponent>> _released;
};

// The process-wide registry of pools.
class PoolRegistry {
 public:
  // An instance of the template, placed (and parented first, when given); null when
  // its pool is full ("Not enough capacity in pool to instantiate : " + name).
  static engine::Node* Spawn(const engine::Node& templateNode);
  static engine::Node* Spawn(const engine::Node& templateNode, engine::Vec3 position, engine::Quat rotation,
                             engine::Node* parent = nullptr);
  static engine::Node* Spawn(const engine::Template& tpl, engine::Vec3 position, engine::Quat rotation,
                             engine::Node* parent = nullptr);
  // Back to its pool; an object the registry did not hand out is left alone.
  static void Release(engine::Node* instance);
  // The pool registered for the template, or null.
  static PoolManager* Find(const engine::Node& templateNode);
  static void Register(const engine::Node& templateNode, PoolManager* pool);
  static void Unregister(PoolManager* pool);
  // Forgets every pool (the start-up hook).
  static void Clear();
};

// The game's base for pooled components, typed.
template <class T>
class Poolable : public PoolableComponent {
 public:
  bool deactivateOnRelease = true;
  engine::Event<> onSpawned;
  engine::Event<> onReleased;

  static T* Get(const engine::Node& templateNode, engine::Vec3 position, engine::Quat rotation) {
    engine::Node* n = PoolRegistry::Spawn(templateNode, position, rotation);
    return n ? n->GetComponent<T>() : nullptr;
  }
  static T* Get(const engine::Template& tpl, engine::Vec3 position, engine::Quat rotation) {
    engine::Node* n = PoolRegistry::Spawn(tpl, position, rotation);
    return n ? n->GetComponent<T>() : nullptr;
  }
  void Return() { PoolRegistry::Release(GetNode()); }

  void OnSpawned() override {
    GetNode()->SetActive(true);
    onSpawned.Invoke();
  }
  void OnReleased() override {
    onReleased.Invoke();
    if (deactivateOnRelease) GetNode()->SetActive(false);
    if (parentToPool && poolRoot) GetNode()->SetParent(poolRoot.Get(), true);
  }
};

void RegisterPoolingTypes(engine::reflect::Registry& registry);

}  // namespace Pooling
