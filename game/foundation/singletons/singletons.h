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

namespace detail {
// True when the component or one of its nodes is queued for destruction.
bool IsOnItsWayOut(const engine::Component* c);
// First active component of the type that is not on its way out.
template <class T>
T* FindSurvivor() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  T* found = nullptr;
  e->ForEachActiveComponent([&](engine::Component* c) {
    if (T* t = dynamic_cast<T*>(c); t && !IsOnItsWayOut(c)) {
      found = t;
      return true;
    }
    return false;
  });
  return found;
}
}  // namespace detail

// Base of a scene component type T that exists once. Subclasses extend Awake and
// OnDestroy and call the base first.
template <class T>
class MonoSingleton : public engine::Component {
 public:
  // Whether the instance's scene object survives loading another scene.
  bool keepAlive = false;

  // The stored instance if it still exists; otherwise the first active loaded T
  // (stored for next time), or null.
  static T* Instance() {
    if (T* t = _instance.Get(); t && !detail::IsOnItsWayOut(t)) return t;
    _instance = detail::FindSurvivor<T>();
    return _instance.Get();
  }
  static void SetInstance(T* instance) { _instance = instance; }
  static bool HasInstance() { return Instance() != nullptr; }

  // False when this object found another instance at creation and is destroying itself.
  bool IsTheInstance() const { return _instance.Get() == static_cast<const T*>(this); }

  void Awake() override {
    T* self = static_cast<T*>(this);
    T* found = Instance();
    if (found && found != self) {
      GetEngine().Destroy(GetNode());
      return;
    }
    _instance = self;
    if (keepAlive) GetEngine().Scenes().DontDestroyOnLoad(GetNode());
  }
  void OnDestroy() override {
    if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
  }

 private:
  static inline engine::Handle<T> _instance;
};

// Base of an asset type that exists once; its instance is set by Init().
template <class TObject>
class AssetSingleton : public engine::Asset, public IInitializable {
 public:
  // The stored instance, or null before Init() ran (no search).
  static TObject* Instance() { return _instance.Get(); }
  static void SetInstance(TObject* instance) { _instance = instance; }

  void Init() override {
    _instance = static_cast<TObject*>(this);
    OnInit();
  }

 protected:
  virtual void OnInit() = 0;

 private:
  static inline engine::Handle<TObject> _instance;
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
