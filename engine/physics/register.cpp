/*
 * Fills a reflection registry with the physics enums, components and records, each under the
 * string name given here.
 */
#include "engine/physics/register.h"

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics_settings.h"
#include "engine/reflect/builder.h"
#include "engine/reflect/engine_types.h"

namespace engine::reflect {

void RegisterPhysicsTypes(Registry& r) {
  // The scene types go in first because the physics components are built on Component, which their
  // Reflect functions name as base.
  RegisterSceneTypes(r);
  AddEnum<Axis>(r, "Axis", {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});
  // The enumerators are listed by hand, so a new force mode needs an entry here as well as a case
  // in the switches of Rigidbody.
  AddEnum<ForceMode>(r, "ForceMode",
                     {{"Force", ForceMode::Force},
                      {"Impulse", ForceMode::Impulse},
                      {"VelocityChange", ForceMode::VelocityChange},
                      {"Acceleration", ForceMode::Acceleration}});
  Add<Collider>(r, "Collider");
  Add<BoxCollider>(r, "BoxCollider");
  Add<SphereCollider>(r, "SphereCollider");
  Add<CapsuleCollider>(r, "CapsuleCollider");
  Add<Rigidbody>(r, "Rigidbody");
  AddEnum<JointKind>(r, "JointKind",
                     {{"ConeTwist", JointKind::ConeTwist}, {"Hinge", JointKind::Hinge}, {"Fixed", JointKind::Fixed}});
  Add<Joint>(r, "Joint");
  Add<LayerPair>(r, "LayerPair");
  Add<PhysicsLayers>(r, "PhysicsLayers");
  Add<ScenePhysicsSettings>(r, "ScenePhysicsSettings");
}

}  // namespace engine::reflect
