/*
 * Registers the animation types, finalizes the registry and looks types, fields and a method up by
 * name, as data-driven code would. A table checks the kind of selected fields, and the last checks
 * cover creating records through the registry and the base type of a polymorphic list.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator_controller.h"
#include "engine/animation/register.h"
#include "engine/reflect/type.h"

namespace {

using namespace engine::reflect;

TEST(AnimationRegistration, AssetsComponentsAndRecordsAreRegisteredWithTheirFields) {
  Registry& r = Registry::Get();
  RegisterAnimationTypes(r);
  std::string error;
  ASSERT_TRUE(r.Finalize(&error)) << error;
  struct Case {
    const char* type;
    const char* field;
    FieldKind kind;
  } cases[] = {{"AnimatorController", "layers", FieldKind::List},   {"AnimatorState", "clip", FieldKind::AssetRef},
               {"AnimatorState", "behaviours", FieldKind::List},    {"AnimatorTransition", "exitTime", FieldKind::Float},
               {"AnimatorCondition", "mode", FieldKind::Enum},      {"ResetTriggerOnExit", "triggers", FieldKind::List},
               {"AnimationClip", "events", FieldKind::List},        {"PropertyTrack", "curve", FieldKind::Curve},
               {"QuatKey", "value", FieldKind::Quat},               {"Animator", "controller", FieldKind::AssetRef},
               {"AimIK", "bones", FieldKind::List},                 {"AimIK", "weight", FieldKind::Float},
               {"LimbIK", "bendGoal", FieldKind::NodeRef},          {"LimbIK", "rotationWeight", FieldKind::Float}};
  for (const Case& c : cases) {
    const TypeInfo* t = r.Find(c.type);
    // Both lookups can come back null, so they are asserted before use; the message tells which
    // row of the table failed.
    ASSERT_TRUE(t) << c.type;
    const FieldInfo* f = t->FindField(c.field);
    ASSERT_TRUE(f) << c.type << "." << c.field;
    EXPECT_EQ(f->kind, c.kind) << c.type << "." << c.field;
  }
  const TypeInfo* reset = r.Find("ResetTriggerOnExit");
  ASSERT_TRUE(reset->createRecord);
  // The factory returns a plain pointer that the caller owns, so it goes straight into a
  // unique_ptr. The cast proves that the record really is a behaviour.
  std::unique_ptr<Record> made(reset->createRecord());
  EXPECT_TRUE(dynamic_cast<engine::StateBehaviour*>(made.get()));
  // The list's elements are declared with the base type, which lets one list hold different kinds
  // of behaviour.
  EXPECT_EQ(r.Find("AnimatorState")->FindField("behaviours")->element->type, r.Find("StateBehaviour"));
  // The lookup includes the argument kind as well as the name, so a SetTrigger taking something
  // else would not match.
  EXPECT_TRUE(r.Find("Animator")->FindMethod("SetTrigger", ArgKind::String));
}

}  // namespace
