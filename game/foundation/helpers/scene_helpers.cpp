/*
 * Walks node trees to collect, tag-search and re-layer nodes, and adds small geometry helpers, a
 * one-shot event wait and two components that override their node's transform in LateUpdate. The
 * tree functions accept a null node and then do nothing or report no match. WaitEventCalled
 * subscribes a heap-held State to the event, which sets the flag that IsDone polls.
 */
#include "game/foundation/helpers/scene_helpers.h"

#include <cmath>

#include "engine/reflect/builder.h"

namespace Utils {

std::vector<engine::Scene*> GetActiveScenes(engine::Engine& engine, const std::function<bool(engine::Scene*)>& filter) {
  std::vector<engine::Scene*> out;
  for (engine::Scene* s : engine.Scenes().LoadedScenes())
    if (!filter || filter(s)) out.push_back(s);
  return out;
}

// Appends to out without clearing it, and leaves out the starting node itself.
void GetAllChildren(const engine::Node* node, std::vector<engine::Node*>& out) {
  if (!node) return;
  for (auto& c : node->Children()) {
    out.push_back(c.get());
    GetAllChildren(c.get(), out);
  }
}

// A descendant the filter rejects does not shield its own children, since each one is tested
// separately.
void SetLayerToHierarchy(engine::Node* node, int layer, const std::function<bool(engine::Node*)>& filter) {
  if (!node) return;
  node->SetLayer(layer);
  std::vector<engine::Node*> all;
  GetAllChildren(node, all);
  for (engine::Node* n : all)
    if (!filter || filter(n)) n->SetLayer(layer);
}

void ExecuteOnAllParents(engine::Node* node, const std::function<void(engine::Node*)>& action, bool executeOnSelf) {
  if (!node || !action) return;
  if (executeOnSelf) action(node);
  for (engine::Node* p = node->Parent(); p; p = p->Parent()) action(p);
}

bool IsInFront(const engine::Node* node, engine::Vec3 target, float angleCheck) {
  if (!node) return false;
  engine::Vec3 to = target - node->Position();
  float len = glm::length(to);
  if (len <= 0) return true;
  // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents that.
  // A target one unit ahead and one to the side is at 45 degrees.
  float cosine = glm::clamp(glm::dot(node->Forward(), to / len), -1.f, 1.f);
  return glm::degrees(std::acos(cosine)) <= angleCheck;
}

engine::Node* FindChildWithTag(engine::Node* node, std::string_view tag, bool inactive) {
  if (!node) return nullptr;
  // An inactive node cuts off its whole branch here, not just itself.
  if (!inactive && !node->ActiveInHierarchy()) return nullptr;
  if (node->CompareTag(tag)) return node;
  for (auto& c : node->Children())
    if (engine::Node* found = FindChildWithTag(c.get(), tag, inactive)) return found;
  return nullptr;
}

bool HasSceneObjectAsChild(const engine::Node* node, const engine::Node* child) {
  if (!node || !child) return false;
  if (node == child) return true;
  for (auto& c : node->Children())
    if (c->ActiveInHierarchy() && HasSceneObjectAsChild(c.get(), child)) return true;
  return false;
}

// The comparisons are strict: rectangles that only share an edge, such as x 0 width 2 beside x 2,
// do not overlap.
bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Remap(5, 0, 10, 100, 200) gives 150, and an input of 15 stops at 200. An empty old range yields
// newLow instead of dividing by zero.
float Remap(float input, float oldLow, float oldHigh, float newLow, float newHigh) {
  float t = oldHigh != oldLow ? engine::Clamp01((input - oldLow) / (oldHigh - oldLow)) : 0.f;
  return newLow + (newHigh - newLow) * t;
}

engine::Vec3 RotateAroundY(engine::Vec3 v, float angle) { return glm::angleAxis(glm::radians(angle), engine::kUp) * v; }
engine::Vec3 RotateAroundZ(engine::Vec3 v, float angle) {
  return glm::angleAxis(glm::radians(angle), engine::kForward) * v;
}

engine::Vec3 RandomTo(engine::Vec3 from, engine::Vec3 to, engine::Random& random) {
  return {random.Range(from.x, to.x), random.Range(from.y, to.y), random.Range(from.z, to.z)};
}

// --- wait -----------------------------------------------------------------------------------

void WaitEventCalled::State::OnRaised() {
  fired = true;
  subscription.Reset();
}

// The subscription is bound to the State's address, so the State lives on the heap, where moving
// the wait does not change that address.
WaitEventCalled::WaitEventCalled(Data::ScriptableEvent<>* event) : _state(std::make_unique<State>()) {
  if (event) _state->subscription = event->SubscribeOnInvoked<&State::OnRaised>(_state.get());
  else _state->fired = true;  // nothing to wait for
}

// --- components ------------------------------------------------------------------------------

void FollowNode::LateUpdate() {
  if (engine::Node* r = reference.Get()) GetNode()->SetPositionAndRotation(r->Position(), r->Rotation());
}

void FixedRotation::LateUpdate() { GetNode()->SetRotation(engine::EulerDegrees(rotation)); }

void FollowNode::Reflect(engine::reflect::TypeBuilder<FollowNode>& t) {
  t.Base<engine::Component>().Field<&FollowNode::reference>("reference");
}
void FixedRotation::Reflect(engine::reflect::TypeBuilder<FixedRotation>& t) {
  t.Base<engine::Component>().Field<&FixedRotation::rotation>("rotation");
}

void RegisterHelperTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<FollowNode>(r, "FollowNode");
  engine::reflect::Add<FixedRotation>(r, "FixedRotation");
}

}  // namespace Utils
