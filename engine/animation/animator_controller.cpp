/*
 * Turns the authored data of an animator controller into a form that can be followed by index:
 * Compile checks parameters, layers, states and transitions, and stores the index behind each name
 * they refer to. OnEnable compiles at once, while EnsureCompiled does so on demand and does not
 * retry after a failure. The outcome is kept in compiled_ and failed_, and revision_ goes up with
 * each success. The Reflect functions register the authored fields, but not the indices, which
 * Compile derives from them.
 */
#include "engine/animation/animator_controller.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {

void AnimatorParameter::Reflect(reflect::TypeBuilder<AnimatorParameter>& t) {
  // AnyFinite, like Range further down, qualifies the field just before it in the chain, so a
  // field inserted between the two would take over the limit.
  t.Field<&AnimatorParameter::name>("name")
      .Field<&AnimatorParameter::type>("parameterType")
      .Field<&AnimatorParameter::defaultFloat>("defaultFloat")
      .AnyFinite()
      .Field<&AnimatorParameter::defaultInt>("defaultInt")
      .AnyFinite()
      .Field<&AnimatorParameter::defaultBool>("defaultBool");
}

void AnimatorCondition::Reflect(reflect::TypeBuilder<AnimatorCondition>& t) {
  t.Field<&AnimatorCondition::mode>("mode")
      .Field<&AnimatorCondition::parameter>("parameter")
      .Field<&AnimatorCondition::threshold>("threshold")
      .AnyFinite();
}

void AnimatorTransition::Reflect(reflect::TypeBuilder<AnimatorTransition>& t) {
  t.Field<&AnimatorTransition::destination>("destination")
      .Field<&AnimatorTransition::conditions>("conditions")
      .Field<&AnimatorTransition::hasExitTime>("hasExitTime")
      .Field<&AnimatorTransition::exitTime>("exitTime")
      .Range(0, 1000)
      .Field<&AnimatorTransition::duration>("duration")
      .Range(0, 1000)
      .Field<&AnimatorTransition::offset>("offset")
      .Range(0, 1)
      .Field<&AnimatorTransition::canTransitionToSelf>("canTransitionToSelf");
}

// Empty bodies, so a behaviour such as ResetTriggerOnExit supplies just the callback it needs.
void StateBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}
void StateBehaviour::Reflect(reflect::TypeBuilder<StateBehaviour>&) {}

void ResetTriggerOnExit::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  // Clearing happens on leaving the state, so a trigger set meanwhile and not yet used up does not
  // carry over to a later transition.
  for (const std::string& t : triggers) animator.ResetTrigger(t);
}

void ResetTriggerOnExit::Reflect(reflect::TypeBuilder<ResetTriggerOnExit>& t) {
  t.Base<StateBehaviour>().Field<&ResetTriggerOnExit::triggers>("triggers");
}

void AnimatorState::Reflect(reflect::TypeBuilder<AnimatorState>& t) {
  // The range of speed includes negative values. speedParameter is optional and, when given, must
  // name a float parameter for Compile to succeed.
  t.Field<&AnimatorState::name>("name")
      .Field<&AnimatorState::tag>("tag")
      .Field<&AnimatorState::clip>("clip")
      .Field<&AnimatorState::speed>("speed")
      .Range(-100, 100)
      .Field<&AnimatorState::speedParameter>("speedParameter")
      .Field<&AnimatorState::loop>("loop")
      .Field<&AnimatorState::transitions>("transitions")
      .Field<&AnimatorState::behaviours>("behaviours");
}

void AnimatorLayer::Reflect(reflect::TypeBuilder<AnimatorLayer>& t) {
  t.Field<&AnimatorLayer::name>("name")
      .Field<&AnimatorLayer::defaultState>("defaultState")
      .Field<&AnimatorLayer::weight>("weight")
      .Range(0, 1)
      .Field<&AnimatorLayer::states>("states")
      .Field<&AnimatorLayer::anyStateTransitions>("anyStateTransitions");
}

void AnimatorController::Reflect(reflect::TypeBuilder<AnimatorController>& t) {
  t.Field<&AnimatorController::parameters>("parameters").Field<&AnimatorController::layers>("layers");
}

// Calls Compile directly rather than EnsureCompiled, so enabling checks the data again even if an
// earlier attempt succeeded or failed.
void AnimatorController::OnEnable() {
  std::string error;
  if (!Compile(&error)) log::Error("{}", error);
}

