/*
 * Holds scenes as lists of root nodes and runs their loading and unloading. Requests are queued
 * with a shared state that the caller also holds; ProcessOperations later takes the queue, does
 * the work through DoLoad or DoUnload, and reports through Complete. A load builds its nodes
 * detached, then lists the scene and marks it loaded before the roots are added and their hooks
 * run. The persistent scene is kept apart from the list, so single loads pass it by.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/node.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : Object(std::move(name)), engine_(&engine) {}

Scene::~Scene() {
  // Hooks ran at unload; here only memory is freed.
  roots_.clear();
}

Node* Scene::CreateNode(std::string name) { return AddRoot(std::make_unique<Node>(std::move(name))); }

Node* Scene::AddRoot(std::unique_ptr<Node> root) {
  Node* raw = root.get();
  std::vector<std::unique_ptr<Node>> one;
  one.push_back(std::move(root));
  AddRoots(std::move(one));
  return raw;
}

void Scene::AddRoots(std::vector<std::unique_ptr<Node>> roots) {
  // Handles let the second loop skip a root that an earlier root's hooks have destroyed.
  std::vector<Handle<Node>> added;
  added.reserve(roots.size());
  for (auto& r : roots) {
    RS_ASSERT(r && !r->parent_ && !r->scene_, "AddRoots takes detached nodes");
    r->SetSceneRecursive(this);
    r->MarkDirty();
    // The result depends on loaded_, so a scene must be marked loaded before its roots are added
    // if they are to become active.
    r->RefreshActiveInHierarchy();
    added.emplace_back(r.get());
    roots_.push_back(std::move(r));
  }
  // Every root is in place before the first creation hook runs.
  for (auto& h : added)
    if (Node* n = h.Get()) Lifecycle::Activate(n);
}

Node* Scene::Find(std::string_view path) const {
  std::string_view first = path.substr(0, path.find('/'));
  // For a bare name, every root is tested before any descendant, so a later root wins over a child
  // of an earlier one. For a path, roots sharing the first name are tried in turn until one holds
  // the rest.
  for (auto& r : roots_) {
    if (r->Name() == first) {
      if (first.size() == path.size()) return r.get();
      if (Node* n = r->Find(path.substr(first.size() + 1))) return n;
    }
  }
  if (path.find('/') != std::string_view::npos) return nullptr;
  for (auto& r : roots_)
    if (Node* n = r->Find(path)) return n;
  return nullptr;
}

// --- operations --------------------------------------------------------------

const std::string& SceneOperation::Error() const {
  // Static, so that an operation without state can still return a valid reference.
  static const std::string kNone;
  return state_ ? state_->error : kNone;
}
Scene* SceneOperation::GetScene() const { return state_ ? state_->scene.Get() : nullptr; }
const std::string& SceneOperation::SceneName() const {
  static const std::string kNone;
  return state_ ? state_->name : kNone;
}
// Callbacks go into the state shared by all copies of the operation, so registering on one copy is
// enough.
void SceneOperation::OnCompleted(std::function<void(const SceneOperation&)> callback) const {
  if (!state_ || !callback) return;
  if (state_->done) callback(*this);
  else state_->callbacks.push_back(std::move(callback));
}

// --- manager -----------------------------------------------------------------

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() { UnloadEverything(); }

Scene* SceneManager::CreateScene(std::string name) {
  auto scene = std::make_unique<Scene>(engine_, std::move(name));
  scene->loaded_ = true;
  scene->loadOrder_ = nextOrder_++;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  // A new scene becomes active only when there is no active one.
  if (!active_) active_ = raw;
  return raw;
}

SceneOperation SceneManager::LoadScene(std::string name, LoadMode mode) {
  SceneOperation op;
  op.state_ = std::make_shared<SceneOperation::State>();
  op.state_->name = name;
  // The queued copy shares its state with the returned one, which is how the caller sees the
  // result. The name is not checked until the queue runs.
  pending_.push_back({Pending::Load, mode, {}, op});
  return op;
}

SceneOperation SceneManager::UnloadScene(Scene* scene) {
  SceneOperation op;
  op.state_ = std::make_shared<SceneOperation::State>();
  // A refused request is completed at once rather than queued, so a callback added to it later
  // runs immediately.
  if (!scene || !scene->loaded_ || scene == persistent_.get()) {
    op.state_->error = "the scene is not loaded";
    Complete(op);
    return op;
  }
  op.state_->name = scene->Name();
  op.state_->scene = scene;
  pending_.push_back({Pending::Unload, LoadMode::Additive, scene, op});
  return op;
}

SceneOperation SceneManager::UnloadScene(std::string_view name) {
  Scene* s = FindScene(name);
  SceneOperation op = UnloadScene(s);
  // Replaces the general message from the call above, which has already completed the operation
  // for a null scene.
  if (!s) op.state_->error = fmt::format("the scene '{}' is not loaded", name);
  return op;
}

void SceneManager::Complete(SceneOperation& op) {
  // Set before the callbacks run, so one that calls OnCompleted again is served at once. The list
  // is moved out so that it cannot change during the loop.
  op.state_->done = true;
  auto callbacks = std::move(op.state_->callbacks);
  for (auto& cb : callbacks) cb(op);
}

Scene* SceneManager::DoLoad(const std::string& name, LoadMode mode, std::string& error) {
  if (!loader_) {
    error = fmt::format("Scene '{}' couldn't be loaded: no scene loader is registered", name);
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(engine_, name);
  std::vector<std::unique_ptr<Node>> roots;
  // Build everything detached first: a scene that fails to load creates nothing.
  bool ok = false;
  try {
    // The loader runs before anything is unloaded, so a failed single load leaves the current
    // scenes in place.
    ok = loader_(*scene, roots, error);
  } catch (const std::exception& e) { error = e.what(); }
  if (!ok) {
    if (error.empty()) error = fmt::format("Scene '{}' couldn't be loaded", name);
    return nullptr;
  }
  if (mode == LoadMode::Single) {
    // A copy is needed because DoUnload erases from scenes_.
    auto loaded = LoadedScenes();
    for (Scene* s : loaded) DoUnload(s);
  }
  // Loaded, listed and active come before AddRoots: activity flags depend on the first, and
  // creation hooks can already look the scene up.
  scene->loaded_ = true;
  scene->loadOrder_ = nextOrder_++;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  if (mode == LoadMode::Single || !active_) active_ = raw;
  raw->AddRoots(std::move(roots));
  return raw;
}

void SceneManager::TeardownRoots(Scene* scene) {
  // Hooks may add roots while we tear down; go again until none are left.
  while (!scene->roots_.empty()) {
    // Moving the list out gives hooks an empty one to add to, which the next pass handles. All
    // roots of a pass are torn down before any is freed, and SetParent on one of them does
    // nothing, as it is no longer listed.
    auto roots = std::move(scene->roots_);
    scene->roots_.clear();
    for (auto& root : roots) Lifecycle::Teardown(root.get());
    roots.clear();
  }
}

void SceneManager::DoUnload(Scene* scene) {
  if (!scene || !scene->loaded_) return;
  TeardownRoots(scene);
  // Cleared only after teardown, so the scene still counts as loaded while the hooks run.
  scene->loaded_ = false;
  // Searched after teardown, since hooks may have changed scenes_ meanwhile.
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == scene; });
  // Keeps the scene in memory until the function returns, after the comparisons below.
  std::unique_ptr<Scene> owned;
  if (it != scenes_.end()) {
    owned = std::move(*it);
    scenes_.erase(it);
  }
  // With A, B and C loaded and B active, unloading B makes A active; unloading C leaves B active.
  if (active_.Get() == scene || !active_) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
  if (active_.Get() == scene) active_ = nullptr;
}

Scene* SceneManager::LoadSceneNow(std::string name, LoadMode mode, std::string* error) {
  std::string err;
  Scene* s = DoLoad(name, mode, err);
  if (!s) log::Error("{}", err);
  // Written on success as well, so an old message in the caller's string does not survive.
  if (error) *error = err;
  return s;
}

void SceneManager::UnloadSceneNow(Scene* scene) { DoUnload(scene); }

void SceneManager::ProcessOperations() {
  // Operations requested by hooks or callbacks during this run go into the emptied queue and wait
  // for the next call.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    if (p.kind == Pending::Load) {
      std::string error;
      Scene* s = DoLoad(p.op.state_->name, p.mode, error);
      if (s) {
        p.op.state_->scene = s;
      } else {
        p.op.state_->error = error;
        log::Error("{}", error);
      }
    } else {
      // An earlier operation in the same batch may have removed the target: after a queued single
      // load, an unload of the old scene ends here with an error.
      if (Scene* s = p.target.Get()) DoUnload(s);
      else p.op.state_->error = "the scene was already unloaded";
    }
    Complete(p.op);
  }
}

// Scenes go from the back of the list to the front, and the persistent scene after them. The queue
// is cleared last, so requests made by teardown hooks are dropped too.
void SceneManager::UnloadEverything() {
  while (!scenes_.empty()) DoUnload(scenes_.back().get());
  if (persistent_) {
    persistent_->loaded_ = true;
    TeardownRoots(persistent_.get());
    persistent_.reset();
  }
  pending_.clear();
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

size_t SceneManager::SceneCount() const { return LoadedScenes().size(); }

Scene* SceneManager::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->loaded_ && s->Name() == name) return s.get();
  return nullptr;
}

Scene* SceneManager::ActiveScene() const { return active_.Get(); }

// Null, an unloaded scene and the persistent scene are ignored, leaving the active scene
// unchanged.
void SceneManager::SetActiveScene(Scene* scene) {
  if (scene && scene->loaded_ && scene != persistent_.get()) active_ = scene;
}

// Created on first use and kept out of scenes_, so FindScene and SceneCount do not see it.
Scene* SceneManager::PersistentScene() {
  if (!persistent_) {
    persistent_ = std::make_unique<Scene>(engine_, "DontDestroyOnLoad");
    persistent_->loaded_ = true;
  }
  return persistent_.get();
}

void SceneManager::DontDestroyOnLoad(Node* node) {
  if (!node || !node->GetScene()) return;
  Node* root = node->Root();
  Scene* target = PersistentScene();
  if (root->scene_ == target) return;
  auto& roots = root->scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == root; });
  // During teardown the root has already been moved out of its scene's list, and the call does
  // nothing.
  if (it == roots.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  roots.erase(it);
  // Only scene pointers change: a root's world transform does not depend on its scene, so nothing
  // is marked dirty, and no hooks run.
  owned->SetSceneRecursive(target);
  target->roots_.push_back(std::move(owned));
}

}  // namespace engine
