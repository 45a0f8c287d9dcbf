// The one place that talks to Bullet. Components hold an opaque state
// pointer; the world keeps Bullet's objects in step with the nodes at the
// start of each step, copies dynamic bodies back to their nodes after it,
// then turns Bullet's contact manifolds into begin events and delivers them.
// Queries do not use Bullet: they walk a collider tree of our own (query_tree.h).

#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/debug_draw.h"
#include "engine/physics/layers.h"
#include "engine/physics/query_tree.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/node.h"

// Debian ships Bullet in two precisions; headers of one with libraries of the
// other link and then crash. bullet.pc is the single-precision build.
static_assert(sizeof(btScalar) == sizeof(float), "rs_physics expects Bullet's single-precision build (bullet.pc)");

namespace engine {
namespace physics_detail {
namespace {

// btCollisionObject user index: what the user pointer points at.
enum ObjectKind : int { kStaticObject = 1, kTriggerObject = 2, kBodyObject = 3 };

// A contact counts as begun at this separation; it then lasts while Bullet keeps any point.
constexpr float kBeginSlop = 0.005f;
constexpr float kLongestRay = 1e5f;  // float precision gives out beyond this

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform MakeTransform(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

bool Near(Vec3 a, Vec3 b, float eps = 1e-5f) {
  Vec3 d = a - b;
  return std::abs(d.x) <= eps && std::abs(d.y) <= eps && std::abs(d.z) <= eps;
}
bool Near(Quat a, Quat b, float eps = 1e-5f) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= eps; }

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

}  // namespace

struct BodyState;

struct ColliderState {
  Collider* collider = nullptr;
  uint32_t slot = 0;
  BodyState* body = nullptr;  // the body it moves with: as part of its shape, or as an attached trigger
  bool child = false;         // part of the body's shape
  int childIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone colliders only
  Collider::ShapeDimensions dims;
  ColliderShape sized;  // world-unit sizes (placement comes from Bullet) for the exact query tests
  Vec3 center{0};
  Vec3 scale{1};
  bool trigger = false;
  int layer = 0;
  uint32_t version = 0;
  Vec3 relPos{0};           // children: shape centre from the body node, in the node's rotation frame
  Quat relRot{1, 0, 0, 0};  // children: shape rotation relative to the body node
};

struct BodyState {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  btDefaultMotionState motion;
  std::vector<ColliderState*> children;  // in child-index order
  std::vector<ColliderState*> triggers;
  bool direct = false;  // the single child's shape is the body's shape
  bool taking = false;  // being taken out: skip rebuilds
  Vec3 com{0};          // centre of mass from the node, in the node's rotation frame
  bool kinematic = false, gravity = true, freeze = false;
  float mass = 1, drag = 0, angularDrag = 0;
  int layer = 0;
  uint32_t version = 0;
  Vec3 pulledVelocity{0}, pulledAngular{0};
  Vec3 preVelocity{0};
};

struct Touch {
  uint64_t key;
  uint32_t a, b;  // collider slots, a < b; the normal points from b towards a
  ContactPoint points[Collision::kMaxContacts];
  int count;
  bool deep;  // some point within the begin slop
};

struct ContactEvent {
  Handle<Collider> a, b;
  Handle<Rigidbody> bodyA, bodyB;
  bool trigger = false;
  Vec3 velocityA{0}, velocityB{0};
  ContactPoint points[Collision::kMaxContacts];
  int count = 0;
};

// Pairs Bullet should look at: layer matrix, no static-static, nothing within one body.
struct PairFilter final : btOverlapFilterCallback {
  static BodyState* Owner(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
      case kBodyObject: return static_cast<BodyState*>(o->getUserPointer());
      case kTriggerObject: return static_cast<ColliderState*>(o->getUserPointer())->body;
      default: return nullptr;
    }
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (o0->getUserIndex() == kStaticObject && o1->getUserIndex() == kStaticObject) return false;
    BodyState* b0 = Owner(o0);
    return !b0 || b0 != Owner(o1);
  }
};

struct WorldImpl {
  WorldImpl(Engine& e, PhysicsWorld& w);
  ~WorldImpl();

  Engine& engine;
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderState>> colliders;  // by slot; holes are null
  std::vector<uint32_t> freeSlots;
  std::vector<std::unique_ptr<BodyState>> bodies;
  size_t colliderCount = 0;

