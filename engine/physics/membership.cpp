// Membership: colliders and bodies coming into the world and leaving it, the
// shapes built for them, and a body's mode (kinematic or dynamic, mass, damping).

#include "engine/physics/world_impl.h"

#include "engine/scene/node.h"

namespace engine::physics_detail {

// --- shapes --------------------------------------------------------------------

void WorldImpl::BuildShape(ColliderState& st) {
  // Records the sizes, centre, scale, trigger flag and layer the shape is built from. The shape is
  // built at world scale, so a change of scale needs a new shape, not just a new transform.
  Collider& c = *st.collider;
  ColliderShape s = c.WorldShape();
  st.sized = s;
  st.dims = c.Dimensions();
  st.center = c.center;
  st.scale = c.GetNode()->LossyScale();
  st.trigger = c.isTrigger;
  st.layer = c.GetNode()->Layer();
  switch (s.kind) {
    case ShapeKind::Box: {
      // A flat or zero-scaled box keeps a half extent of at least 0.001, so the shape never has
      // zero volume.
      Vec3 h = glm::max(s.halfExtents, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet's margin lies inside the box; thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
      st.shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere: st.shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f)); break;
    case ShapeKind::Capsule: {
      float r = std::max(s.radius, 1e-3f);
      // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives a cylinder of
      // 1. When the caps alone exceed the height, the cylinder is 0 and the shape is a sphere.
      float cyl = std::max(0.0f, s.height - 2 * r);
      if (s.direction == Axis::X) st.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (s.direction == Axis::Z) st.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else st.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
  }
}

// For colliders with a collision object of their own: static ones and triggers. The stored version
// tells which node transform the placement reflects.
void WorldImpl::PlaceStandalone(ColliderState& st) {
  ColliderShape s = st.collider->WorldShape();
  st.object->setWorldTransform(MakeTransform(s.position, s.rotation));
  st.version = st.collider->GetNode()->TransformVersion();
}

// Stores the shape's pose relative to the body's node using only position and rotation. Scale is
// left out because the world shape already includes it in both its position and its sizes.
void WorldImpl::MeasureChild(ColliderState& st, const BodyState& b) {
  Node* bn = b.rb->GetNode();
  Quat inv = glm::inverse(bn->Rotation());
  ColliderShape s = st.collider->WorldShape();
  st.relPos = inv * (s.position - bn->Position());
  st.relRot = inv * s.rotation;
  st.version = st.collider->GetNode()->TransformVersion();
}

// Bullet puts a body's origin at its centre of mass, so the node's position is shifted by com,
// turned with the node but not scaled.
btTransform WorldImpl::BodyTransform(const BodyState& b) const {
  Node* n = b.rb->GetNode();
  Quat q = n->Rotation();
  return MakeTransform(n->Position() + q * b.com, q);
}

// Maps a Bullet object and a contact's child index back to a collider. The user index says what
// type the user pointer holds, so Attach and EnsureBody must set the two together.
ColliderState* WorldImpl::ColliderOf(const btCollisionObject* o, int index) {
  switch (o->getUserIndex()) {
    case kStaticObject:
    case kTriggerObject: return static_cast<ColliderState*>(o->getUserPointer());
    case kBodyObject: {
      auto* b = static_cast<BodyState*>(o->getUserPointer());
      if (b->children.empty()) return nullptr;
      // With a single direct shape there is no compound, so the index does not name a child and is
      // ignored.
      if (b->direct) return b->children[0];
      if (index < 0 || index >= static_cast<int>(b->children.size())) return nullptr;
      return b->children[static_cast<size_t>(index)];
    }
    default: return nullptr;
  }
}

// --- membership ----------------------------------------------------------------

void WorldImpl::Insert(btCollisionObject* o, int layer) {
  world.addCollisionObject(o, GroupOf(layer), MaskOf(layer));
  world.updateSingleAabb(o);
}

// Bullet keeps the group and mask in the broadphase entry made on adding, so a layer change takes
// effect only through removal and a new insertion.
void WorldImpl::Reinsert(btCollisionObject* o, int layer) {
  world.removeCollisionObject(o);
  Insert(o, layer);
}

namespace {
// Wakes the bodies whose broadphase boxes overlap the query; returning true keeps the search going
// through the rest.
struct WakeCallback final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kBodyObject) o->activate(true);
    return true;
  }
};
}  // namespace

