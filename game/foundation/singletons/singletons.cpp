/*
 * Backs the per-type singletons with a registry held by the current engine. A singleton type draws
 * one slot number for the whole process, and each registry uses it as an index into its own slots.
 * No new registry is made during shutdown, and components on their way to destruction stop
 * counting as instances.
 */
#include "game/foundation/singletons/singletons.h"

#include "engine/reflect/builder.h"

namespace Utils {

SingletonRegistry* SingletonRegistry::Current() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (auto* r = e->GetService<SingletonRegistry>()) return r;
  return e->IsShuttingDown() ? nullptr : &e->AddService<SingletonRegistry>();
}

namespace detail {
size_t NextSingletonSlot() {
  static size_t next = 0;
  return next++;
}

bool IsOnItsWayOut(const engine::Component* c) {
  if (!c->IsAlive() || c->IsDestroyPending()) return true;
  // Destroying a node takes its descendants along, so a pending ancestor counts too.
  for (const engine::Node* n = c->GetNode(); n; n = n->Parent())
    if (n->IsDestroyPending()) return true;
  return false;
}
}  // namespace detail

void InitializableAssetReference::Init() {
  for (engine::Asset* a : references)
    if (auto* init = dynamic_cast<IInitializable*>(a)) init->Init();
}

void InitializableAssetReference::Reflect(engine::reflect::TypeBuilder<InitializableAssetReference>& t) {
  t.Base<engine::Component>()
      .Field<&InitializableAssetReference::references>("references")
      .Method<&InitializableAssetReference::Init>("Init");
}

void RegisterSingletonTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<InitializableAssetReference>(r, "InitializableAssetReference");
}

}  // namespace Utils