  PhysicsLayers* layers = nullptr;
  uint32_t layersRevision = 0;
  std::array<uint32_t, kLayerCount> masks{};
  Vec3 gravity{0, -9.81f, 0};

  std::vector<Touch> touches;
  std::vector<uint64_t> previousKeys, currentKeys;
  std::vector<ContactEvent> events, dispatching;
  std::vector<Handle<Component>> receivers;
  std::vector<RaycastHit> rayScratch;

  // The query tree over every collider; rebuilt when they come or go, refitted when they move.
  struct QueryLeaf;
  QueryTree tree;
  std::vector<ColliderState*> treeLeaves;
  std::vector<TreeBox> treeBoxes;
  std::vector<QueryLeaf> queryLeaves;  // placement and shape of each leaf, read by the exact tests
  DebugDraw* debug = nullptr;          // looked up once a frame
  bool treeMembersChanged = true;
  bool treeStale = true;
  int refitsSinceBuild = 0;

  bool stepping = false;
  bool delivering = false;
  uint64_t syncedFrame = ~0ull;
  uint64_t steps = 0;
  int stepHook = 0, drawHook = 0;

  // --- membership ---
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void Attach(ColliderState& st);
  void Detach(ColliderState& st);
  void FreeCollider(ColliderState& st);
  BodyState* EnsureBody(Rigidbody& rb);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void RebuildBody(BodyState& b);
  void ApplyBodyMode(BodyState& b);
  void Insert(btCollisionObject* o, int layer);
  void Reinsert(btCollisionObject* o, int layer);
  void WakeAround(const btCollisionObject* o);

  // --- per-step ---
  void RefreshMasks();
  void SyncColliders();
  void SyncBodyPlacement(BodyState& b);
  void SyncBodies();
  // Nodes moved since the last step reach Bullet before a query, once a frame.
  void SyncScene();
  // Brings the query tree up to date: nodes once a frame, then the tree.
  void PrepareQueries();
  void PullBodies();
  static Vec3 Velocity(const ColliderState* st);
  void CollectContacts();
  void Deliver();
  void Step(float dt);

  // --- helpers ---
  void BuildShape(ColliderState& st);
  void PlaceStandalone(ColliderState& st);
  void MeasureChild(ColliderState& st, const BodyState& b);
  btTransform BodyTransform(const BodyState& b) const;
  int MaskOf(int layer) const { return static_cast<int>(masks[static_cast<size_t>(layer)]); }
  static int GroupOf(int layer) { return static_cast<int>(1u << layer); }
  static ColliderState* ColliderOf(const btCollisionObject* o, int index);
  bool HitTriggers(QueryTriggers q) const {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && owner.queriesHitTriggers);
  }
  void DrawColliders();
  void DrawRay(Vec3 from, Vec3 to, bool hit);
};

// --- construction ------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e, PhysicsWorld& w) : engine(e), owner(w) {
  world.getSolverInfo().m_numIterations = 8;
  world.setGravity(ToBt(gravity));
  // Static colliders move rarely; the world updates their boxes itself when they do.
  world.setForceUpdateAllAabbs(false);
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
  for (auto& b : bodies) {
    if (!b) continue;
    world.removeRigidBody(b->body.get());
    b->rb->state_ = nullptr;
  }
  for (auto& st : colliders) {
    if (!st) continue;
    if (st->object) world.removeCollisionObject(st->object.get());
    st->collider->state_ = nullptr;
  }
}

// --- shapes --------------------------------------------------------------------

