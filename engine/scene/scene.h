#pragma once
// Scenes and the scene manager: loading by name through a registered loader,
// single or beside the loaded scenes, unloading, and persistent nodes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Node;
class Engine;

class Scene final : public Object {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene() override;

  Engine& GetEngine() const { return *engine_; }
  bool IsLoaded() const { return loaded_; }
  // Order in which loaded scenes were loaded; larger is later.
  uint64_t LoadOrder() const { return loadOrder_; }
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }

  // Creates an active root node.
  Node* CreateNode(std::string name);
  // Adds detached subtrees as roots: all of them are attached first, then
  // their creation and enable hooks run, in order, depth first.
  void AddRoots(std::vector<std::unique_ptr<Node>> roots);
  Node* AddRoot(std::unique_ptr<Node> root);
  // First node with this name, depth first, or a path "Root/Child".
  Node* Find(std::string_view pathOrName) const;

 private:
  friend class Node;
  friend class SceneManager;
  friend class Engine;
  friend struct Lifecycle;
  Engine* engine_;
  std::vector<std::unique_ptr<Node>> roots_;
  bool loaded_ = false;
  uint64_t loadOrder_ = 0;
};

enum class LoadMode { Single, Additive };

// A queued load or unload. Done at the end of the frame that requested it;
// a routine can `co_await` it.
class SceneOperation {
 public:
  SceneOperation() = default;
  bool IsDone() const { return state_ && state_->done; }
  bool Succeeded() const { return state_ && state_->done && state_->error.empty(); }
  const std::string& Error() const;
  Scene* GetScene() const;
  const std::string& SceneName() const;
  // Called once when done (at once if it already is).
  void OnCompleted(std::function<void(const SceneOperation&)> callback) const;
  explicit operator bool() const { return static_cast<bool>(state_); }

 private:
  friend class SceneManager;
  struct State {
    std::string name;
    bool done = false;
    std::string error;
    Handle<Scene> scene;
    std::vector<std::function<void(const SceneOperation&)>> callbacks;
  };
  std::shared_ptr<State> state_;
};

// Fills a new scene: builds detached root nodes; returns false with an error to create nothing.
using SceneLoader = std::function<bool(Scene& scene, std::vector<std::unique_ptr<Node>>& roots, std::string& error)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // An empty loaded scene, added after the loaded ones.
  Scene* CreateScene(std::string name);
  void SetLoader(SceneLoader loader) { loader_ = std::move(loader); }
  // Queues a load; with Single every loaded scene is unloaded first (persistent nodes survive).
  SceneOperation LoadScene(std::string name, LoadMode mode = LoadMode::Single);
  SceneOperation UnloadScene(Scene* scene);
  SceneOperation UnloadScene(std::string_view name);
  // Loads at once, outside the frame; for start-up, tools and tests.
  Scene* LoadSceneNow(std::string name, LoadMode mode, std::string* error = nullptr);
  void UnloadSceneNow(Scene* scene);

  // Loaded scenes in load order (the persistent scene is not listed).
  std::vector<Scene*> LoadedScenes() const;
  size_t SceneCount() const;
  Scene* FindScene(std::string_view name) const;
  Scene* ActiveScene() const;
  void SetActiveScene(Scene* scene);
  // Moves the root of `node`'s hierarchy into the persistent scene, so single loads keep it.
  void DontDestroyOnLoad(Node* node);
  Scene* PersistentScene();
  Scene* PersistentSceneIfAny() const { return persistent_.get(); }

  // Runs queued operations; the engine calls it at the end of each frame.
  void ProcessOperations();
  void UnloadEverything();

 private:
  struct Pending {
    enum Kind { Load, Unload } kind;
    LoadMode mode;
    Handle<Scene> target;
    SceneOperation op;
  };
  void Complete(SceneOperation& op);
  Scene* DoLoad(const std::string& name, LoadMode mode, std::string& error);
  void DoUnload(Scene* scene);
  void TeardownRoots(Scene* scene);

  Engine& engine_;
  SceneLoader loader_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Pending> pending_;
  Handle<Scene> active_;
  uint64_t nextOrder_ = 1;
};

}  // namespace engine
