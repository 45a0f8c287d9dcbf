// The world's step: Bullet's objects brought in step with the nodes at the
// start of each step, dynamic bodies copied back to their nodes after it, then
// the contacts collected and delivered (contacts.cpp). Membership lives in
// membership.cpp; queries, which do not use Bullet, in queries.cpp.

#include "engine/physics/world_impl.h"

#include "engine/core/log.h"
#include "engine/physics/debug_draw.h"
#include "engine/scene/node.h"

namespace engine {
namespace physics_detail {

// --- construction ------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e, PhysicsWorld& w) : engine(e), owner(w) {
  // Fewer solver passes than Bullet's default of 10, which makes a step cheaper but leaves stacks
  // and joints a little softer.
  world.getSolverInfo().m_numIterations = 8;
  world.setGravity(ToBt(gravity));
  // Static colliders move rarely; the world updates their boxes itself when they do.
  world.setForceUpdateAllAabbs(false);
  // Bullet asks this filter when two boxes begin to overlap, in place of its own group and mask
  // test.
  world.getPairCache()->setOverlapFilterCallback(&filter);
  masks.fill(0xffffffffu);
  touches.reserve(256);
  previousKeys.reserve(256);
  currentKeys.reserve(256);
  events.reserve(64);
  dispatching.reserve(64);
  receivers.reserve(16);
  rayScratch.reserve(64);
}

WorldImpl::~WorldImpl() {
  // Components may outlive the world (detached nodes, a test's own order): forget them.
  for (auto& js : joints) {
    // A constraint refers to its bodies, so the constraints leave the world before any body does.
    if (js->constraint) world.removeConstraint(js->constraint.get());
    js->joint->state_ = nullptr;
    js->joint->built_ = false;
  }
  for (auto& b : bodies) {
    if (!b) continue;
    world.removeRigidBody(b->body.get());
    b->rb->state_ = nullptr;
  }
  for (auto& st : colliders) {
    if (!st) continue;
    // Only a collider that stands alone has an object here; one that belongs to a body left the
    // world with it in the loop above.
    if (st->object) world.removeCollisionObject(st->object.get());
    st->collider->state_ = nullptr;
  }
}

// --- the step --------------------------------------------------------------------

void WorldImpl::RefreshMasks() {
  std::array<uint32_t, kLayerCount> now;
  if (layers) {
    // The revision spares the per-layer loop on the usual step, where nobody has edited the
    // matrix.
    if (layers->Revision() == layersRevision) return;
    layersRevision = layers->Revision();
    for (int i = 0; i < kLayerCount; ++i) now[size_t(i)] = uint32_t(layers->CollisionMask(i));
  } else {
    now.fill(0xffffffffu);
  }
  if (now == masks) return;
  masks = now;
  // Bullet keeps the pairs it has already accepted or refused, so new masks count only once each
  // object has been put in again.
  for (auto& st : colliders)
    if (st && st->object) Reinsert(st->object.get(), st->layer);
  for (auto& b : bodies)
    if (b) ApplyBodyMode(*b);
}

void WorldImpl::SyncColliders() {
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderState* st = colliders[i].get();
    if (!st) continue;
    Collider& c = *st->collider;
    Node* n = c.GetNode();
    uint32_t version = n->TransformVersion();
    bool moved = version != st->version;
    // Collider fields are plain data that callers write directly, so edits are found by comparing
    // with the copies kept from the last sync. The scale is computed only for a node that moved.
    bool reshaped = c.Dimensions() != st->dims || c.center != st->center || c.isTrigger != st->trigger ||
                    (moved && !Near(n->LossyScale(), st->scale));
    // A move may also be a new parent: look for the body again.
    bool rehomed = moved && c.AttachedRigidbody() != (st->body ? st->body->rb : nullptr);
    if (reshaped || rehomed) {
      Detach(*st);
      Attach(*st);
      continue;
    }
    if (n->Layer() != st->layer) {
      st->layer = n->Layer();
      if (st->object) Reinsert(st->object.get(), st->layer);
      treeMembersChanged = true;  // the tree splits by layer first
    }
    if (!moved) continue;
    if (st->child && n == st->body->rb->GetNode()) {
      st->version = version;  // the body follows its own node; scale edits are caught above
    } else if (st->child) {
      // A child below the body's node gets a new version whenever the body carries it along. Only
      // a changed pose relative to the body matters, so the old one is kept, the new one measured,
      // and the body rebuilt if they differ.
      Vec3 p = st->relPos;
      Quat q = st->relRot;
      MeasureChild(*st, *st->body);
      if (!Near(p, st->relPos) || !Near(q, st->relRot)) RebuildBody(*st->body);
    } else {
      // Sleeping bodies are woken at both ends of the move: those resting on the old place would
      // otherwise hang in the air, and those at the new place would not notice the collider
      // arriving. Triggers push nothing, so they wake nobody.
      if (!st->trigger) WakeAround(st->object.get());
      PlaceStandalone(*st);
      // The step does not refresh the boxes of resting or static objects, since forced updates are
      // off, so the broadphase is told here.
      world.updateSingleAabb(st->object.get());
      if (!st->trigger) WakeAround(st->object.get());
    }
  }
}

