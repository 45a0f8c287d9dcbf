#pragma once
// A node of the scene graph: transform, hierarchy, activity, layer, tag and components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class Scene;
class Engine;

class Node final : public Object {
 public:
  // A detached node belongs to no scene and is not active in the hierarchy;
  // its components get no hooks until it is attached to a loaded scene.
  explicit Node(std::string name = "Node");
  ~Node() override;

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  Engine* GetEngine() const;
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return children_[i].get(); }
  // Index among its siblings (or among the scene roots).
  size_t SiblingIndex() const;
  Node* Root();
  bool IsChildOf(const Node* ancestor) const;
  // Creates an active child; its components' hooks run as they are added.
  Node* CreateChild(std::string name);
  // Takes ownership of a detached subtree and places it last among the children.
  Node* AddChild(std::unique_ptr<Node> child, bool worldPositionStays = false);
  // Moves this node under `parent` (null: the root of its scene).
  void SetParent(Node* parent, bool worldPositionStays = true);
  // First descendant with this name (depth-first), or a path "a/b/c" of child names.
  Node* Find(std::string_view pathOrName) const;

  // --- activity ---
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  bool IsDestroyPending() const { return destroyPending_; }

  // --- transform ---
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;         // rotation only
  Vec3 InverseTransformDirection(Vec3 d) const;  // rotation only
  Vec3 TransformVector(Vec3 v) const;            // rotation and scale
  Vec3 Forward() const { return TransformDirection(kForward); }
  Vec3 Up() const { return TransformDirection(kUp); }
  Vec3 Right() const { return TransformDirection(kRight); }
  void LookAt(Vec3 target, Vec3 up = kUp);
  // Bumped on every change of this node's world transform (own or inherited);
  // physics uses it to move kinematic bodies only when their node moved.
  uint32_t TransformVersion() const;

  // --- components ---
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Attaches a component built elsewhere (the data loader); hooks run as for AddComponent.
  Component* Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // T may be a component class or any interface a component implements.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (Alive(c.get()))
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (Alive(c.get()))
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // This node first, then its ancestors; inactive nodes are skipped unless asked for.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Node* n = this; n; n = n->parent_)
      if (includeInactive || n->activeInHierarchy_)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const {
    for (const Node* n = this; n; n = n->parent_)
      if (includeInactive || n->activeInHierarchy_) n->GetComponents<T>(out);
  }
  // This node and its descendants, depth-first in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  friend struct Lifecycle;

  static bool Alive(const Component* c);

  void MarkDirty();
  void UpdateWorld() const;
  void SetSceneRecursive(Scene* scene);
  void RefreshActiveInHierarchy();
  std::unique_ptr<Node> DetachFromParent();

  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  mutable uint32_t version_ = 1;

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool destroying_ = false;
};

}  // namespace engine
