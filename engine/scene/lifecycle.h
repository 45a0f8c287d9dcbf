#pragma once
// Internal: the lifecycle walks shared by nodes, components, scenes and the engine.

namespace engine {

class Node;
class Component;
class Engine;

struct Lifecycle {
  // Creation and enable hooks for a subtree that just became active.
  static void Activate(Node* root);
  // Disable hooks (and routine stops) for a subtree that just became inactive.
  static void Deactivate(Node* root);
  static void Awake(Component* c);
  static void Enable(Component* c);
  static void Disable(Component* c);
  // Disable and destroy hooks for a subtree, then releases its ids; the
  // caller frees the memory.
  static void Teardown(Node* root);
  static void Teardown(Component* c);

 private:
  static void MarkDestroying(Node* n);
  static void DisableAll(Node* n, Engine* e);
  static void DestroyAll(Node* n, Engine* e);
  static void ReleaseAll(Node* n);
};

}  // namespace engine
