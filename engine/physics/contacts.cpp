// Contacts: Bullet's manifolds turned into one begin event per collider pair,
// delivered after the step to the components of both sides.

#include <exception>

#include "engine/physics/world_impl.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine::physics_detail {

// A static collider counts as standing still. A dynamic body reports the velocity saved before the
// step, because by the time contacts are read the solver has already changed Bullet's own value; a
// kinematic body is read straight from Bullet.
Vec3 WorldImpl::Velocity(const ColliderState* st) {
  if (!st->body) return Vec3(0);
  return st->body->kinematic ? ToVec(st->body->body->getLinearVelocity()) : st->body->preVelocity;
}

// Gathers touches from the manifolds, sorts and merges them by pair, then compares the pairs with
// those of the previous call. Only new pairs become events, which wait in `events` for Deliver.
void WorldImpl::CollectContacts() {
  touches.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
    int n = mf->getNumContacts();
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& p = mf->getContactPoint(i);
      // The point's index picks the child when the object is a compound, so two colliders of one
      // body give separate pairs.
      ColliderState* c0 = ColliderOf(mf->getBody0(), p.m_index0);
      ColliderState* c1 = ColliderOf(mf->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      ContactPoint cp;
      cp.point = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      cp.normal = ToVec(p.m_normalWorldOnB);  // from body1 towards body0
      cp.separation = p.getDistance();
      // Ordering by slot gives a pair one key whichever way Bullet reports it. Slots 7 and 3
      // become 3 and 7, and the normal flips with them so that it still points towards the first.
      if (c0->slot > c1->slot) {
        std::swap(c0, c1);
        cp.normal = -cp.normal;
      }
      uint64_t key = PairKey(c0->slot, c1->slot);
      // Only the last entry is compared here, so a pair whose manifolds are not adjacent gets
      // several entries until the merge below.
      if (touches.empty() || touches.back().key != key) touches.push_back(Touch{key, c0->slot, c1->slot, {}, 0, false});
      Touch& t = touches.back();
      if (t.count < Collision::kMaxContacts) t.points[t.count++] = cp;
      if (cp.separation <= kBeginSlop) t.deep = true;
    }
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // One entry per collider pair, points merged (a pair may span several manifolds).
  size_t w = 0;
  // Compacts in place: w never passes r, so no unread entry is overwritten. Entries of 3 and 3
  // points merge to 4, the limit, but a deep point counts even when its position is dropped.
  for (size_t r = 0; r < touches.size(); ++r) {
    if (w > 0 && touches[w - 1].key == touches[r].key) {
      Touch& dst = touches[w - 1];
      for (int i = 0; i < touches[r].count && dst.count < Collision::kMaxContacts; ++i)
        dst.points[dst.count++] = touches[r].points[i];
      dst.deep = dst.deep || touches[r].deep;
    } else {
      touches[w++] = touches[r];
    }
  }
  touches.resize(w);

  currentKeys.clear();
  for (const Touch& t : touches) {
    // The binary search relies on previousKeys being sorted, which holds because keys are appended
    // in the order of the sorted touches.
    bool known = std::binary_search(previousKeys.begin(), previousKeys.end(), t.key);
    // A known pair stays known at any separation while it has contact points, so jitter around the
    // threshold does not begin it again. A new pair that is merely near is not recorded and can
    // still begin later.
    if (!known && !t.deep) continue;  // near but not yet touching
    currentKeys.push_back(t.key);
    if (known) continue;
    ColliderState* a = colliders[t.a].get();
    ColliderState* b = colliders[t.b].get();
    ContactEvent e;
    e.a = a->collider;
    e.b = b->collider;
    e.bodyA = a->body ? a->body->rb : nullptr;
    e.bodyB = b->body ? b->body->rb : nullptr;
    e.trigger = a->trigger || b->trigger;
    e.velocityA = Velocity(a);
    e.velocityB = Velocity(b);
    e.count = t.count;
    std::copy(t.points, t.points + t.count, e.points);
    events.push_back(e);
  }
  std::swap(previousKeys, currentKeys);
}

namespace {
// Components of `node`, then of `bodyNode` when it is another node.
void Receivers(Node* node, Node* bodyNode, std::vector<Handle<Component>>& out) {
  // Handles are copied out first because a hook may add or remove components while the list is
  // being walked.
  out.clear();
  for (auto& c : node->Components()) out.emplace_back(c.get());
  if (bodyNode && bodyNode != node)
    for (auto& c : bodyNode->Components()) out.emplace_back(c.get());
}

bool Live(const Handle<Collider>& c) { return c && c->IsActiveAndEnabled() && c->IsInWorld(); }

template <class F>
void Notify(std::vector<Handle<Component>>& receivers, const char* hook, F&& call) {
  for (auto& h : receivers) {
    Component* c = h.Get();
    // Checked just before each call, since an earlier hook may have destroyed or disabled this
    // component.
    if (!c || !c->IsActiveAndEnabled()) continue;
    try {
      call(*c);
    } catch (const std::exception& e) {
      log::Error("{} of a component on '{}' failed: {}", hook, c->GetNode()->Name(), e.what());
    }
  }
}
}  // namespace

void WorldImpl::Deliver() {
  if (events.empty()) return;
  // Events raised by the hooks land in the other vector, leaving the one being walked unchanged.
  std::swap(events, dispatching);
  events.clear();
  delivering = true;
  for (const ContactEvent& e : dispatching) {
    for (int side = 0; side < 2; ++side) {
      const Handle<Collider>& self = side == 0 ? e.a : e.b;
      const Handle<Collider>& other = side == 0 ? e.b : e.a;
      // Tested again for the second side: if the first side's hooks removed either collider, the
      // second side hears nothing.
      if (!Live(self) || !Live(other)) break;
      const Handle<Rigidbody>& selfBody = side == 0 ? e.bodyA : e.bodyB;
      Receivers(self->GetNode(), selfBody ? selfBody->GetNode() : nullptr, receivers);
      if (e.trigger) {
        Notify(receivers, "OnTriggerEnter", [&](Component& c) {
          if (Collider* live = other.Get()) c.OnTriggerEnter(*live);
        });
      } else {
        Collision col;
        col.collider = other;
        col.rigidbody = side == 0 ? e.bodyB : e.bodyA;
        col.thisCollider = self;
        // If A falls at (0, -5, 0) onto a static B, A receives (0, -5, 0) and B receives (0, 5,
        // 0).
        col.relativeVelocity = side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
        col.contactCount = e.count;
        for (int i = 0; i < e.count; ++i) {
          col.points[size_t(i)] = e.points[i];
          if (side == 1) col.points[size_t(i)].normal = -e.points[i].normal;
        }
        Notify(receivers, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
      }
    }
  }
  dispatching.clear();
  delivering = false;
}

}  // namespace engine::physics_detail
