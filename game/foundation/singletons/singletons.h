#pragma once
// One globally reachable instance per type: MonoSingleton for scene components,
// AssetSingleton for assets, plus the explicit start-up initialisation of assets.

#include <vector>

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace Utils {

// Something that must be initialised explicitly at start-up.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Init() = 0;
};

// The singletons of one engine: one slot per singleton type. A second engine has its
// own, so two runs in one process never see each other's managers.
class SingletonRegistry : public engine::EngineService {
 public:
  // The registry of the engine being run; null without one.
  static SingletonRegistry* Current();
  engine::Handle<engine::Object>& Slot(size_t index) {
    if (index >= _slots.size()) _slots.resize(index + 1);
    return _slots[index];
  }

 private:
  std::vector<engine::Handle<engine::Object>> _slots;
};

namespace detail {
// True when the component or one of its nodes is queued for destruction.
bool IsOnItsWayOut(const engine::Component* c);
size_t NextSingletonSlot();
// A small number per singleton type, its slot in every registry.
template <class T>
size_t SingletonSlot() {
  static const size_t slot = NextSingletonSlot();
  return slot;
}
template <class T>
T* Stored(SingletonRegistry* r) {
  return r ? static_cast<T*>(r->Slot(SingletonSlot<T>()).Get()) : nullptr;
}
template <class T>
void Store(SingletonRegistry* r, T* instance) {
  if (r) r->Slot(SingletonSlot<T>()) = engine::Handle<engine::Object>(static_cast<engine::Object*>(instance));
}
}  // namespace detail

// Base of a scene component type T that exists once. Subclasses extend Awake and
// OnDestroy and call the base first.
template <class T>
class MonoSingleton : public engine::Component {
 public:
  // Whether the instance's scene object survives loading another scene.
  bool keepAlive = false;

  // The instance of the engine being run (the one created first, while it lives and is
  // not on its way out), or null.
  static T* Instance() { return Live(SingletonRegistry::Current()); }
  static void SetInstance(T* instance) { detail::Store<T>(SingletonRegistry::Current(), instance); }
  static bool HasInstance() { return Instance() != nullptr; }

  // False when this object found another instance at creation and is destroying itself.
  bool IsTheInstance() const {
    return detail::Stored<T>(GetEngine().template GetService<SingletonRegistry>()) == static_cast<const T*>(this);
  }

  void Awake() override {
    T* self = static_cast<T*>(this);
    SingletonRegistry* registry = &GetEngine().template Service<SingletonRegistry>();
    T* found = Live(registry);
    if (found && found != self) {
      GetEngine().Destroy(GetNode());
      return;
    }
    detail::Store<T>(registry, self);
    if (keepAlive) GetEngine().Scenes().DontDestroyOnLoad(GetNode());
  }
  void OnDestroy() override {
    SingletonRegistry* registry = GetEngine().template GetService<SingletonRegistry>();
    if (registry && detail::Stored<T>(registry) == static_cast<T*>(this)) detail::Store<T>(registry, nullptr);
  }

 private:
  static T* Live(SingletonRegistry* registry) {
    T* t = detail::Stored<T>(registry);
    return t && !detail::IsOnItsWayOut(t) ? t : nullptr;
  }
};

// Base of an asset type that exists once; its instance is set by Init().
template <class TObject>
class AssetSingleton : public engine::Asset, public IInitializable {
 public:
  // The instance the engine being run initialised, or null before Init() ran there (no search).
  static TObject* Instance() { return detail::Stored<TObject>(SingletonRegistry::Current()); }
  static void SetInstance(TObject* instance) { detail::Store<TObject>(SingletonRegistry::Current(), instance); }

  void Init() override {
    SetInstance(static_cast<TObject*>(this));
    OnInit();
  }

 protected:
  virtual void OnInit() = 0;
};

// Initialises the listed assets (those that are IInitializable) when asked.
class InitializableAssetReference : public engine::Component, public IInitializable {
 public:
  std::vector<engine::Asset*> references;

  // In list order; empty entries and entries that are not initialisable are skipped.
  void Init() override;
  static void Reflect(engine::reflect::TypeBuilder<InitializableAssetReference>& t);
};

void RegisterSingletonTypes(engine::reflect::Registry& registry);

}  // namespace Utils
