#pragma once
// Lookups over the scene graph and lists, a few math operations, a data-bank
// wait for routines, and small follow components.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Utils {

// --- scene graph and lists ------------------------------------------------------------

// The node an element stands at: the node itself, or a component's node.
inline engine::Node* NodeOf(engine::Node* n) { return n; }
inline engine::Node* NodeOf(engine::Component* c) { return c ? c->GetNode() : nullptr; }

template <class T>
bool TryGetComponentInParent(const engine::Node* node, T*& out) {
  out = node ? node->GetComponentInParent<T>() : nullptr;
  return out != nullptr;
}
template <class T>
bool TryGetComponentInParent(const engine::Component* c, T*& out) {
  return TryGetComponentInParent<T>(c ? c->GetNode() : nullptr, out);
}
template <class T>
bool TryGetComponentInChildren(const engine::Node* node, T*& out) {
  out = node ? node->GetComponentInChildren<T>() : nullptr;
  return out != nullptr;
}

// Nearest first by straight-line distance from `from`; ties keep no promised order.
template <class T>
void SortByDistance(std::vector<T*>& list, engine::Vec3 from) {
  auto distance = [&](T* e) {
    engine::Node* n = NodeOf(e);
    return n ? glm::length(n->Position() - from) : 3.4e38f;
  };
  std::sort(list.begin(), list.end(), [&](T* a, T* b) { return distance(a) < distance(b); });
}
template <class T>
T* SortAndGetClosest(std::vector<T*>& list, engine::Vec3 from) {
  if (list.empty()) return nullptr;
  SortByDistance(list, from);
  return list.front();
}
// The element nearest the node; the list itself is left as it is.
template <class T>
T* GetClosest(const engine::Node* from, const std::vector<T*>& list) {
  if (list.empty() || !from) return nullptr;
  std::vector<T*> copy = list;
  return SortAndGetClosest(copy, from->Position());
}
template <class T>
T* PickOne(const std::vector<T*>& list, engine::Random& random) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

// Every loaded scene that passes the filter (all of them without one).
std::vector<engine::Scene*> GetActiveScenes(engine::Engine& engine,
                                            const std::function<bool(engine::Scene*)>& filter = nullptr);
// The first T on a root of the scene or its active descendants, roots in order.
template <class T>
T* FindInScene(const engine::Scene& scene) {
  for (auto& root : scene.Roots())
    if (T* t = root->GetComponentInChildren<T>()) return t;
  return nullptr;
}
// Every descendant, depth first, each node before its children.
void GetAllChildren(const engine::Node* node, std::vector<engine::Node*>& out);
// The node itself always; descendants that pass the filter (all without one).
void SetLayerToHierarchy(engine::Node* node, int layer, const std::function<bool(engine::Node*)>& filter = nullptr);
void ExecuteOnAllParents(engine::Node* node, const std::function<void(engine::Node*)>& action, bool executeOnSelf);
// Whether the direction to `target` is within `angleCheck` degrees of the node's forward.
bool IsInFront(const engine::Node* node, engine::Vec3 target, float angleCheck);
// The first node of the subtree (itself included; inactive ones too when asked) with the tag.
engine::Node* FindChildWithTag(engine::Node* node, std::string_view tag, bool inactive);
// Whether `child` is the node itself or one of its active descendants.
bool HasSceneObjectAsChild(const engine::Node* node, const engine::Node* child);
bool Overlaps(const engine::Rect& a, const engine::Rect& b);

// --- math -----------------------------------------------------------------------------------

// The input's place between oldLow and oldHigh, clamped, applied between newLow and newHigh.
float Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh);
engine::Vec3 RotateAroundY(engine::Vec3 v, float angle);
engine::Vec3 RotateAroundZ(engine::Vec3 v, float angle);
engine::Vec3 RandomTo(engine::Vec3 from, engine::Vec3 to, engine::Random& random);
inline bool HasLayer(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }
inline engine::Color WithAlpha(engine::Color c, float alpha) {
  c.a = alpha;
  return c;
}

// --- data bank wait ---------------------------------------------------------------------------

// A routine wait that ends on the first check after the event was raised once.
// Its one-shot subscription is removed when it fires or when the wait is dropped.
class WaitEventCalled {
 public:
  explicit WaitEventCalled(Data::ScriptableEvent<>* event);
  WaitEventCalled(WaitEventCalled&&) noexcept = default;
  WaitEventCalled& operator=(WaitEventCalled&&) noexcept = default;
  bool IsDone() const { return !_state || _state->fired; }

 private:
  struct State {
    bool fired = false;
    Data::Subscription subscription;  // ends at the first raise, or with the wait
    void OnRaised();
  };
  std::unique_ptr<State> _state;
};

// --- small components -----------------------------------------------------------------------

// Takes the reference's world position and rotation every frame.
class FollowNode : public engine::Component {
 public:
  engine::Handle<engine::Node> reference;
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<FollowNode>& t);
};

// Keeps a fixed world rotation (Euler degrees) every frame.
class FixedRotation : public engine::Component {
 public:
  engine::Vec3 rotation{0};
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<FixedRotation>& t);
};

void RegisterHelperTypes(engine::reflect::Registry& registry);

}  // namespace Utils
