/*
 * Supplies the non-template parts of the singleton helpers: the destruction test that instance
 * lookup relies on, and the component that initialises a list of assets.
 */
#include "game/foundation/singletons/singletons.h"

#include "engine/reflect/builder.h"

namespace Utils {

namespace detail {
bool IsOnItsWayOut(const engine::Component* c) {
  if (!c->IsAlive() || c->IsDestroyPending()) return true;
  // Starts at the component's own node and climbs to the root, so a component counts as going when
  // only a distant ancestor is queued.
  for (const engine::Node* n = c->GetNode(); n; n = n->Parent())
    if (n->IsDestroyPending()) return true;
  return false;
}
}  // namespace detail

void InitializableAssetReference::Init() {
  // dynamic_cast of a null pointer gives null, so one test skips both empty and non-initialisable
  // entries.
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