void WorldImpl::SyncBodyPlacement(BodyState& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody* body = b.body.get();
  Node* n = rb.GetNode();
  if (n->Layer() != b.layer) {
    b.layer = n->Layer();
    ApplyBodyMode(b);
  }
  // As with colliders, the public fields are compared with the values last applied, and one
  // difference reapplies the whole mode.
  if (rb.isKinematic != b.kinematic || rb.useGravity != b.gravity || rb.freezeRotation != b.freeze ||
      rb.mass != b.mass || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.freeze = rb.freezeRotation;
    b.mass = rb.mass;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    // Dynamic again: the step starts from the velocity fields, as the caller left them.
    ApplyBodyMode(b);
  }
  uint32_t version = n->TransformVersion();
  // PullBodies records the version left by its own write, so a difference here means that
  // something other than the step moved the node.
  if (version != b.version) {
    btTransform t = BodyTransform(b);
    // Bullet reads a kinematic body's pose from its motion state at each step, so the new pose has
    // to go there as well as into the body.
    b.motion.setWorldTransform(t);
    body->setWorldTransform(t);
    // A kinematic body keeps its old interpolation pose, because Bullet derives its velocity from
    // the difference: 0.1 units moved with a dt of 0.02 gives 5 units per second. A dynamic body
    // is teleported instead, so both poses are set and no such speed appears.
    if (!b.kinematic) {
      body->setInterpolationWorldTransform(t);
      body->activate(true);
    }
    world.updateSingleAabb(body);
    b.version = version;
  }
}

// The order matters: masks come first because they decide which pairs may exist, colliders next
// because they can rebuild a body, then the placement of the bodies, and last the joints that tie
// them together. Recording the frame lets later queries in it skip this work.
void WorldImpl::SyncScene() {
  RefreshMasks();
  SyncColliders();
  for (auto& slot : bodies)
    if (slot) SyncBodyPlacement(*slot);
  SyncJoints();
  syncedFrame = engine.GetTime().frameCount;
  treeStale = true;
  debug = FindDebugDraw(engine);
}

void WorldImpl::SyncBodies() {
  for (auto& slot : bodies) {
    BodyState* b = slot.get();
    if (!b) continue;
    Rigidbody& rb = *b->rb;
    btRigidBody* body = b->body.get();
    if (b->kinematic) {
      // Forces have no effect on a kinematic body; they are dropped so that they don't pile up and
      // fire when it turns dynamic.
      rb.ClearPending();
      continue;
    }
    // The pulled values are what Bullet last reported, so a difference means the caller wrote the
    // field. Comparing first keeps an untouched body from being woken at every step.
    if (rb.velocity != b->pulledVelocity || rb.angularVelocity != b->pulledAngular) {
      body->setLinearVelocity(ToBt(rb.velocity));
      body->setAngularVelocity(ToBt(rb.angularVelocity));
      b->pulledVelocity = rb.velocity;
      b->pulledAngular = rb.angularVelocity;
      body->activate(true);
    }
    if (rb.hasPending_) {
      Vec3 c = ToVec(body->getCenterOfMassPosition());
      Vec3 force = rb.force_ + rb.positionalForce_;
      // The moments are taken about the world origin and shifted to the centre of mass c here,
      // once c is known. A force (0,10,0) at (3,0,0) has moment 30 about z; with c at (1,0,0) the
      // shift takes off 10, leaving 20, which is the arm of 2 times 10.
      Vec3 torque = rb.torque_ + rb.forceMoment_ - glm::cross(c, rb.positionalForce_);
      Vec3 impulse = rb.impulse_ + rb.positionalImpulse_;
      Vec3 torqueImpulse = rb.torqueImpulse_ + rb.impulseMoment_ - glm::cross(c, rb.positionalImpulse_);
      // Accelerations and velocity changes ignore mass, so they are multiplied by the world
      // inertia to become torques. The matrix inversion is skipped when neither was asked for.
      if (rb.angularAcceleration_ != Vec3(0) || rb.angularVelocityChange_ != Vec3(0)) {
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
        torque += ToVec(inertia * ToBt(rb.angularAcceleration_));
        torqueImpulse += ToVec(inertia * ToBt(rb.angularVelocityChange_));
      }
      body->applyCentralForce(ToBt(force));
      body->applyTorque(ToBt(torque));
      body->applyCentralImpulse(ToBt(impulse));
      body->applyTorqueImpulse(ToBt(torqueImpulse));
      // Bullet does not integrate a sleeping body, so without this the force would be lost.
      body->activate(true);
      rb.ClearPending();
    }
    // Taken after the impulses and before the solver runs, this is the speed the body brings into
    // the step's contacts.
    b->preVelocity = ToVec(body->getLinearVelocity());
  }
}

