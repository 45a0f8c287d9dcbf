/*
 * Runs component hooks over node subtrees and keeps the flags that stop a hook from running twice.
 * Activate goes parent first, waking and then enabling each component before it enters the
 * children, while Deactivate takes the same path to disable. Tearing down a node makes separate
 * passes over the whole subtree: mark, disable, destroy, release ids. So OnDisable has run
 * throughout the subtree before the first OnDestroy.
 */
#include "engine/scene/lifecycle.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// A failing hook is logged and the walk goes on, as a frame loop must.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::Error("{} of a component on '{}' failed: {}", hook, c->GetNode() ? c->GetNode()->Name() : "", e.what());
  }
}

}  // namespace

void Lifecycle::Awake(Component* c) {
  if (c->awoken_) return;
  // Set before the hook runs, so a hook that leads back here, or one that throws, cannot cause a
  // second Awake.
  c->awoken_ = true;
  Guarded(c, "Awake", [&] { c->Awake(); });
}

void Lifecycle::Enable(Component* c) {
  if (c->enableCalled_ || !c->enabled_ || c->destroyed_) return;
  Engine* e = c->node_->GetEngine();
  // Without a scene there is no engine; enableCalled_ stays false, so a later Activate can still
  // enable the component.
  if (!e) return;
  c->enableCalled_ = true;
  e->Register(c);
  // Disabling and enabling again while startQueued_ is set adds no second entry to the start
  // queue.
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    e->startQueue_.push_back(c);
  }
  Guarded(c, "OnEnable", [&] { c->OnEnable(); });
}

void Lifecycle::Disable(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  if (Engine* e = c->node_->GetEngine()) e->Unregister(c);
  Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void Lifecycle::Activate(Node* node) {
  if (!node->activeInHierarchy_ || node->destroying_) return;
  // A hook may destroy or deactivate this node, so the handle is tested after each one, before the
  // node is read again.
  Handle<Node> keep(node);
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    if (c->destroyed_) continue;
    Awake(c);
    if (!keep || !node->activeInHierarchy_) return;
    if (c->enabled_) Enable(c);
    if (!keep || !node->activeInHierarchy_) return;
  }
  for (size_t i = 0; i < node->children_.size(); ++i) {
    Activate(node->children_[i].get());
    if (!keep || !node->activeInHierarchy_) return;
  }
}

void Lifecycle::Deactivate(Node* node) {
  Engine* e = node->GetEngine();
  for (size_t i = 0; i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    Disable(c);
    // Deactivation stops routines even of components that were already disabled.
    if (e) e->Routines().StopAll(c->Id());
  }
  for (size_t i = 0; i < node->children_.size(); ++i) Deactivate(node->children_[i].get());
}

void Lifecycle::Teardown(Component* c) {
  if (c->destroyed_) return;
  Engine* e = c->node_ ? c->node_->GetEngine() : nullptr;
  Disable(c);
  if (e) e->Routines().StopAll(c->Id());
  c->destroyed_ = true;
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  // Stopped a second time because OnDestroy may itself have started routines.
  if (e) e->Routines().StopAll(c->Id());
  c->ReleaseId();
}

void Lifecycle::MarkDestroying(Node* n) {
  n->destroying_ = true;
  for (auto& child : n->children_) MarkDestroying(child.get());
}
void Lifecycle::DisableAll(Node* n, Engine* e) {
  for (size_t i = 0; i < n->components_.size(); ++i) {
    Component* c = n->components_[i].get();
    Disable(c);
    if (e) e->Routines().StopAll(c->Id());
  }
  for (size_t i = 0; i < n->children_.size(); ++i) DisableAll(n->children_[i].get(), e);
}
void Lifecycle::DestroyAll(Node* n, Engine* e) {
  for (size_t i = 0; i < n->components_.size(); ++i) {
    Component* c = n->components_[i].get();
    if (c->destroyed_) continue;
    // Set before the hook, so a nested teardown of the same component returns early.
    c->destroyed_ = true;
    if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (e) e->Routines().StopAll(c->Id());
  }
  for (size_t i = 0; i < n->children_.size(); ++i) DestroyAll(n->children_[i].get(), e);
}
void Lifecycle::ReleaseAll(Node* n) {
  for (auto& c : n->components_) c->ReleaseId();
  for (auto& child : n->children_) ReleaseAll(child.get());
  n->ReleaseId();
}

void Lifecycle::Teardown(Node* root) {
  // A node whose id is already released has been through all the passes.
  if (root->destroying_ && !root->IsAlive()) return;
  Engine* e = root->GetEngine();
  MarkDestroying(root);
  DisableAll(root, e);
  DestroyAll(root, e);
  // Ids go last, so objects in the subtree still count as alive while the OnDestroy hooks run.
  ReleaseAll(root);
}

}  // namespace engine
