#pragma once
// Inside the physics world: the state kept per collider and per body, the
// world's members, and the small conversions shared by its parts
// (membership.cpp, contacts.cpp, queries.cpp, physics_world.cpp, joint glue).
// Private to engine/physics: it includes Bullet.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_tree.h"
#include "engine/physics/rigidbody.h"

// Debian ships Bullet in two precisions; headers of one with libraries of the
// other link and then crash. bullet.pc is the single-precision build.
static_assert(sizeof(btScalar) == sizeof(float), "rs_physics expects Bullet's single-precision build (bullet.pc)");

namespace engine {
class DebugDraw;
namespace physics_detail {

// btCollisionObject user index: what the user pointer points at.
enum ObjectKind : int { kStaticObject = 1, kTriggerObject = 2, kBodyObject = 3 };

// A contact counts as begun at this separation; it then lasts while Bullet keeps any point.
constexpr float kBeginSlop = 0.005f;
constexpr float kLongestRay = 1e5f;  // float precision gives out beyond this

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool Near(Vec3 a, Vec3 b, float eps = 1e-5f) {
  Vec3 d = a - b;
  return std::abs(d.x) <= eps && std::abs(d.y) <= eps && std::abs(d.z) <= eps;
}
inline bool Near(Quat a, Quat b, float eps = 1e-5f) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= eps; }

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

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

// A joint as built in Bullet: the two bodies and centres of mass its frames were made for.
struct JointState {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;  // the joint's own body
  BodyState* b = nullptr;  // the connected body
  Vec3 comA{0}, comB{0};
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
  // Bullet's default pools hold 4,096 manifolds and algorithms (3.6 MB) up front; a level
  // touches a few hundred at most, and a pool that runs out falls back to the heap.
  static btDefaultCollisionConstructionInfo ConfigInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  btDefaultCollisionConfiguration config{ConfigInfo()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderState>> colliders;  // by slot; holes are null
  std::vector<uint32_t> freeSlots;
  // States of freed colliders, kept for reuse: pooled objects switch their colliders on and off
  // with every use, and should not allocate each time.
  std::vector<std::unique_ptr<ColliderState>> spareStates;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<JointState>> joints;
  // Dynamic bodies are written back parents first, so a bone placed after its parent stays put.
  std::vector<BodyState*> pullOrder;
  bool pullOrderStale = true;
  size_t colliderCount = 0;
  size_t knownColliders = 0;  // awake and not destroyed, in the world or not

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
  // A collider made (a level loaded, a pool filled) gets its state ready then, so that
  // switching it on later in a frame allocates nothing.
  void KnowCollider();
  void ForgetCollider();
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

  // --- joints (joints.cpp) ---
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void BuildJoint(JointState& js, BodyState& a, BodyState& b);
  void Reframe(JointState& js);
  void DropJoint(JointState& js);
  void DropJointsOf(const BodyState& b);
  // Builds joints whose bodies have arrived, rebuilds those whose bodies changed shape,
  // and idles those between two kinematic bodies.
  void SyncJoints();
  void SyncJoint(JointState& js);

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

// A collider as the queries see it: where it is, its sizes, its filter bits.
struct WorldImpl::QueryLeaf {
  btTransform place;
  ColliderShape sized;
  TreeBox box;
  uint32_t layerBit;
  bool trigger;
  const ColliderState* st;
};

}  // namespace physics_detail
}  // namespace engine