void WorldImpl::BuildShape(ColliderState& st) {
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
      Vec3 h = glm::max(s.halfExtents, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet's margin lies inside the box; thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
      st.shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      st.shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
      break;
    case ShapeKind::Capsule: {
      float r = std::max(s.radius, 1e-3f);
      float cyl = std::max(0.0f, s.height - 2 * r);
      if (s.direction == Axis::X)
        st.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (s.direction == Axis::Z)
        st.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        st.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
  }
}

void WorldImpl::PlaceStandalone(ColliderState& st) {
  ColliderShape s = st.collider->WorldShape();
  st.object->setWorldTransform(MakeTransform(s.position, s.rotation));
  st.version = st.collider->GetNode()->TransformVersion();
}

void WorldImpl::MeasureChild(ColliderState& st, const BodyState& b) {
  Node* bn = b.rb->GetNode();
  Quat inv = glm::inverse(bn->Rotation());
  ColliderShape s = st.collider->WorldShape();
  st.relPos = inv * (s.position - bn->Position());
  st.relRot = inv * s.rotation;
  st.version = st.collider->GetNode()->TransformVersion();
}

btTransform WorldImpl::BodyTransform(const BodyState& b) const {
  Node* n = b.rb->GetNode();
  Quat q = n->Rotation();
  return MakeTransform(n->Position() + q * b.com, q);
}

ColliderState* WorldImpl::ColliderOf(const btCollisionObject* o, int index) {
  switch (o->getUserIndex()) {
    case kStaticObject:
    case kTriggerObject: return static_cast<ColliderState*>(o->getUserPointer());
    case kBodyObject: {
      auto* b = static_cast<BodyState*>(o->getUserPointer());
      if (b->children.empty()) return nullptr;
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

void WorldImpl::Reinsert(btCollisionObject* o, int layer) {
  world.removeCollisionObject(o);
  Insert(o, layer);
}

namespace {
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
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  btVector3 pad(0.05f, 0.05f, 0.05f);
  WakeCallback cb;
  broadphase.aabbTest(mn - pad, mx + pad, cb);
}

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
  auto st = std::make_unique<ColliderState>();
  st->collider = &c;
  st->slot = slot;
  c.state_ = st.get();
  ColliderState& ref = *st;
  colliders[slot] = std::move(st);
  ++colliderCount;
  Attach(ref);
}

void WorldImpl::Attach(ColliderState& st) {
  treeMembersChanged = true;
  BuildShape(st);
  Rigidbody* rb = st.collider->AttachedRigidbody();
  BodyState* b = rb ? EnsureBody(*rb) : nullptr;
  st.body = b;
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
  PlaceStandalone(st);
  Insert(st.object.get(), st.layer);
  if (!st.trigger) WakeAround(st.object.get());
}

void WorldImpl::Detach(ColliderState& st) {
  treeMembersChanged = true;
  if (st.child) {
    BodyState* b = st.body;
    std::erase(b->children, &st);
    st.child = false;
    st.body = nullptr;
    if (!b->taking) RebuildBody(*b);  // drops the compound that still points at st.shape
  } else if (st.object) {
    if (!st.trigger) WakeAround(st.object.get());
    world.removeCollisionObject(st.object.get());
    if (st.body) std::erase(st.body->triggers, &st);
    st.object.reset();
    st.body = nullptr;
  }
  st.shape.reset();
}

void WorldImpl::FreeCollider(ColliderState& st) {
  uint32_t slot = st.slot;
  st.collider->state_ = nullptr;
  std::erase_if(previousKeys, [slot](uint64_t k) { return uint32_t(k >> 32) == slot || uint32_t(k) == slot; });
  colliders[slot].reset();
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

BodyState* WorldImpl::EnsureBody(Rigidbody& rb) {
  if (rb.state_) return rb.state_;
  size_t slot = 0;
  while (slot < bodies.size() && bodies[slot]) ++slot;
  if (slot == bodies.size()) bodies.emplace_back();
  bodies[slot] = std::make_unique<BodyState>();
  BodyState& b = *bodies[slot];
  b.rb = &rb;
  rb.state_ = &b;
  b.kinematic = rb.isKinematic;
  b.gravity = rb.useGravity;
  b.freeze = rb.freezeRotation;
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.layer = rb.GetNode()->Layer();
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
  RebuildBody(b);
  return &b;
}

void WorldImpl::AddBody(Rigidbody& rb) {
  EnsureBody(rb);
  // Colliders below that were static (or belonged to an outer body) join this one.
  std::vector<Collider*> below = rb.GetNode()->GetComponentsInChildren<Collider>();
  for (Collider* c : below) {
    ColliderState* st = c->state_;
    if (!st || st->body == rb.state_ || c->AttachedRigidbody() != &rb) continue;
    Detach(*st);
    Attach(*st);
  }
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  b->taking = true;
  std::vector<ColliderState*> members = b->children;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  world.removeRigidBody(b->body.get());
  for (ColliderState* st : members) {
    Detach(*st);
    // Colliders still in play become static or join an outer body; the others leave now.
    if (st->collider->IsActiveAndEnabled())
      Attach(*st);
    else
      FreeCollider(*st);
  }
  rb.state_ = nullptr;
  for (auto& slot : bodies)
    if (slot.get() == b) slot.reset();
}

void WorldImpl::RebuildBody(BodyState& b) {
  btRigidBody* body = b.body.get();
  if (body->isInWorld()) world.removeRigidBody(body);
  for (ColliderState* st : b.children) MeasureChild(*st, b);
  b.com = Vec3(0);
  for (ColliderState* st : b.children) b.com += st->relPos;
  if (!b.children.empty()) b.com /= float(b.children.size());

  btCollisionShape* shape = &b.empty;
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  b.direct = b.children.size() == 1 && Near(b.children[0]->relRot, Quat(1, 0, 0, 0));
  if (b.direct) {
    shape = b.children[0]->shape.get();
    b.children[0]->childIndex = 0;
  } else if (!b.children.empty()) {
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
  body->setInterpolationWorldTransform(t);
  b.motion.setWorldTransform(t);
  b.version = b.rb->GetNode()->TransformVersion();
  ApplyBodyMode(b);
}

void WorldImpl::ApplyBodyMode(BodyState& b) {
  btRigidBody* body = b.body.get();
  if (body->isInWorld()) world.removeRigidBody(body);
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float mass = std::max(b.mass, 1e-4f);
    btVector3 inertia(mass, mass, mass);
    if (!b.children.empty()) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setCollisionFlags(flags);
    body->setMassProps(mass, inertia);
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
  }
  body->updateInertiaTensor();
  body->setDamping(1 - std::exp(-std::max(b.drag, 0.0f)), 1 - std::exp(-std::max(b.angularDrag, 0.0f)));
  body->setAngularFactor(b.freeze ? 0.0f : 1.0f);
  if (b.gravity && !b.kinematic) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(gravity));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // A body without colliders floats in the world touching nothing.
  world.addRigidBody(body, b.children.empty() ? 0 : GroupOf(b.layer), b.children.empty() ? 0 : MaskOf(b.layer));
  if (!b.kinematic) {
    body->setLinearVelocity(ToBt(b.rb->velocity));
    body->setAngularVelocity(b.freeze ? btVector3(0, 0, 0) : ToBt(b.rb->angularVelocity));
    b.pulledVelocity = b.rb->velocity;
    b.pulledAngular = b.rb->angularVelocity;
  }
  world.updateSingleAabb(body);
}

// --- the step --------------------------------------------------------------------

void WorldImpl::RefreshMasks() {
  std::array<uint32_t, kLayerCount> now;
  if (layers) {
    if (layers->Revision() == layersRevision) return;
    layersRevision = layers->Revision();
    for (int i = 0; i < kLayerCount; ++i) now[size_t(i)] = uint32_t(layers->CollisionMask(i));
  } else {
    now.fill(0xffffffffu);
  }
  if (now == masks) return;
  masks = now;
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
    }
    if (!moved) continue;
    if (st->child && n == st->body->rb->GetNode()) {
      st->version = version;  // the body follows its own node; scale edits are caught above
    } else if (st->child) {
      Vec3 p = st->relPos;
      Quat q = st->relRot;
      MeasureChild(*st, *st->body);
      if (!Near(p, st->relPos) || !Near(q, st->relRot)) RebuildBody(*st->body);
    } else {
      if (!st->trigger) WakeAround(st->object.get());
      PlaceStandalone(*st);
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
  if (version != b.version) {
    btTransform t = BodyTransform(b);
    b.motion.setWorldTransform(t);
    body->setWorldTransform(t);
    if (!b.kinematic) {
      body->setInterpolationWorldTransform(t);
      body->activate(true);
    }
    world.updateSingleAabb(body);
    b.version = version;
  }
}

void WorldImpl::SyncScene() {
  RefreshMasks();
  SyncColliders();
  for (auto& slot : bodies)
    if (slot) SyncBodyPlacement(*slot);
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
      rb.ClearPending();
      continue;
    }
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
      Vec3 torque = rb.torque_ + rb.forceMoment_ - glm::cross(c, rb.positionalForce_);
      Vec3 impulse = rb.impulse_ + rb.positionalImpulse_;
      Vec3 torqueImpulse = rb.torqueImpulse_ + rb.impulseMoment_ - glm::cross(c, rb.positionalImpulse_);
      if (rb.angularAcceleration_ != Vec3(0) || rb.angularVelocityChange_ != Vec3(0)) {
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
        torque += ToVec(inertia * ToBt(rb.angularAcceleration_));
        torqueImpulse += ToVec(inertia * ToBt(rb.angularVelocityChange_));
      }
      body->applyCentralForce(ToBt(force));
      body->applyTorque(ToBt(torque));
      body->applyCentralImpulse(ToBt(impulse));
      body->applyTorqueImpulse(ToBt(torqueImpulse));
      body->activate(true);
      rb.ClearPending();
    }
    b->preVelocity = ToVec(body->getLinearVelocity());
  }
}