// Bullet does not wake a sleeping body whose support moved or vanished.
void WorldImpl::WakeAround(const btCollisionObject* o) {
  // The box grows by 0.05 on each side to reach bodies that rest with a small gap or sit just
  // outside the shape.
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  btVector3 pad(0.05f, 0.05f, 0.05f);
  WakeCallback cb;
  broadphase.aabbTest(mn - pad, mx + pad, cb);
}

// Prepares storage when a collider becomes known, before it enters the world. Spare and live
// states together cover the known colliders, so AddCollider can normally take a spare instead of
// allocating.
void WorldImpl::KnowCollider() {
  ++knownColliders;
  while (spareStates.size() + colliderCount < knownColliders) spareStates.push_back(std::make_unique<ColliderState>());
  if (colliders.capacity() < knownColliders) {
    // Growth at least doubles: a capacity of 8 with 9 known colliders becomes 16. Reserving the
    // exact count would reallocate on every new collider.
    const size_t room = std::max(knownColliders, 2 * colliders.capacity());
    colliders.reserve(room);
    freeSlots.reserve(room);
    spareStates.reserve(room);
    treeLeaves.reserve(room);
    treeBoxes.reserve(room);
  }
}

void WorldImpl::ForgetCollider() {
  // The guard keeps the unsigned count from wrapping below zero.
  if (knownColliders) --knownColliders;
  // Spares beyond what the known colliders can use are let go (a level unloaded).
  while (!spareStates.empty() && spareStates.size() + colliderCount > knownColliders + 64) spareStates.pop_back();
}

// Does nothing for a collider already in the world. Slots are reused, and the state's address
// stays fixed while the vector grows because the vector holds pointers.
void WorldImpl::AddCollider(Collider& c) {
  if (c.state_) return;
  uint32_t slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(colliders.size());
    colliders.emplace_back();
  }
  std::unique_ptr<ColliderState> st;
  if (!spareStates.empty()) {
    st = std::move(spareStates.back());
    spareStates.pop_back();
  } else {
    st = std::make_unique<ColliderState>();
  }
  st->collider = &c;
  st->slot = slot;
  c.state_ = st.get();
  ColliderState& ref = *st;
  colliders[slot] = std::move(st);
  ++colliderCount;
  Attach(ref);
}

// Leads to one of three outcomes: a solid collider with a body becomes part of that body's shape,
// a trigger gets its own object whether or not it has a body, and a solid collider without a body
// becomes a static object.
void WorldImpl::Attach(ColliderState& st) {
  treeMembersChanged = true;
  BuildShape(st);
  Rigidbody* rb = st.collider->AttachedRigidbody();
  // Creates the body if its own turn has not come yet, so the order in which components are
  // enabled does not matter here.
  BodyState* b = rb ? EnsureBody(*rb) : nullptr;
  st.body = b;
  // Triggers stay out of the compound because Bullet's no-response flag applies to a whole object
  // and would stop the body's solid shapes from pushing.
  if (b && !st.trigger) {
    st.child = true;
    b->children.push_back(&st);
    RebuildBody(*b);
    return;
  }
  st.child = false;
  st.object = std::make_unique<btCollisionObject>();
  st.object->setCollisionShape(st.shape.get());
  st.object->setUserPointer(&st);
  if (st.trigger) {
    st.object->setUserIndex(kTriggerObject);
    st.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // An awake trigger also sees static colliders walk into it.
    st.object->forceActivationState(DISABLE_DEACTIVATION);
    if (b) b->triggers.push_back(&st);
  } else {
    st.object->setUserIndex(kStaticObject);
    st.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Asleep, so Bullet never pairs two static colliders.
    st.object->forceActivationState(ISLAND_SLEEPING);
  }
  // Placed before insertion so that the broadphase box, and the waking around it, use the real
  // position.
  PlaceStandalone(st);
  Insert(st.object.get(), st.layer);
  if (!st.trigger) WakeAround(st.object.get());
}

