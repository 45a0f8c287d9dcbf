// The names content is written against: each engine folder's registered types with the
// fields, kinds, methods and bases the scene files use. A rename in C++ that would orphan
// shipped content fails here, naming the type and member.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animator_controller.h"
#include "engine/reflect/type.h"
#include "game/game.h"

namespace {

using namespace engine::reflect;

// Type looks names up in the registry that SetUp has filled and finalized. The tables below report
// a bad entry and carry on, so one run lists every name that content would lose.
class RegisteredTypes : public ::testing::Test {
 protected:
  // Runs before each test on the same shared registry, so registering and finalizing have to bear
  // being repeated within one process. A failed Finalize is fatal here, and the test body is then
  // skipped.
  void SetUp() override {
    Game::RegisterGameTypes(r);
    std::string error;
    ASSERT_TRUE(r.Finalize(&error)) << error;
  }
  // An unregistered name is a non-fatal failure, and the caller gets an empty TypeInfo in place of
  // a null pointer, so its chained lookup can still run. The placeholder is static because a
  // reference to it is returned.
  const TypeInfo& Type(const char* name) {
    const TypeInfo* t = r.Find(name);
    if (!t) ADD_FAILURE() << name << " is not registered";
    static TypeInfo none;
    return t ? *t : none;
  }
  Registry& r = Registry::Get();
};

// Each row pairs a type and field, spelled as content spells them, with the kind the loader must
// find there. Changing a field's kind breaks content as surely as renaming it, so both are
// checked.
TEST_F(RegisteredTypes, AuthorFieldsHaveTheirKinds) {
  struct Case {
    const char* type;
    const char* field;
    FieldKind kind;
  } cases[] = {
      // physics
      {"BoxCollider", "size", FieldKind::Vec3},
      {"BoxCollider", "isTrigger", FieldKind::Bool},
      {"SphereCollider", "radius", FieldKind::Float},
      {"CapsuleCollider", "direction", FieldKind::Enum},
      {"Rigidbody", "isKinematic", FieldKind::Bool},
      {"Rigidbody", "velocity", FieldKind::Vec3},
      {"PhysicsLayers", "ignoredPairs", FieldKind::List},
      // navigation
      {"NavMeshSurface", "cellSize", FieldKind::Float},
      {"NavMeshAgent", "stoppingDistance", FieldKind::Float},
      // animation
      {"AnimatorController", "layers", FieldKind::List},
      {"AnimatorState", "clip", FieldKind::AssetRef},
      {"AnimatorState", "behaviours", FieldKind::List},
      {"AnimatorTransition", "exitTime", FieldKind::Float},
      {"AnimatorCondition", "mode", FieldKind::Enum},
      {"ResetTriggerOnExit", "triggers", FieldKind::List},
      {"AnimationClip", "events", FieldKind::List},
      {"PropertyTrack", "curve", FieldKind::Curve},
      {"QuatKey", "value", FieldKind::Quat},
      {"Animator", "controller", FieldKind::AssetRef},
      {"AimIK", "bones", FieldKind::List},
      {"AimIK", "weight", FieldKind::Float},
      {"LimbIK", "bendGoal", FieldKind::NodeRef},
      {"LimbIK", "rotationWeight", FieldKind::Float},
      // render
      {"MeshRenderer", "mesh", FieldKind::Enum},
      {"MeshRenderer", "material", FieldKind::AssetRef},
      {"Material", "emission", FieldKind::Color},
      {"Material", "shading", FieldKind::Enum},
      {"SkyMaterial", "horizonColor", FieldKind::Color},
      {"SceneRenderSettings", "fog", FieldKind::Record},
      {"FogSettings", "end", FieldKind::Float},
      {"Light", "intensity", FieldKind::Float},
      {"Camera", "fieldOfView", FieldKind::Float},
      {"Camera", "cullingMask", FieldKind::Int},
      {"VirtualCamera", "follow", FieldKind::NodeRef},
      {"VirtualCamera", "lens", FieldKind::Record},
      {"ThirdPersonFollow", "cameraDistance", FieldKind::Float},
      {"ThirdPersonFollow", "verticalArmLength", FieldKind::Float},
      {"ParticleSystem", "bursts", FieldKind::List},
      {"ParticleSystem", "stopAction", FieldKind::Enum},
      {"ParticleSystem", "onStopped", FieldKind::Event},
      {"TrailRenderer", "time", FieldKind::Float},
      {"TrailRenderer", "startWidth", FieldKind::Float},
      // ui
      {"RectTransform", "anchorMin", FieldKind::Vec2},
      {"RectTransform", "anchoredPosition", FieldKind::Vec2},
      {"RectTransform", "sizeDelta", FieldKind::Vec2},
      {"RectTransform", "localScale", FieldKind::Vec3},
      {"Canvas", "matchWidthOrHeight", FieldKind::Float},
      {"CanvasGroup", "alpha", FieldKind::Float},
      {"Image", "sprite", FieldKind::AssetRef},
      {"Image", "fillAmount", FieldKind::Float},
      {"Image", "color", FieldKind::Color},
      {"Text", "text", FieldKind::String},
      {"Text", "alignment", FieldKind::Enum},
      {"Button", "interactable", FieldKind::Bool},
      {"Button", "onClick", FieldKind::Event},
      {"Sprite", "file", FieldKind::String},
      {"Font", "file", FieldKind::String},
      {"PointerEvents", "onDrag", FieldKind::Event},
  };
  for (const Case& c : cases) {
    const FieldInfo* f = Type(c.type).FindField(c.field);
    // A missing field has no kind to compare, so the row is reported and skipped before the
    // pointer is used.
    if (!f) {
      ADD_FAILURE() << c.type << "." << c.field << " is not a field";
      continue;
    }
    // The message gives the kind the field has now, which shows at once what it was changed to.
    EXPECT_EQ(f->kind, c.kind) << c.type << "." << c.field << " is a " << KindName(f->kind);
  }
}

// The parts of a type that content reaches by name besides its fields: methods, base types and
// enum values.
TEST_F(RegisteredTypes, MethodsBasesAndEnumeratorsContentNames) {
  struct Method {
    const char* type;
    const char* method;
    ArgKind arg;
  } methods[] = {
      {"Rigidbody", "SetKinematic", ArgKind::Bool},      {"NavMeshSurface", "BuildNavMesh", ArgKind::None},
      {"NavMeshAgent", "SetDestination", ArgKind::Vec3}, {"Animator", "SetTrigger", ArgKind::String},
      {"ParticleSystem", "Play", ArgKind::None},         {"TrailRenderer", "Clear", ArgKind::None},
  };
  // A method is looked up by name and argument kind together. If SetKinematic took something other
  // than a bool, the lookup would fail although the name still exists.
  for (const Method& m : methods)
    EXPECT_TRUE(Type(m.type).FindMethod(m.method, m.arg))
        << m.type << "." << m.method << "(" << ArgKindName(m.arg) << ")";

  struct Base {
    const char* type;
    const char* base;
  } bases[] = {{"BoxCollider", "Component"}, {"ParticleSystem", "Component"}, {"Image", "Graphic"}};
  // The base is looked up in the registry as well, so the relation tested is the registered one
  // and not C++ inheritance.
  for (const Base& b : bases) EXPECT_TRUE(Type(b.type).IsA(r.Find(b.base))) << b.type << " is not a " << b.base;

  EXPECT_TRUE(Type("ParticleStopAction").FindEnumerator("Callback"));
  // The element of a list field describes what the list holds. The types are compared by address,
  // which works because both sides point at the registry's own entry.
  EXPECT_EQ(Type("AnimatorState").FindField("behaviours")->element->type, r.Find("StateBehaviour"));
}

// Objects and records have separate factories, createObject and createRecord, and an empty one
// means the type cannot be made by name. Collider still has to be registered, since Type would
// report it otherwise; it just has no factory.
TEST_F(RegisteredTypes, ConcreteTypesAreCreatableByNameAndAbstractOnesAreNot) {
  for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody", "PhysicsLayers",
                           "NavMeshSurface", "Animator", "MeshRenderer", "Image", "Text"})
    EXPECT_TRUE(Type(name).createObject) << name;
  EXPECT_FALSE(Type("Collider").createObject) << "abstract";
  const TypeInfo& reset = Type("ResetTriggerOnExit");
  // Fatal, because the next line calls the factory.
  ASSERT_TRUE(reset.createRecord);
  // The factory returns a raw pointer that the caller owns, so it goes straight into a unique_ptr.
  std::unique_ptr<Record> made(reset.createRecord());
  // The cast proves that the record made by name really is a StateBehaviour, the type
  // AnimatorState's behaviours list holds.
  EXPECT_TRUE(dynamic_cast<engine::StateBehaviour*>(made.get()));
}

}  // namespace