void WorldImpl::PullBodies() {
  for (auto& slot : bodies) {
    BodyState* b = slot.get();
    if (!b || b->kinematic) continue;
    b->rb->velocity = b->pulledVelocity = ToVec(b->body->getLinearVelocity());
    b->rb->angularVelocity = b->pulledAngular = ToVec(b->body->getAngularVelocity());
    if (!b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Quat q = ToQuat(t.getRotation());
    Node* n = b->rb->GetNode();
    n->SetPositionAndRotation(ToVec(t.getOrigin()) - q * b->com, q);
    b->version = n->TransformVersion();
    for (ColliderState* st : b->children) st->version = st->collider->GetNode()->TransformVersion();
  }
}

// A side's speed going into the step: dynamic bodies as they were, kinematic ones as their node moved.
Vec3 WorldImpl::Velocity(const ColliderState* st) {
  if (!st->body) return Vec3(0);
  return st->body->kinematic ? ToVec(st->body->body->getLinearVelocity()) : st->body->preVelocity;
}

void WorldImpl::CollectContacts() {
  touches.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
    int n = mf->getNumContacts();
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& p = mf->getContactPoint(i);
      ColliderState* c0 = ColliderOf(mf->getBody0(), p.m_index0);
      ColliderState* c1 = ColliderOf(mf->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      ContactPoint cp;
      cp.point = ToVec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      cp.normal = ToVec(p.m_normalWorldOnB);  // from body1 towards body0
      cp.separation = p.getDistance();
      if (c0->slot > c1->slot) {
        std::swap(c0, c1);
        cp.normal = -cp.normal;
      }
      uint64_t key = PairKey(c0->slot, c1->slot);
      if (touches.empty() || touches.back().key != key)
        touches.push_back(Touch{key, c0->slot, c1->slot, {}, 0, false});
      Touch& t = touches.back();
      if (t.count < Collision::kMaxContacts) t.points[t.count++] = cp;
      if (cp.separation <= kBeginSlop) t.deep = true;
    }
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  // One entry per collider pair, points merged (a pair may span several manifolds).
  size_t w = 0;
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
    bool known = std::binary_search(previousKeys.begin(), previousKeys.end(), t.key);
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
  std::swap(events, dispatching);
  events.clear();
  delivering = true;
  for (const ContactEvent& e : dispatching) {
    for (int side = 0; side < 2; ++side) {
      const Handle<Collider>& self = side == 0 ? e.a : e.b;
      const Handle<Collider>& other = side == 0 ? e.b : e.a;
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

void WorldImpl::Step(float dt) {
  if (stepping || delivering) {
    log::Error("PhysicsWorld::Simulate called from inside a step or a contact callback; ignored");
    return;
  }
  if (dt <= 0) return;
  stepping = true;
  SyncScene();
  SyncBodies();
  world.stepSimulation(dt, 0);
  PullBodies();
  CollectContacts();
  treeStale = true;
  ++steps;
  stepping = false;
  Deliver();
}

// --- debug lines -----------------------------------------------------------------

void WorldImpl::DrawColliders() {
  DebugDraw* dd = FindDebugDraw(engine);
  if (!dd || !dd->enabled) return;
  for (auto& st : colliders) {
    if (!st) continue;
    ColliderShape s = st->collider->WorldShape();
    Color color{0.6f, 0.6f, 0.6f, 1};
    if (st->trigger)
      color = {1, 0.85f, 0.2f, 1};
    else if (st->body && st->body->kinematic)
      color = {0.3f, 0.5f, 1, 1};
    else if (st->body)
      color = st->body->body->isActive() ? Color{0.3f, 1, 0.3f, 1} : Color{0.15f, 0.5f, 0.15f, 1};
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

using physics_detail::ColliderState;
using physics_detail::WorldImpl;

// --- queries -------------------------------------------------------------------------
// The broadphase finds candidates; boxes, spheres and capsules are then tested
// exactly here, which is several times cheaper than Bullet's general convex casts.

namespace {

using physics_detail::ToBt;
using physics_detail::ToVec;
using physics_detail::TreeBox;

// Where a collider's shape sits now, as Bullet last placed it.
btTransform PlacementOf(const ColliderState& st) {
  if (st.object) return st.object->getWorldTransform();
  const physics_detail::BodyState& b = *st.body;
  const btTransform& t = b.body->getWorldTransform();
  return b.direct ? t : t * b.compound->getChildTransform(st.childIndex);
}

btVector3 AxisOf(Axis a) { return a == Axis::X ? btVector3(1, 0, 0) : a == Axis::Z ? btVector3(0, 0, 1) : btVector3(0, 1, 0); }

// Entry of a ray (o + t d, d unit, shape-local) into a sphere at c; origins inside do not hit.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
  btVector3 oc = o - c;
  float b = oc.dot(d);
  float cc = oc.dot(oc) - r * r;
  if (cc <= 0) return false;
  if (b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}

bool RayLocal(const ColliderShape& s, const btVector3& o, const btVector3& d, float& t, btVector3& n) {
  switch (s.kind) {
    case ShapeKind::Box: {
      const Vec3 h = s.halfExtents;
      float tmin = -1e30f, tmax = 1e30f;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        float oi = o[i], di = d[i], hi = h[i];
        if (std::abs(di) < 1e-12f) {
          if (oi < -hi || oi > hi) return false;
          continue;
        }
        float inv = 1.0f / di;
        float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = di > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (axis < 0 || tmin < 0) return false;  // behind, or starting inside
      t = tmin;
      n = btVector3(0, 0, 0);
      n[axis] = sign;
      return true;
    }
    case ShapeKind::Sphere:
      if (!RaySphere(o, d, btVector3(0, 0, 0), s.radius, t)) return false;
      n = (o + d * t) / s.radius;
      return true;
    case ShapeKind::Capsule: {
      btVector3 axis = AxisOf(s.direction);
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      float r = s.radius;
      // Inside the capsule: no hit, as for the other shapes.
      float along = std::clamp(o.dot(axis), -half, half);
      if ((o - axis * along).length2() <= r * r) return false;
      float best = 1e30f;
      // The side: distance to the axis equals r, within the segment.
      btVector3 dp = d - axis * d.dot(axis), op = o - axis * o.dot(axis);
      float a = dp.dot(dp);
      if (a > 1e-12f) {
        float b = op.dot(dp), c = op.dot(op) - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
          float ts = (-b - std::sqrt(disc)) / a;
          float y = (o + d * ts).dot(axis);
          if (ts >= 0 && y >= -half && y <= half) best = ts;
        }
      }
      float tc;
      for (float end : {-half, half})
        if (RaySphere(o, d, axis * end, r, tc) && tc < best) best = tc;
      if (best >= 1e29f) return false;
      t = best;
      btVector3 p = o + d * t;
      n = (p - axis * std::clamp(p.dot(axis), -half, half)) / r;
      return true;
    }
  }
  return false;
}

bool SphereTouches(const ColliderShape& s, const btTransform& place, const btVector3& c, float radius) {
  btVector3 q = place.invXform(c);
  switch (s.kind) {
    case ShapeKind::Box: {
      btVector3 closest(std::clamp(q.x(), -s.halfExtents.x, s.halfExtents.x),
                        std::clamp(q.y(), -s.halfExtents.y, s.halfExtents.y),
                        std::clamp(q.z(), -s.halfExtents.z, s.halfExtents.z));
      return (q - closest).length2() <= radius * radius;
    }
    case ShapeKind::Sphere: return q.length2() <= (radius + s.radius) * (radius + s.radius);
    case ShapeKind::Capsule: {
      btVector3 axis = AxisOf(s.direction);
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      btVector3 closest = axis * std::clamp(q.dot(axis), -half, half);
      return (q - closest).length2() <= (radius + s.radius) * (radius + s.radius);
    }
  }
  return false;
}

TreeBox BoxOf(const ColliderState& st, const btTransform& place) {
  const ColliderShape& s = st.sized;
  const btMatrix3x3& r = place.getBasis();
  btVector3 e;
  switch (s.kind) {
    case ShapeKind::Box:
      e = btVector3(r[0].absolute().dot(ToBt(s.halfExtents)), r[1].absolute().dot(ToBt(s.halfExtents)),
                    r[2].absolute().dot(ToBt(s.halfExtents)));
      break;
    case ShapeKind::Sphere: e = btVector3(s.radius, s.radius, s.radius); break;
    case ShapeKind::Capsule: {
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      e = (r * AxisOf(s.direction)).absolute() * half + btVector3(s.radius, s.radius, s.radius);
      break;
    }
  }
  return {ToVec(place.getOrigin() - e), ToVec(place.getOrigin() + e)};
}

}  // namespace

// A collider as the queries see it: where it is, its sizes, its filter bits.
struct WorldImpl::QueryLeaf {
  btTransform place;
  ColliderShape sized;
  TreeBox box;
  uint32_t layerBit;
  bool trigger;
  const ColliderState* st;
};

namespace {

btVector3 Inverse(Vec3 d) {
  return {d.x == 0 ? 1e30f : 1 / d.x, d.y == 0 ? 1e30f : 1 / d.y, d.z == 0 ? 1e30f : 1 / d.z};
}

bool RayBox(const TreeBox& b, const btVector3& o, const btVector3& inv, float length) {
  float x1 = (b.min.x - o.x()) * inv.x(), x2 = (b.max.x - o.x()) * inv.x();
  float y1 = (b.min.y - o.y()) * inv.y(), y2 = (b.max.y - o.y()) * inv.y();
  float z1 = (b.min.z - o.z()) * inv.z(), z2 = (b.max.z - o.z()) * inv.z();
  float tn = std::max(std::max(std::min(x1, x2), std::min(y1, y2)), std::max(std::min(z1, z2), 0.0f));
  float tf = std::min(std::min(std::max(x1, x2), std::max(y1, y2)), std::min(std::max(z1, z2), length));
  return tn <= tf;
}

struct RayQuery {
  btVector3 from, dir;
  float length;  // shrinks to the nearest hit so far, unless all hits are wanted
  int32_t mask;
  bool triggers;
  std::vector<RaycastHit>* all;  // null: keep the nearest only
  RaycastHit best;
  bool found = false;

  btVector3 inv;

  void Test(const WorldImpl::QueryLeaf& leaf) {
    if (!(uint32_t(mask) & leaf.layerBit) || (leaf.trigger && !triggers) || !RayBox(leaf.box, from, inv, length)) return;
    const btTransform& place = leaf.place;
    btVector3 o = place.invXform(from);
    btVector3 d = dir * place.getBasis();  // the basis transposed, applied to dir
    float t;
    btVector3 n;
    if (!RayLocal(leaf.sized, o, d, t, n) || t > length) return;
    const ColliderState* st = leaf.st;
    RaycastHit hit;
    hit.distance = t;
    hit.point = ToVec(from + dir * t);
    hit.normal = ToVec(place.getBasis() * n);
    hit.collider = st->collider;
    hit.rigidbody = st->body ? st->body->rb : nullptr;
    if (all) {
      all->push_back(hit);
    } else {
      best = hit;
      found = true;
      length = t;
    }
  }
};

struct SphereQuery {
  btVector3 center;
  float radius;
  int32_t mask;
  bool triggers;
  std::span<Collider*> out;
  size_t count = 0;

  void Test(const WorldImpl::QueryLeaf& leaf) {
    if (count == out.size() || !(uint32_t(mask) & leaf.layerBit) || (leaf.trigger && !triggers)) return;
    if (SphereTouches(leaf.sized, leaf.place, center, radius)) out[count++] = leaf.st->collider;
  }
};

}  // namespace

void WorldImpl::PrepareQueries() {
  if (engine.GetTime().frameCount != syncedFrame) SyncScene();
  if (!treeMembersChanged && !treeStale) return;
  if (treeMembersChanged) {
    treeLeaves.clear();
    for (auto& st : colliders)
      if (st) treeLeaves.push_back(st.get());
  }
  treeBoxes.resize(treeLeaves.size());
  queryLeaves.resize(treeLeaves.size());
  for (size_t i = 0; i < treeLeaves.size(); ++i) {
    const ColliderState& st = *treeLeaves[i];
    QueryLeaf& leaf = queryLeaves[i];
    leaf.place = PlacementOf(st);
    leaf.sized = st.sized;
    leaf.box = treeBoxes[i] = BoxOf(st, leaf.place);
    leaf.layerBit = 1u << st.layer;
    leaf.trigger = st.trigger;
    leaf.st = &st;
  }
  // Refitting keeps the tree valid; rebuilding now and then keeps it tight as things wander.
  if (treeMembersChanged || ++refitsSinceBuild > 60) {
    tree.Build(treeBoxes);
    refitsSinceBuild = 0;
  } else {
    tree.Refit(treeBoxes);
  }
  treeMembersChanged = false;
  treeStale = false;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine, *this)) {
  impl_->stepHook = engine.AddPhaseHook(Phase::FixedStep, 0, [this](float dt) { Simulate(dt); }, "physics");
  impl_->drawHook = engine.AddPhaseHook(Phase::Draw, -1000, [this](float) { impl_->DrawColliders(); });
}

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
  impl_->RefreshMasks();
}

PhysicsLayers* PhysicsWorld::Layers() const { return impl_->layers; }

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           QueryTriggers triggers) {
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0)) return false;
  impl_->PrepareQueries();
  Vec3 dir = direction / len;
  float dist = std::min(maxDistance, physics_detail::kLongestRay);
  RayQuery q{ToBt(origin), ToBt(dir), dist, layerMask, impl_->HitTriggers(triggers), nullptr, {}, false, Inverse(dir)};
  impl_->tree.Ray(origin, dir, q.length, [&](uint32_t i) { q.Test(impl_->queryLeaves[i]); });
  if (q.found) hit = q.best;
  impl_->DrawRay(origin, q.found ? q.best.point : origin + dir * std::min(dist, 100.0f), q.found);
  return q.found;
}