// Undoes Attach but keeps the state and its slot, so that AddBody and RemoveBody can attach the
// collider again elsewhere. Use FreeCollider afterwards when it leaves for good.
void WorldImpl::Detach(ColliderState& st) {
  treeMembersChanged = true;
  if (st.child) {
    BodyState* b = st.body;
    // Must leave the list before the rebuild, or the new shape would include it again.
    std::erase(b->children, &st);
    st.child = false;
    st.body = nullptr;
    if (!b->taking) RebuildBody(*b);  // drops the compound that still points at st.shape
  } else if (st.object) {
    // Waking comes before removal, while the object still has the shape and transform that mark
    // the area.
    if (!st.trigger) WakeAround(st.object.get());
    world.removeCollisionObject(st.object.get());
    if (st.body) std::erase(st.body->triggers, &st);
    st.object.reset();
    st.body = nullptr;
  }
  // Freed last: the compound or collision object above held a raw pointer to it.
  st.shape.reset();
}

void WorldImpl::FreeCollider(ColliderState& st) {
  uint32_t slot = st.slot;
  st.collider->state_ = nullptr;
  // Slots are reused, so a leftover key would make the next owner's first touch look known and
  // suppress its event. Both halves of the key are checked, and erasing keeps the order the binary
  // search needs.
  std::erase_if(previousKeys, [slot](uint64_t k) { return uint32_t(k >> 32) == slot || uint32_t(k) == slot; });
  std::unique_ptr<ColliderState> spare = std::move(colliders[slot]);
  *spare = ColliderState{};
  spareStates.push_back(std::move(spare));
  treeMembersChanged = true;
  freeSlots.push_back(slot);
  --colliderCount;
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderState* st = c.state_;
  if (!st) return;
  Detach(*st);
  FreeCollider(*st);
}

