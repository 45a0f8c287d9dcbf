/*
 * Enters the animation enums, records, assets and components into the reflection registry under
 * the names given as strings here. Scene types go in first, then enums, then records and classes,
 * with parts ahead of the types that hold them and solver and behaviour bases ahead of what
 * derives from them.
 */
#include "engine/animation/register.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/ik.h"
#include "engine/reflect/builder.h"
#include "engine/reflect/engine_types.h"

namespace engine::reflect {

void RegisterAnimationTypes(Registry& r) {
  // The solvers derive from Component and hold handles to Node, so they build on the scene types.
  RegisterSceneTypes(r);
  AddEnum<ParameterType>(r, "ParameterType",
                         {{"Float", ParameterType::Float},
                          {"Int", ParameterType::Int},
                          {"Bool", ParameterType::Bool},
                          {"Trigger", ParameterType::Trigger}});
  AddEnum<ConditionMode>(r, "ConditionMode",
                         {{"If", ConditionMode::If},
                          {"IfNot", ConditionMode::IfNot},
                          {"Greater", ConditionMode::Greater},
                          {"Less", ConditionMode::Less},
                          {"Equals", ConditionMode::Equals},
                          {"NotEqual", ConditionMode::NotEqual}});
  AddEnum<EventArgument>(r, "EventArgument",
                         {{"None", EventArgument::None},
                          {"Int", EventArgument::Int},
                          {"Float", EventArgument::Float},
                          {"String", EventArgument::String},
                          {"Bool", EventArgument::Bool}});
  Add<Vec3Key>(r, "Vec3Key");
  Add<QuatKey>(r, "QuatKey");
  Add<TransformTrack>(r, "TransformTrack");
  Add<PropertyTrack>(r, "PropertyTrack");
  Add<AnimationEvent>(r, "AnimationEvent");
  Add<AnimationClip>(r, "AnimationClip");
  Add<AnimatorParameter>(r, "AnimatorParameter");
  Add<AnimatorCondition>(r, "AnimatorCondition");
  Add<AnimatorTransition>(r, "AnimatorTransition");
  // AnimatorState owns its behaviours through pointers to this base, so a concrete behaviour such
  // as ResetTriggerOnExit gets an entry of its own.
  Add<StateBehaviour>(r, "StateBehaviour");
  Add<ResetTriggerOnExit>(r, "ResetTriggerOnExit");
  Add<AnimatorState>(r, "AnimatorState");
  Add<AnimatorLayer>(r, "AnimatorLayer");
  Add<AnimatorController>(r, "AnimatorController");
  Add<Animator>(r, "Animator");
  // Solve is pure virtual, so no plain IKSolver can exist; the entry carries the weight field that
  // AimIK and LimbIK take in through Base.
  Add<IKSolver>(r, "IKSolver");
  Add<AimBone>(r, "AimBone");
  Add<AimIK>(r, "AimIK");
  Add<LimbIK>(r, "LimbIK");
}

}  // namespace engine::reflect