namespace {
int Depth(const Node* n) {
  int d = 0;
  for (n = n->Parent(); n; n = n->Parent()) ++d;
  return d;
}
}  // namespace

void WorldImpl::PullBodies() {
  if (pullOrderStale) {
    pullOrder.clear();
    for (auto& slot : bodies)
      if (slot) pullOrder.push_back(slot.get());
    // Parents are written before their children, because moving a parent node carries its children
    // along. In the other order a child body would be displaced after its own pose had been set.
    std::stable_sort(pullOrder.begin(), pullOrder.end(), [](const BodyState* x, const BodyState* y) {
      return Depth(x->rb->GetNode()) < Depth(y->rb->GetNode());
    });
    pullOrderStale = false;
  }
  for (BodyState* b : pullOrder) {
    if (b->kinematic) continue;
    b->rb->velocity = b->pulledVelocity = ToVec(b->body->getLinearVelocity());
    b->rb->angularVelocity = b->pulledAngular = ToVec(b->body->getAngularVelocity());
    // Velocities are copied even for a sleeping body, so the fields settle too, but its node is
    // left alone and its transform version does not change.
    if (!b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Quat q = ToQuat(t.getRotation());
    Node* n = b->rb->GetNode();
    // Bullet's origin is the centre of mass, the node's is not. With com (0,1,0), an upright body
    // at height 5 puts its node at height 4.
    n->SetPositionAndRotation(ToVec(t.getOrigin()) - q * b->com, q);
    b->version = n->TransformVersion();
    // The write moved the child colliders' nodes as well; without the new versions the next
    // SyncColliders would measure each of them again.
    for (ColliderState* st : b->children) st->version = st->collider->GetNode()->TransformVersion();
  }
}

void WorldImpl::Step(float dt) {
  if (stepping || delivering) {
    log::Error("PhysicsWorld::Simulate called from inside a step or a contact callback; ignored");
    return;
  }
  if (dt <= 0) return;
  stepping = true;
  SyncScene();
  SyncBodies();
  // Zero substeps makes Bullet advance by exactly dt, with no splitting and no interpolation
  // between steps.
  world.stepSimulation(dt, 0);
  PullBodies();
  CollectContacts();
  treeStale = true;
  ++steps;
  stepping = false;
  // Callbacks run last, when nodes, velocities and the step count already show the finished step.
  Deliver();
}

// --- debug lines -----------------------------------------------------------------

void WorldImpl::DrawColliders() {
  DebugDraw* dd = FindDebugDraw(engine);
  if (!dd || !dd->enabled) return;
  for (auto& st : colliders) {
    if (!st) continue;
    ColliderShape s = st->collider->WorldShape();
    // Grey stays for static colliders; triggers are yellow, kinematic bodies blue, and dynamic
    // ones bright green when awake and dark green when asleep.
    Color color{0.6f, 0.6f, 0.6f, 1};
    if (st->trigger) color = {1, 0.85f, 0.2f, 1};
    else if (st->body && st->body->kinematic) color = {0.3f, 0.5f, 1, 1};
    else if (st->body) color = st->body->body->isActive() ? Color{0.3f, 1, 0.3f, 1} : Color{0.15f, 0.5f, 0.15f, 1};
    switch (s.kind) {
      case ShapeKind::Box: dd->Box(s.position, s.rotation, s.halfExtents, color); break;
      case ShapeKind::Sphere: dd->Sphere(s.position, s.radius, color); break;
      case ShapeKind::Capsule: {
        Vec3 axis = s.direction == Axis::X ? kRight : s.direction == Axis::Z ? kForward : kUp;
        dd->Capsule(s.position, s.rotation * axis, s.radius, s.height, color);
        break;
      }
    }
  }
}

void WorldImpl::DrawRay(Vec3 from, Vec3 to, bool hit) {
  if (!debug || !debug->enabled) return;
  debug->Line(from, to, hit ? Color{0.2f, 1, 0.2f, 1} : Color{1, 0.25f, 0.25f, 1});
}

}  // namespace physics_detail

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine, *this)) {
  impl_->stepHook = engine.AddPhaseHook(
      Phase::FixedStep, 0, [this](float dt) { Simulate(dt); }, "physics");
  impl_->drawHook = engine.AddPhaseHook(Phase::Draw, -1000, [this](float) { impl_->DrawColliders(); });
}