// Returns the existing body or builds one in the first empty slot. RebuildBody at the end puts it
// into the world, even with no colliders yet.
BodyState* WorldImpl::EnsureBody(Rigidbody& rb) {
  if (rb.state_) return rb.state_;
  size_t slot = 0;
  while (slot < bodies.size() && bodies[slot]) ++slot;
  if (slot == bodies.size()) bodies.emplace_back();
  bodies[slot] = std::make_unique<BodyState>();
  BodyState& b = *bodies[slot];
  b.rb = &rb;
  rb.state_ = &b;
  // A pooled bullet's body lives on while its trigger comes and goes: room made now.
  b.children.reserve(4);
  b.triggers.reserve(4);
  b.kinematic = rb.isKinematic;
  b.gravity = rb.useGravity;
  b.freeze = rb.freezeRotation;
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.layer = rb.GetNode()->Layer();
  // Bullet treats mass 0 as static, hence the floor. The inertia given here is provisional;
  // ApplyBodyMode sets the real one.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), &b.motion, &b.empty, btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBodyObject);
  // Small fast pieces do not need the gyroscopic term, and it costs a solve per body.
  b.body->setFlags(b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  b.body->setLinearVelocity(ToBt(rb.velocity));
  b.body->setAngularVelocity(ToBt(rb.angularVelocity));
  b.pulledVelocity = rb.velocity;
  b.pulledAngular = rb.angularVelocity;
  b.version = rb.GetNode()->TransformVersion();
  pullOrderStale = true;
  RebuildBody(b);
  return &b;
}

void WorldImpl::AddBody(Rigidbody& rb) {
  EnsureBody(rb);
  // Colliders below that were static (or belonged to an outer body) join this one.
  std::vector<Collider*> below = rb.GetNode()->GetComponentsInChildren<Collider>();
  for (Collider* c : below) {
    ColliderState* st = c->state_;
    // Skips colliders outside the world, those already on this body and those with a nearer body
    // of their own.
    if (!st || st->body == rb.state_ || c->AttachedRigidbody() != &rb) continue;
    Detach(*st);
    Attach(*st);
  }
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  // Stops Detach from rebuilding the body after each child while it is being taken apart.
  b->taking = true;
  DropJointsOf(*b);  // Bullet wants constraints gone before their bodies
  pullOrderStale = true;
  // A copy is needed because Detach erases from the very lists being walked.
  std::vector<ColliderState*> members = b->children;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  // The body leaves the world before the loop frees the shapes it points at.
  world.removeRigidBody(b->body.get());
  for (ColliderState* st : members) {
    Detach(*st);
    // Colliders still in play become static or join an outer body; the others leave now.
    if (st->collider->IsActiveAndEnabled()) Attach(*st);
    else FreeCollider(*st);
  }
  rb.state_ = nullptr;
  // The slot is emptied, not erased, so EnsureBody can reuse it. This destroys the body state, so
  // nothing may use b afterwards.
  for (auto& slot : bodies)
    if (slot.get() == b) slot.reset();
}

// Call this whenever the set of children or their poses change. It measures the children, chooses
// a shape, moves the body to its node and returns it to the world through ApplyBodyMode.
void WorldImpl::RebuildBody(BodyState& b) {
  btRigidBody* body = b.body.get();
  if (body->isInWorld()) world.removeRigidBody(body);
  for (ColliderState* st : b.children) MeasureChild(*st, b);
  b.com = Vec3(0);
  // The centre of mass is the plain average of the shape centres, not weighted by size: centres at
  // x = 0 and x = 2 give 1. Without children it stays at the node's origin.
  for (ColliderState* st : b.children) b.com += st->relPos;
  if (!b.children.empty()) b.com /= float(b.children.size());

  btCollisionShape* shape = &b.empty;
  // Holds the old compound until the function returns, because the body still points at it until
  // the new shape is set.
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  // A lone child's offset is absorbed by com, but its rotation has no place in the body's
  // transform, so a turned child still needs a compound.
  b.direct = b.children.size() == 1 && Near(b.children[0]->relRot, Quat(1, 0, 0, 0));
  if (b.direct) {
    shape = b.children[0]->shape.get();
    b.children[0]->childIndex = 0;
  } else if (!b.children.empty()) {
    // The first argument turns on Bullet's tree over the children, used for more than 8 of them.
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8, static_cast<int>(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderState* st = b.children[i];
      st->childIndex = static_cast<int>(i);
      b.compound->addChildShape(MakeTransform(st->relPos - b.com, st->relRot), st->shape.get());
    }
    shape = b.compound.get();
  }
  body->setCollisionShape(shape);
  btTransform t = BodyTransform(b);
  body->setWorldTransform(t);
  // The interpolation and motion-state transforms must match too, or the body could be drawn or
  // synchronised from its old pose.
  body->setInterpolationWorldTransform(t);
  b.motion.setWorldTransform(t);
  b.version = b.rb->GetNode()->TransformVersion();
  ApplyBodyMode(b);
}

void WorldImpl::ApplyBodyMode(BodyState& b) {
  btRigidBody* body = b.body.get();
  // The body is taken out while its flags and mass change, since adding it again is what sorts it
  // as static or dynamic and applies its layer.
  if (body->isInWorld()) world.removeRigidBody(body);
  int flags =
      body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float mass = std::max(b.mass, 1e-4f);
    btVector3 inertia(mass, mass, mass);
    // Without children the shape is the empty one, so the inertia keeps the plain mass values set
    // above.
    if (!b.children.empty()) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setCollisionFlags(flags);
    body->setMassProps(mass, inertia);
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
  }
  body->updateInertiaTensor();
  // Turns a drag rate into the fraction of speed Bullet removes per second: drag 1 gives about
  // 0.63, leaving e^-1. The result stays within 0 to 1 however large the drag, and negative drag
  // counts as 0.
  body->setDamping(1 - std::exp(-std::max(b.drag, 0.0f)), 1 - std::exp(-std::max(b.angularDrag, 0.0f)));
  body->setAngularFactor(b.freeze ? 0.0f : 1.0f);
  if (b.gravity && !b.kinematic) {
    // The flag must be settled before the body is added, because addRigidBody gives world gravity
    // to dynamic bodies that lack the disabling flag.
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(gravity));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // A body without colliders floats in the world touching nothing.
  world.addRigidBody(body, b.children.empty() ? 0 : GroupOf(b.layer), b.children.empty() ? 0 : MaskOf(b.layer));
  // Restores motion from the component, so a rebuild does not stop a moving body. The pulled
  // copies are set to the same values.
  if (!b.kinematic) {
    body->setLinearVelocity(ToBt(b.rb->velocity));
    body->setAngularVelocity(b.freeze ? btVector3(0, 0, 0) : ToBt(b.rb->angularVelocity));
    b.pulledVelocity = b.rb->velocity;
    b.pulledAngular = b.rb->angularVelocity;
  }
  world.updateSingleAabb(body);
}

}  // namespace engine::physics_detail
