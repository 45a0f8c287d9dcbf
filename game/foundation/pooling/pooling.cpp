/*
 * Hands out copies of template nodes and takes them back for reuse, with a map from template node
 * to pool kept per engine. A spawn looks up the template's pool, or builds a holder node with a
 * PoolManager in the active scene, and the pool then reuses a free instance or copies the
 * template. A release goes the other way, through the pool recorded on the instance. Pools enter
 * the map in Awake and leave it in OnDestroy, and the map holds only handles, so a lookup can tell
 * when a template or pool has gone.
 */
#include "game/foundation/pooling/pooling.h"

#include <unordered_map>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace Pooling {

namespace {

struct Entry {
  // Templates can go away (live nodes, freed prototypes) and their address be reused.
  engine::Handle<engine::Node> templateNode;
  engine::Handle<PoolManager> pool;
};

// The pools of one engine: a template shared by two engines has a pool in each.
struct PoolMap : engine::EngineService {
  std::unordered_map<const engine::Node*, Entry> pools;
};

std::unordered_map<const engine::Node*, Entry>& Pools() {
  engine::Engine* e = engine::Engine::Current();
  // During shutdown an existing map is still used, so pools destroyed then can unregister, but no
  // new service is made.
  if (e && (!e->IsShuttingDown() || e->GetService<PoolMap>())) return e->Service<PoolMap>().pools;
  static std::unordered_map<const engine::Node*, Entry> none;  // no engine runs: nothing outlives the call
  none.clear();
  return none;
}

}  // namespace

// --- components ---

void PoolableComponent::Reflect(engine::reflect::TypeBuilder<PoolableComponent>& t) {
  t.Base<engine::Component>().Field<&PoolableComponent::parentToPool>("parentToPool");
}

void PoolableSceneObject::OnSpawned() {
  // An instance in use leaves the pool's node here; OnReleased puts it back.
  if (parentToPool && GetNode()->Parent()) GetNode()->SetParent(nullptr, true);
  GetNode()->SetActive(true);
}

void PoolableSceneObject::OnReleased() {
  GetNode()->SetActive(false);
  if (parentToPool && poolRoot) GetNode()->SetParent(poolRoot.Get(), true);
}

void PoolableSceneObject::Reflect(engine::reflect::TypeBuilder<PoolableSceneObject>& t) { t.Base<PoolableComponent>(); }

// --- PoolManager ---

const engine::Node* PoolManager::TemplateNode() const {
  // A node given by the registry wins over the asset.
  if (_templateNode) return _templateNode;
  return templateAsset ? templateAsset->Root() : nullptr;
}

void PoolManager::Awake() {
  const engine::Node* tpl = TemplateNode();
  if (!tpl) {
    engine::log::Error("PoolManager '{}': no template (field 'templateAsset')", GetNode()->Name());
    return;
  }
  PoolRegistry::Register(*tpl, this);
  // A capacity of 0 sets no limit. Preload 10 with capacity 4 makes 4 instances; with capacity 0
  // it makes all 10.
  int32_t n = capacity == 0 ? preload : (preload < capacity ? preload : capacity);
  if (n > 0) {
    _released.reserve(static_cast<size_t>(n));
    _spawned.reserve(static_cast<size_t>(capacity > 0 ? capacity : n));
  }
  for (int32_t i = 0; i < n; ++i) {
    PoolableComponent* p = Make();
    if (!p) break;
    // Preloaded instances go straight to the free list and get OnReleased without an earlier
    // OnSpawned, so overrides must work in that order.
    p->_released = true;
    _released.emplace_back(p);
    p->OnReleased();
  }
}

void PoolManager::OnDestroy() { PoolRegistry::Unregister(this); }

PoolableComponent* PoolManager::Make() {
  const engine::Node* tpl = TemplateNode();
  if (!tpl) return nullptr;
  engine::InstantiateDef def;
  def.scene = GetNode()->GetScene();
  std::string error;
  engine::Node* copy = engine::Instantiate(*tpl, def, &error);
  if (!copy) {
    engine::log::Error("Pool of '{}': cannot copy the template: {}", tpl->Name(), error);
    return nullptr;
  }
  // The count is taken before the copy joins a list: with two instances held, the copy of "Bolt"
  // is named "Bolt_2".
  copy->SetName(tpl->Name() + "_" + std::to_string(TotalCount()));
  PoolableComponent* p = copy->GetComponent<PoolableComponent>();
  // A template without a pooled component still works: its copy gets the plain one, which only
  // switches the node on and off and moves it to and from the pool root.
  if (!p) p = copy->AddComponent<PoolableSceneObject>();
  if (!p->poolRoot) p->poolRoot = GetNode();
  // Release finds its way back through this handle; an instance without it is ignored by the
  // registry.
  p->_pool = this;
  return p;
}

PoolableComponent* PoolManager::Spawn() {
  // Free instances destroyed by someone else are dropped on the way.
  while (!_released.empty()) {
    // Taken from the back, so the instance released last is reused first.
    engine::Handle<PoolableComponent> h = _released.back();
    _released.pop_back();
    PoolableComponent* p = h.Get();
    if (!p) continue;
    // The flags and the list are settled before OnSpawned, so a hook that releases the instance at
    // once finds it recorded as handed out.
    p->_released = false;
    p->_spawned = true;
    _spawned.push_back(h);
    p->OnSpawned();
    return p;
  }
  // The free list is empty by now, so the handed-out list alone is measured: with capacity 4 and 4
  // entries in it, the caller gets null.
  if (capacity != 0 && static_cast<int32_t>(_spawned.size()) >= capacity) return nullptr;
  PoolableComponent* p = Make();
  if (!p) return nullptr;
  p->_spawned = true;
  _spawned.emplace_back(p);
  p->OnSpawned();
  return p;
}