size_t PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> out, float maxDistance,
                                int32_t layerMask, QueryTriggers triggers) {
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0) || out.empty()) return 0;
  impl_->PrepareQueries();
  Vec3 dir = direction / len;
  float dist = std::min(maxDistance, physics_detail::kLongestRay);
  auto& hits = impl_->rayScratch;
  hits.clear();
  RayQuery q{ToBt(origin), ToBt(dir), dist, layerMask, impl_->HitTriggers(triggers), &hits, {}, false, Inverse(dir)};
  impl_->tree.Ray(origin, dir, q.length, [&](uint32_t i) { q.Test(impl_->queryLeaves[i]); });
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  size_t n = std::min(hits.size(), out.size());
  std::copy(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
  impl_->DrawRay(origin, n ? hits[n - 1].point : origin + dir * std::min(dist, 100.0f), n > 0);
  return n;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> out(std::max<size_t>(impl_->colliderCount, 1));
  out.resize(RaycastAll(origin, direction, out, maxDistance, layerMask, triggers));
  return out;
}

size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::span<Collider*> out, int32_t layerMask,
                                   QueryTriggers triggers) {
  if (out.empty() || !(radius >= 0)) return 0;
  impl_->PrepareQueries();
  SphereQuery q{ToBt(center), radius, layerMask, impl_->HitTriggers(triggers), out};
  physics_detail::TreeBox box{center - Vec3(radius), center + Vec3(radius)};
  impl_->tree.Overlap(box, [&](uint32_t i) {
    q.Test(impl_->queryLeaves[i]);
    return q.count < out.size();
  });
  return q.count;
}