// Linear search for an exact, case-sensitive match; -1 when there is none. Compile refuses
// duplicate names, so in a compiled controller the first match is the sole one.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  // The sign is tested before the cast, since a negative layer would become a huge size_t.
  if (layer < 0 || size_t(layer) >= layers.size()) return -1;
  const auto& states = layers[size_t(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {
const char* TypeName(ParameterType t) {
  switch (t) {
    case ParameterType::Float: return "a float";
    case ParameterType::Int: return "an int";
    case ParameterType::Bool: return "a bool";
    case ParameterType::Trigger: return "a trigger";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new type is not handled above.
  return "?";
}
}  // namespace

// Stops at the first problem and describes it in `error`, which may be null. Indices resolved
// before a failure stay written, so they count only while compiled_ is true.
bool AnimatorController::Compile(std::string* error) {
  std::string where;
  // Returns false so that callers can write `return fail(...)`, recording message and flags in one
  // step.
  auto fail = [&](std::string message) {
    if (error) *error = fmt::format("{}: {}", Path().empty() ? "AnimatorController '" + Name() + "'" : Path(), message);
    compiled_ = false;
    failed_ = true;
    return false;
  };
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name.empty()) return fail(fmt::format("parameters[{}].name: empty", i));
    // Compares with earlier entries only, so the later duplicate is reported: for Speed, Jump,
    // Speed the message names parameters[2] and points back to parameters[0].
    for (size_t j = 0; j < i; ++j)
      if (parameters[j].name == parameters[i].name)
        return fail(fmt::format("parameters[{}].name: '{}' is already parameters[{}]", i, parameters[i].name, j));
  }
  if (layers.empty()) return fail("layers: a controller needs at least one layer");

  auto compileTransition = [&](AnimatorTransition& tr, size_t layer, const std::string& field) -> bool {
    // The destination is looked up in the transition's own layer, so a transition cannot lead into
    // another layer.
    tr.destinationIndex_ = FindState(int(layer), tr.destination);
    if (tr.destinationIndex_ < 0)
      return fail(
          fmt::format("{}.destination: no state named '{}' in layer '{}'", field, tr.destination, layers[layer].name));
    if (!tr.hasExitTime && tr.conditions.empty())
      return fail(fmt::format("{}: needs an exit time or a condition, or it would fire every frame", field));
    for (size_t c = 0; c < tr.conditions.size(); ++c) {
      AnimatorCondition& cond = tr.conditions[c];
      std::string at = fmt::format("{}.conditions[{}]", field, c);
      cond.parameterIndex_ = FindParameter(cond.parameter);
      if (cond.parameterIndex_ < 0)
        return fail(fmt::format("{}.parameter: no parameter named '{}'", at, cond.parameter));
      ParameterType type = parameters[size_t(cond.parameterIndex_)].type;
      bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
      bool number = type == ParameterType::Float || type == ParameterType::Int;
      // If and IfNot take a bool or trigger, Equals and NotEqual an int only, and the remaining
      // modes a float or int. Equals on a float is thus refused although `number` is true.
      bool fits = (cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot) ? flag
                  : (cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual)
                      ? type == ParameterType::Int
                      : number;
      if (!fits)
        return fail(fmt::format("{}.mode: does not apply to '{}', which is {}", at, cond.parameter, TypeName(type)));
    }
    return true;
  };

  for (size_t l = 0; l < layers.size(); ++l) {
    AnimatorLayer& layer = layers[l];
    if (layer.states.empty()) return fail(fmt::format("layers[{}].states: a layer needs at least one state", l));
    // Names are checked for the whole layer before any transition is resolved, because state 0 may
    // lead to state 3 and the lookup must be unambiguous.
    for (size_t s = 0; s < layer.states.size(); ++s) {
      if (layer.states[s].name.empty()) return fail(fmt::format("layers[{}].states[{}].name: empty", l, s));
      for (size_t o = 0; o < s; ++o)
        if (layer.states[o].name == layer.states[s].name)
          return fail(
              fmt::format("layers[{}].states[{}].name: '{}' is already states[{}]", l, s, layer.states[s].name, o));
    }
    // An empty defaultState means the first state, which exists because an empty layer was refused
    // above.
    layer.defaultStateIndex_ = layer.defaultState.empty() ? 0 : FindState(int(l), layer.defaultState);
    if (layer.defaultStateIndex_ < 0)
      return fail(fmt::format("layers[{}].defaultState: no state named '{}'", l, layer.defaultState));
    for (size_t s = 0; s < layer.states.size(); ++s) {
      AnimatorState& state = layer.states[s];
      // Reset first, so an index from an earlier compile does not outlive a speedParameter that
      // has since been cleared.
      state.speedParameterIndex_ = -1;
      if (!state.speedParameter.empty()) {
        state.speedParameterIndex_ = FindParameter(state.speedParameter);
        if (state.speedParameterIndex_ < 0 ||
            parameters[size_t(state.speedParameterIndex_)].type != ParameterType::Float)
          return fail(fmt::format("layers[{}].states[{}].speedParameter: no float parameter named '{}'", l, s,
                                  state.speedParameter));
      }
      // compileTransition has already gone through fail, so a plain false keeps its more precise
      // message.
      for (size_t t = 0; t < state.transitions.size(); ++t)
        if (!compileTransition(state.transitions[t], l, fmt::format("layers[{}].states[{}].transitions[{}]", l, s, t)))
          return false;
      for (size_t b = 0; b < state.behaviours.size(); ++b)
        if (!state.behaviours[b]) return fail(fmt::format("layers[{}].states[{}].behaviours[{}]: empty", l, s, b));
    }
    for (size_t t = 0; t < layer.anyStateTransitions.size(); ++t)
      if (!compileTransition(layer.anyStateTransitions[t], l, fmt::format("layers[{}].anyStateTransitions[{}]", l, t)))
        return false;
  }
  // Reached only when every check has passed. A failed compile leaves revision_ alone, so a change
  // in it means the indices were worked out anew.
  compiled_ = true;
  failed_ = false;
  ++revision_;
  return true;
}

// Cheap to call repeatedly: after the first attempt either flag answers at once, and a broken
// controller does not log the same error on each call.
bool AnimatorController::EnsureCompiled() {
  if (compiled_) return true;
  if (failed_) return false;  // reported once already
  std::string error;
  if (Compile(&error)) return true;
  log::Error("{}", error);
  return false;
}

}  // namespace engine
