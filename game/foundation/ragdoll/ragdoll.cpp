/*
 * Switches a skin between its animator and its physics bodies, and builds and checks the list of
 * parts this works on. FindBodies fills the list from the node hierarchy, and SetIsEnabled then
 * flips the animator, the IK solvers and each part together. Impulses and the root body read the
 * same list, so its order matters: the first part stands for the whole ragdoll.
 */
#include "game/foundation/ragdoll/ragdoll.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/ik.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace Game {

using engine::Collider;
using engine::Rigidbody;

bool Ragdoll::IsEnabled() const {
  if (parts.empty()) return false;
  // One collider is enough to tell, since SetIsEnabled sets them all alike.
  const Collider* c = parts.front().collider.Get();
  return c && c->Enabled();
}

void Ragdoll::SetIsEnabled(bool value) {
  if (engine::Animator* a = animator.Get()) a->SetEnabled(!value);
  if (value) {
    for (auto& c : GetNode()->Components())
      if (auto* s = dynamic_cast<engine::IKSolver*>(c.get()); s && s->Enabled()) {
        // Only solvers that are on now are remembered, so one that was already off stays off
        // afterwards. A second enable finds none running and adds nothing.
        s->SetEnabled(false);
        pausedSolvers_.emplace_back(s);
      }
  } else {
    for (auto& s : pausedSolvers_)
      if (s) s->SetEnabled(true);
    pausedSolvers_.clear();
  }
  for (RagdollPart& p : parts) {
    if (Rigidbody* b = p.body.Get()) b->isKinematic = !value;
    if (Collider* c = p.collider.Get()) c->SetEnabled(value);
  }
}

std::vector<Rigidbody*> Ragdoll::Bodies() const {
  std::vector<Rigidbody*> out;
  out.reserve(parts.size());
  // A missing body stays in the result as null, so index i here matches parts[i].
  for (const RagdollPart& p : parts) out.push_back(p.body.Get());
  return out;
}

Rigidbody* Ragdoll::Root() const { return parts.empty() ? nullptr : parts.front().body.Get(); }

void Ragdoll::AddImpulse(engine::Vec3 position, engine::Vec3 impulse) {
  // The impulse is not shared out: ten parts given (0, 0, -20) receive 200 in total along that
  // axis.
  for (RagdollPart& p : parts)
    if (Rigidbody* b = p.body.Get()) b->AddForceAtPosition(impulse, position, engine::ForceMode::Impulse);
}

namespace {
void Collect(engine::Node* n, int32_t layer, std::vector<RagdollPart>& out, bool top) {
  // An inactive child ends the search of its whole branch, but the starting node is searched even
  // when inactive.
  if (!top && !n->ActiveSelf()) return;
  std::vector<Rigidbody*> bodies;
  n->GetComponents<Rigidbody>(bodies);
  // A node with two bodies gives two parts sharing one collider. The layer changes only on nodes
  // that yield a part, and a node without a collider still has its children searched.
  if (Collider* c = n->GetComponent<Collider>())
    for (Rigidbody* b : bodies) {
      n->SetLayer(layer);
      out.push_back({b, c});
    }
  for (auto& child : n->Children()) Collect(child.get(), layer, out, false);
}

// A part must name a body and a collider, both on one node: a skin without the
// bones its ragdoll names fails here, not when it falls.
void CheckRagdoll(const engine::Object& object, std::vector<engine::reflect::CheckIssue>& issues) {
  const auto& r = static_cast<const Ragdoll&>(object);
  for (size_t i = 0; i < r.parts.size(); ++i) {
    const RagdollPart& p = r.parts[i];
    // Issues carry the path of the field at fault: a third part without a body is reported at
    // "parts/2/body".
    std::string at = "parts/" + std::to_string(i);
    if (!p.body.Get()) issues.push_back({at + "/body", "the part has no rigid body"});
    if (!p.collider.Get()) issues.push_back({at + "/collider", "the part has no collider"});
    if (p.body.Get() && p.collider.Get() && p.body->GetNode() != p.collider->GetNode())
      issues.push_back({at + "/collider", "the collider is not on the body's node"});
  }
  if (!(r.layer >= 0 && r.layer < 32)) issues.push_back({"layer", "a layer is 0 to 31"});
}
}  // namespace

void Ragdoll::FindBodies() {
  // The old list goes first, so a repeated call rebuilds the parts instead of doubling them, and
  // entries set by hand are lost.
  parts.clear();
  Collect(GetNode(), layer, parts, true);
}

void RagdollPart::Reflect(engine::reflect::TypeBuilder<RagdollPart>& t) {
  t.Field<&RagdollPart::body>("body").Field<&RagdollPart::collider>("collider");
}

void Ragdoll::Reflect(engine::reflect::TypeBuilder<Ragdoll>& t) {
  t.Base<engine::Component>()
      .Field<&Ragdoll::animator>("animator")
      .Field<&Ragdoll::layer>("layer")
      .Range(0, 31)
      .Field<&Ragdoll::parts>("parts")
      .Count(0, 64)
      .Method<&Ragdoll::Enable>("Enable")
      .Method<&Ragdoll::Disable>("Disable")
      .Method<&Ragdoll::SetIsEnabled>("SetIsEnabled")
      .Method<&Ragdoll::FindBodies>("FindBodies")
      .Check(&CheckRagdoll);
}

}  // namespace Game