void PoolManager::Release(PoolableComponent* instance) {
  if (!instance) return;
  if (instance->_spawned) {
    for (size_t i = 0; i < _spawned.size(); ++i)
      if (_spawned[i].Get() == instance) {
        // The last entry fills the gap, which avoids shifting the rest; the order of _spawned
        // therefore means nothing.
        _spawned[i] = _spawned.back();
        _spawned.pop_back();
        break;
      }
    instance->_spawned = false;
  }
  // The flag keeps an instance released twice from entering the free list twice, where two later
  // spawns would share it.
  if (!instance->_released) {
    instance->_released = true;
    _released.emplace_back(instance);
  }
  instance->OnReleased();
}

void PoolManager::Reflect(engine::reflect::TypeBuilder<PoolManager>& t) {
  t.Base<engine::Component>()
      .Field<&PoolManager::templateAsset>("templateAsset")
      .Field<&PoolManager::preload>("preload")
      .Range(0, 10000)
      .Field<&PoolManager::capacity>("capacity")
      .Range(0, 10000);
}

// --- PoolRegistry ---

PoolManager* PoolRegistry::Find(const engine::Node& templateNode) {
  auto& pools = Pools();
  auto it = pools.find(&templateNode);
  if (it == pools.end()) return nullptr;
  // The key is a bare address, which a new node may now occupy. The handle shows whether the entry
  // was made for this node, and a stale one is dropped.
  if (it->second.templateNode.Get() != &templateNode) {
    pools.erase(it);
    return nullptr;
  }
  return it->second.pool.Get();
}

void PoolRegistry::Register(const engine::Node& templateNode, PoolManager* pool) {
  Entry e;
  e.templateNode = const_cast<engine::Node*>(&templateNode);
  e.pool = pool;
  // A later pool for the same template replaces the earlier one in lookups; instances of the
  // earlier pool still return to it through their own handle.
  Pools()[&templateNode] = e;
}

void PoolRegistry::Unregister(PoolManager* pool) {
  auto& pools = Pools();
  // Entries whose pool has already gone are swept out in the same pass. Erasing yields the next
  // iterator, so only the other branch advances.
  for (auto it = pools.begin(); it != pools.end();)
    if (it->second.pool.Get() == pool || !it->second.pool) it = pools.erase(it);
    else ++it;
}

void PoolRegistry::Clear() { Pools().clear(); }

engine::Node* PoolRegistry::Spawn(const engine::Node& templateNode) {
  PoolManager* pool = Find(templateNode);
  if (!pool) {
    engine::Engine* e = engine::Engine::Current();
    engine::Scene* scene = e ? e->Scenes().ActiveScene() : nullptr;
    if (!scene) {
      engine::log::Error("No scene to hold the pool of '{}'", templateNode.Name());
      return nullptr;
    }
    auto holder = std::make_unique<engine::Node>(templateNode.Name() + " Pool");
    pool = holder->AddComponent<PoolManager>();
    // Must come before AddRoot: Awake reads the template to register the pool, and without one it
    // logs an error and stops.
    pool->SetTemplateNode(&templateNode);
    scene->AddRoot(std::move(holder));  // its Awake registers it
    // Covers the case where Awake has not registered the pool by now; otherwise the next spawn
    // would build a second one.
    if (!Find(templateNode)) Register(templateNode, pool);
  }
  PoolableComponent* p = pool->Spawn();
  if (!p) {
    engine::log::Error("Not enough capacity in pool to instantiate : {}", templateNode.Name());
    return nullptr;
  }
  return p->GetNode();
}

engine::Node* PoolRegistry::Spawn(const engine::Node& templateNode, engine::Vec3 position, engine::Quat rotation,
                                  engine::Node* parent) {
  engine::Node* n = Spawn(templateNode);
  if (!n) return nullptr;
  // OnSpawned has already run, so hooks see the instance before it is parented and placed. Placing
  // comes last, so the given position and rotation are applied under the final parent.
  if (parent) n->SetParent(parent, true);
  n->SetPositionAndRotation(position, rotation);
  return n;
}

engine::Node* PoolRegistry::Spawn(const engine::Template& tpl, engine::Vec3 position, engine::Quat rotation,
                                  engine::Node* parent) {
  const engine::Node* root = tpl.Root();
  if (!root) {
    engine::log::Error("Template '{}' has no root to pool", tpl.Name());
    return nullptr;
  }
  return Spawn(*root, position, rotation, parent);
}

void PoolRegistry::Release(engine::Node* instance) {
  if (!instance) return;
  PoolableComponent* p = instance->GetComponent<PoolableComponent>();
  if (!p) return;
  if (PoolManager* pool = p->OwnerPool()) pool->Release(p);
}

void RegisterPoolingTypes(engine::reflect::Registry& r) {
  using engine::reflect::Add;
  // The base goes first, ahead of the type that derives from it.
  Add<PoolableComponent>(r, "PoolableComponent");
  Add<PoolableSceneObject>(r, "PoolableSceneObject");
  Add<PoolManager>(r, "PoolManager");
}

}  // namespace Pooling
