/*
 * Registers the physics types with the shared reflection registry, finalises it and looks the
 * types up by name. A table pairs types with a field and its expected kind, and the checks after
 * it cover an abstract base, an inheritance link and a method.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/register.h"
#include "engine/reflect/type.h"

namespace {

using namespace engine::reflect;

TEST(PhysicsRegistration, EveryTypeIsCreatableByNameWithItsAuthorFields) {
  Registry& r = Registry::Get();
  RegisterPhysicsTypes(r);
  std::string error;
  ASSERT_TRUE(r.Finalize(&error)) << error;
  struct Case {
    const char* type;
    const char* field;
    FieldKind kind;
  } cases[] = {{"BoxCollider", "size", FieldKind::Vec3},         {"BoxCollider", "isTrigger", FieldKind::Bool},
               {"SphereCollider", "radius", FieldKind::Float},   {"CapsuleCollider", "direction", FieldKind::Enum},
               {"Rigidbody", "isKinematic", FieldKind::Bool},    {"Rigidbody", "velocity", FieldKind::Vec3},
               {"PhysicsLayers", "ignoredPairs", FieldKind::List}};
  for (const Case& c : cases) {
    const TypeInfo* t = r.Find(c.type);
    // Both lookups give null for an unknown name, so the ASSERTs end the test before the pointer
    // is used.
    ASSERT_TRUE(t) << c.type;
    const FieldInfo* f = t->FindField(c.field);
    ASSERT_TRUE(f) << c.type << "." << c.field;
    EXPECT_EQ(f->kind, c.kind) << c.type << "." << c.field;
    EXPECT_TRUE(t->createObject) << c.type;
  }
  // An abstract type can be found by name but has no function to create it.
  EXPECT_FALSE(r.Find("Collider")->createObject) << "abstract";
  EXPECT_TRUE(r.Find("BoxCollider")->IsA(r.Find("Component")));
  EXPECT_TRUE(r.Find("Rigidbody")->FindMethod("SetKinematic", ArgKind::Bool));
}

}  // namespace