void PhysicsWorld::SyncTransforms() { impl_->SyncScene(); }

void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }
uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }
size_t PhysicsWorld::BodyCount() const {
  return static_cast<size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto& b) { return b != nullptr; }));
}
size_t PhysicsWorld::ColliderCount() const { return impl_->colliderCount; }

PhysicsWorld& GetPhysicsWorld(Engine& engine) {
  if (auto* w = engine.GetService<PhysicsWorld>()) return *w;
  return engine.AddService<PhysicsWorld>(engine);
}

PhysicsWorld* FindPhysicsWorld(Engine& engine) { return engine.GetService<PhysicsWorld>(); }

// --- component glue ------------------------------------------------------------------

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
  Node* n = GetNode();
  return state_ ? n->Position() + n->Rotation() * state_->com : n->Position();
}

bool Rigidbody::IsSleeping() const { return state_ && !state_->kinematic && !state_->body->isActive(); }

void Rigidbody::WakeUp() {
  if (state_) state_->body->activate(true);
}

void Rigidbody::Sleep() {
  if (state_ && !state_->kinematic) state_->body->forceActivationState(ISLAND_SLEEPING);
}

Node* Collision::OtherNode() const {
  Collider* c = collider.Get();
  return c ? c->GetNode() : nullptr;
}

}  // namespace engine
