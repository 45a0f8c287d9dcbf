/*
 * Keeps a tree of nodes in step with three derived things: world transforms, activity flags and
 * the owning scene. Ownership runs downwards through unique_ptrs, while parent and scene are raw
 * back pointers. Local setters mark a subtree dirty, and world getters rebuild the cached matrix
 * on demand, parents first. Hierarchy changes follow a fixed order: relink, pass on the scene,
 * mark dirty, refresh the activity flags, and only then call Lifecycle, so hooks meet a consistent
 * tree.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"

namespace engine {

Node::Node(std::string name) : Object(std::move(name)) {}

// Members would otherwise die in reverse order of declaration, components before children; the
// explicit clears turn that round.
Node::~Node() {
  // Children and components go first, while this node still exists for them.
  children_.clear();
  components_.clear();
}

// Filters the component queries, so a component waiting for destruction is still stored but no
// longer found.
bool Node::Alive(const Component* c) { return c->IsAlive() && !c->IsDestroyPending(); }

Engine* Node::GetEngine() const { return scene_ ? &scene_->GetEngine() : nullptr; }

size_t Node::SiblingIndex() const {
  // A detached root falls back to its own children, where it cannot be found, and so gets 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// The walk starts at this node, so a node counts as its own child here; the cycle checks in
// AddChild and SetParent rely on that.
bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node* Node::AddChild(std::unique_ptr<Node> child, bool worldPositionStays) {
  RS_ASSERT(child && !child->parent_, "AddChild takes a detached node");
  RS_ASSERT(!IsChildOf(child.get()), "a node cannot become its own descendant");
  // A detached root's local pose is also its world pose, so these values serve as the world pose
  // to keep. Under an unrotated, unscaled parent at x = 10, a child at x = 3 gets local x = -7 if
  // it stays, or lands at world x = 13 if not.
  Vec3 p = child->localPosition_;
  Quat q = child->localRotation_;
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->SetSceneRecursive(scene_);
  raw->MarkDirty();
  if (worldPositionStays) raw->SetPositionAndRotation(p, q);
  raw->RefreshActiveInHierarchy();
  if (raw->activeInHierarchy_) Lifecycle::Activate(raw);
  return raw;
}

// Hands ownership to the caller and leaves scene_ as it was. A node without a parent must have a
// scene, since its root list is searched.
std::unique_ptr<Node> Node::DetachFromParent() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  // Not listed: its scene is being unloaded and already holds it elsewhere.
  if (it == list.end()) return nullptr;
  std::unique_ptr<Node> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_ && (parent || scene_)) return;
  if (parent && parent->IsChildOf(this)) {
    log::Error("cannot parent '{}' under its own descendant '{}'", Name(), parent->Name());
    return;
  }
  Scene* targetScene = parent ? parent->scene_ : scene_;
  if (!parent && !targetScene) return;  // a detached root stays as it is
  // The world pose has to be read before detaching, because it is computed through the old parent.
  Vec3 wp = Position();
  Quat wq = Rotation();
  Vec3 ws = LossyScale();
  bool wasActive = activeInHierarchy_;

  std::unique_ptr<Node> self;
  if (parent_ || scene_) {
    self = DetachFromParent();
    // Nothing has been changed yet at this point, so giving up leaves the node as it was.
    if (!self) return;
  } else {
    log::Error("SetParent on a detached root '{}': use AddChild", Name());
    return;
  }
  parent_ = parent;
  if (parent) parent->children_.push_back(std::move(self));
  else targetScene->roots_.push_back(std::move(self));
  SetSceneRecursive(targetScene);
  MarkDirty();
  if (worldPositionStays) {
    SetPositionAndRotation(wp, wq);
    // World scale 6 under a parent scale of 2 becomes local 3; an axis on which the parent's scale
    // is 0 gets 0 instead of a division by zero.
    Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0));
  }
  RefreshActiveInHierarchy();
  // Hooks run only when the effective state flips; a move between two active parents triggers
  // neither call.
  if (!wasActive && activeInHierarchy_) Lifecycle::Activate(this);
  if (wasActive && !activeInHierarchy_) Lifecycle::Deactivate(this);
}

Node* Node::Find(std::string_view path) const {
  // With a slash, each part must name a direct child of the node before it. The first child that
  // matches is taken, with no return to a later sibling of the same name.
  if (path.find('/') != std::string_view::npos) {
    const Node* n = this;
    while (!path.empty() && n) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      const Node* next = nullptr;
      for (auto& c : n->children_)
        if (c->Name() == part) {
          next = c.get();
          break;
        }
      n = next;
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
  }
  // A bare name is searched in preorder: a child is tested before its own descendants, and those
  // before the next sibling.
  for (auto& c : children_) {
    if (c->Name() == path) return c.get();
    if (Node* found = c->Find(path)) return found;
  }
  return nullptr;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool was = activeInHierarchy_;
  RefreshActiveInHierarchy();
  if (!was && activeInHierarchy_) Lifecycle::Activate(this);
  if (was && !activeInHierarchy_) Lifecycle::Deactivate(this);
}

// Updates flags only; callers compare the old and new value and run the hooks. The parent's flag
// must already be current, which the top-down recursion ensures for descendants.
void Node::RefreshActiveInHierarchy() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded_);
  activeInHierarchy_ = activeSelf_ && parentActive && !destroying_;
  for (auto& c : children_) c->RefreshActiveInHierarchy();
}

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::SetLayer(int layer) {
  RS_ASSERT(layer >= 0 && layer < 32, "layers are 0..31");
  layer_ = layer;
}

Component* Node::Attach(std::unique_ptr<Component> component) {
  RS_ASSERT(component && !component->node_, "component already attached");
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  // On an inactive node the component is only stored, with no hooks run here.
  if (activeInHierarchy_) {
    Lifecycle::Awake(raw);
    // These conditions are read after Awake, so a component that died or a node that was switched
    // off during it is not enabled.
    if (raw->IsAlive() && activeInHierarchy_ && raw->Enabled()) Lifecycle::Enable(raw);
  }
  return raw;
}

// --- transform ---------------------------------------------------------------

void Node::MarkDirty() {
  // A dirty node's descendants are dirty too, so the walk stops early.
  if (dirty_) return;
  dirty_ = true;
  for (auto& c : children_) c->MarkDirty();
}

void Node::UpdateWorld() const {
  if (!dirty_) return;
  glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
             Vec4(localPosition_, 1));
  if (parent_) {
    // Cleaning the parent first means a clean node has no dirty ancestor, which is what lets
    // MarkDirty stop at a node already dirty.
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
  // Counts rebuilds, not setter calls: two moves with no read between them raise it by one.
  ++version_;
}

void Node::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Node::SetLocalRotation(Quat q) {
  // mat3_cast gives a pure rotation only for a unit quaternion.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Node::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Node::Position() const {
  UpdateWorld();
  return Vec3(world_[3]);
}
Quat Node::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vec3 Node::LossyScale() const {
  UpdateWorld();
  // The lengths of the matrix columns carry no sign, so a scale of -2 reads as 2.
  return {glm::length(Vec3(world_[0])), glm::length(Vec3(world_[1])), glm::length(Vec3(world_[2]))};
}

void Node::SetPosition(Vec3 p) {
  if (parent_) SetLocalPosition(Vec3(glm::inverse(parent_->LocalToWorld()) * Vec4(p, 1)));
  else SetLocalPosition(p);
}
void Node::SetRotation(Quat q) {
  // Removes the parent's turn: with the parent at 90 degrees and a target of 120 about the same
  // axis, the local rotation is 30.
  if (parent_) SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
  else SetLocalRotation(q);
}
void Node::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

const Mat4& Node::LocalToWorld() const {
  UpdateWorld();
  return world_;
}
// Inverted anew on each call, so keep the result when converting many points.
Mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }
Vec3 Node::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Node::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
Vec3 Node::TransformDirection(Vec3 d) const { return Rotation() * d; }
Vec3 Node::InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
// A w of 0 leaves out the translation that TransformPoint applies with its w of 1.
Vec3 Node::TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }

void Node::LookAt(Vec3 target, Vec3 up) { SetRotation(LookRotation(target - Position(), up)); }

uint32_t Node::TransformVersion() const {
  // Brings the transform up to date first, so a change still pending is counted.
  UpdateWorld();
  return version_;
}

}  // namespace engine