// Both hooks capture this, so they are removed before impl_ is destroyed.
PhysicsWorld::~PhysicsWorld() {
  impl_->engine.RemovePhaseHook(impl_->stepHook);
  impl_->engine.RemovePhaseHook(impl_->drawHook);
}

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(physics_detail::ToBt(gravity));
  // Bullet only updates bodies that are awake; sleeping ones would keep the old pull.
  for (auto& b : impl_->bodies)
    if (b && b->gravity && !b->kinematic) b->body->setGravity(physics_detail::ToBt(gravity));
}

void PhysicsWorld::SetLayers(PhysicsLayers* layers) {
  impl_->layers = layers;
  impl_->layersRevision = 0;
  // Applied at once rather than at the next sync, so existing pairs follow the new matrix without
  // delay.
  impl_->RefreshMasks();
}

PhysicsLayers* PhysicsWorld::Layers() const { return impl_->layers; }

uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }
size_t PhysicsWorld::BodyCount() const {
  // Slots of removed bodies stay in the array as null, so its size would count too many.
  return static_cast<size_t>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto& b) { return b != nullptr; }));
}
size_t PhysicsWorld::ColliderCount() const { return impl_->colliderCount; }

PhysicsWorld& GetPhysicsWorld(Engine& engine) {
  if (auto* w = engine.GetService<PhysicsWorld>()) return *w;
  return engine.AddService<PhysicsWorld>(engine);
}

PhysicsWorld* FindPhysicsWorld(Engine& engine) { return engine.GetService<PhysicsWorld>(); }

// --- component glue ------------------------------------------------------------------

void Collider::Awake() {
  if (counted_) return;
  if (Engine* e = GetNode()->GetEngine()) {
    GetPhysicsWorld(*e).impl_->KnowCollider();
    counted_ = true;
  }
}

void Collider::OnDestroy() {
  if (!counted_) return;
  counted_ = false;
  if (Engine* e = GetNode()->GetEngine())
    if (PhysicsWorld* w = FindPhysicsWorld(*e)) w->impl_->ForgetCollider();
}

void Collider::OnEnable() {
  if (Engine* e = GetNode()->GetEngine()) GetPhysicsWorld(*e).impl_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (!state_) return;
  if (Engine* e = GetNode()->GetEngine())
    if (PhysicsWorld* w = FindPhysicsWorld(*e)) w->impl_->RemoveCollider(*this);
}

void Rigidbody::OnEnable() {
  leaving_ = false;
  if (Engine* e = GetNode()->GetEngine()) GetPhysicsWorld(*e).impl_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  leaving_ = true;
  ClearPending();
  if (!state_) return;
  if (Engine* e = GetNode()->GetEngine())
    if (PhysicsWorld* w = FindPhysicsWorld(*e)) w->impl_->RemoveBody(*this);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  // The offset is known only while the body is in the world; before that the node's own position
  // stands in.
  Node* n = GetNode();
  return state_ ? n->Position() + n->Rotation() * state_->com : n->Position();
}

bool Rigidbody::IsSleeping() const { return state_ && !state_->kinematic && !state_->body->isActive(); }

void Rigidbody::WakeUp() {
  if (state_) state_->body->activate(true);
}

void Rigidbody::Sleep() {
  // The forcing call sets the state even on a body whose deactivation is disabled, where the plain
  // setter would be ignored.
  if (state_ && !state_->kinematic) state_->body->forceActivationState(ISLAND_SLEEPING);
}

Node* Collision::OtherNode() const {
  Collider* c = collider.Get();
  return c ? c->GetNode() : nullptr;
}

}  // namespace engine
