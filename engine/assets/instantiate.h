#pragma once
// Instantiating templates and copying live subtrees.
//
// A copy has fresh nodes and components with every registered field copied
// through the registry: references to nodes and components inside the copied
// subtree (fields, event targets, object constants) point at their copies;
// references to anything outside it are kept; asset references are shared;
// polymorphic records are deep-copied. Listeners added in code and unregistered
// run-time state are not copied. The copy keeps the original's names.
//
// The copy is built detached, then placed under the parent (or at the root of
// the scene); its creation and enable hooks then run depth first in hierarchy
// order, as for a loaded scene.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/math.h"

namespace engine {

class Node;
class Scene;
class Template;
class Component;

struct InstantiateDef {
  Node* parent = nullptr;     // place under this node...
  Scene* scene = nullptr;     // ...or at the root of this scene; neither: the active scene of Engine::Current()
  bool placeInWorld = false;  // true: put the copy's root at `position`/`rotation` in world space
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

// Copies `original` and its subtree. Null (with `error`, or logged) when a
// component's type is not registered or there is nowhere to put the copy.
Node* Instantiate(const Node& original, const InstantiateDef& def = {}, std::string* error = nullptr);
// Copies a template's root.
Node* Instantiate(const Template& tpl, const InstantiateDef& def = {}, std::string* error = nullptr);
inline Node* Instantiate(const Node& original, Node* parent) {
  InstantiateDef d;
  d.parent = parent;
  return Instantiate(original, d);
}
// Copies the node subtree of `original` and returns the copy of `original`.
Component* InstantiateComponent(const Component& original, const InstantiateDef& def = {},
                                std::string* error = nullptr);
template <class T>
T* Instantiate(const T& original, const InstantiateDef& def = {},
               std::string* error = nullptr) requires std::is_base_of_v<Component, T> {
  return static_cast<T*>(InstantiateComponent(original, def, error));
}

// Builds a detached copy without placing it (no hooks run); for loaders and pools.
std::unique_ptr<Node> CloneDetached(const Node& original, std::string* error = nullptr);

}  // namespace engine
