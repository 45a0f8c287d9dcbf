/*
 * Plays a controller's layered state machine on a node and its descendants. Playback, parameter
 * and query calls first go through EnsureBound, which compiles the controller, resolves clip
 * tracks to nodes and fields and enters each layer's default state. Advance then takes the layers
 * in order: it moves time on, queues clip events, ends or starts transitions and calls behaviours.
 * Last, Pose blends all layers over the values found at binding and writes the result. Play state
 * is kept in Runtime, and Binder and Player are short-lived helpers that work on it.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  // The default info returned for a bad layer has no name and matches nothing.
  if (!name) return false;
  if (stateName == *name) return true;
  // "Layer.State"
  return layerName && stateName.size() == layerName->size() + 1 + name->size() &&
         stateName.substr(0, layerName->size()) == *layerName && stateName[layerName->size()] == '.' &&
         stateName.substr(layerName->size() + 1) == *name;
}

bool AnimatorStateInfo::IsTag(std::string_view stateTag) const { return tag && *tag == stateTag; }

// All that one animator remembers between frames: its parameter values, what each layer plays and
// the targets resolved from the clips.
struct Animator::Runtime {
  struct Param {
    float f = 0;
    int32_t i = 0;
    bool b = false;
  };
  // A state being played: `time` in seconds since its start, not wrapped.
  struct Play {
    int state = -1;
    float time = 0;
    // Time before the last step. Clip events and exit times are tested against the span from here
    // to `time`.
    float prev = 0;
    bool fresh = true;  // entered since the last step: events at its start time are still due
  };
  struct Layer {
    // During a transition `current` fades out and `next` fades in; `blend` counts seconds up to
    // `blendDuration`. Outside one, `next` has state -1.
    Play current, next;
    bool transitioning = false;
    float blend = 0, blendDuration = 0;
    float weight = 1;
  };
  // A node some clip moves, with its local pose from when it was bound. That pose is the base of
  // every frame's blend and is put back by Rebind. The three flags tell which channels a clip
  // drives; the others are never written.
  struct NodeSlot {
    Handle<Node> node;
    Vec3 p0{0}, s0{1};
    Quat r0{1, 0, 0, 0};
    bool pos = false, rot = false, scale = false;
  };
  enum class PropKind : uint8_t { Float, Int, Bool };
  // A component field some clip drives. `address` points into the owner, so the handle must be
  // tested before each write. Ints and bools are blended as floats.
  struct PropSlot {
    Handle<Component> owner;
    void* address = nullptr;
    PropKind kind = PropKind::Float;
    float value0 = 0;
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> trackSlots;     // node slot per transform track, -1 if its node is missing
    std::vector<int> propertySlots;  // prop slot per property track, -1 if missing
  };

  AnimatorController* bound = nullptr;
  // The controller's revision when it was bound; a different one means its compiled data changed
  // and a new binding is due.
  uint32_t boundRevision = 0;
  bool stale = true;  // bind again on next use
  bool valid = false;
  std::vector<Param> params;
  std::vector<Layer> layers;
  std::vector<std::vector<int>> stateClip;  // [layer][state] -> clip binding, -1 without a clip
  std::vector<ClipBinding> clips;
  std::vector<NodeSlot> nodes;
  std::vector<PropSlot> props;
  // Working values for one Pose, index for index with `nodes` and `props`. Rebind sizes them, so
  // posing allocates nothing for them.
  std::vector<Vec3> pos, scale;
  std::vector<Quat> rot;
  std::vector<float> propValues;
  // Messages already logged. Binding again does not clear it, so a missing node is reported once
  // per animator.
  std::vector<std::string> warned;
};

namespace {

using Runtime = Animator::Runtime;

// Stays in 0 to 1 for negative input too: -0.25 gives 0.75, so a loop played backwards wraps
// properly.
float Fraction(float x) { return x - std::floor(x); }

}  // namespace

Animator::Animator() : rt_(std::make_unique<Runtime>()) {}
Animator::~Animator() = default;

// --- binding --------------------------------------------------------------------

namespace {

// Resolves clip paths and field names to slots in Runtime. Slots are shared, so clips that drive
// the same node or field blend into one value.
struct Binder {
  Animator& animator;
  Runtime& rt;

  void Warn(const std::string& message) {
    if (std::find(rt.warned.begin(), rt.warned.end(), message) != rt.warned.end()) return;
    rt.warned.push_back(message);
    log::Warn("{}", message);
  }
  static std::string ClipName(const AnimationClip& c) { return c.Path().empty() ? "'" + c.Name() + "'" : c.Path(); }

  // An empty path means the animator's own node.
  Node* Resolve(const std::string& path) { return path.empty() ? animator.GetNode() : animator.GetNode()->Find(path); }
  // The rest pose is read when a node is first met, so it must not yet have been moved by this
  // animator; Rebind sees to that by restoring nodes first.
  int NodeSlot(Node* n) {
    for (size_t i = 0; i < rt.nodes.size(); ++i)
      if (rt.nodes[i].node.Get() == n) return static_cast<int>(i);
    Runtime::NodeSlot s;
    s.node = n;
    s.p0 = n->LocalPosition();
    s.r0 = n->LocalRotation();
    s.s0 = n->LocalScale();
    rt.nodes.push_back(s);
    return static_cast<int>(rt.nodes.size() - 1);
  }
  // Finds or makes the slot for one property track. Returns -1 after a warning when the node, type
  // or field is missing, and the track is then skipped in playback.
  int PropSlot(const AnimationClip& clip, size_t index) {
    const PropertyTrack& track = clip.properties[index];
    std::string where = fmt::format("{}: properties[{}]", ClipName(clip), index);
    Node* n = Resolve(track.path);
    if (!n) {
      Warn(fmt::format("{}.path: no node '{}' below '{}'", where, track.path, animator.GetNode()->Name()));
      return -1;
    }
    const reflect::Registry& reg = reflect::Registry::Get();
    const reflect::TypeInfo* want = reg.Find(track.type);
    if (!want) {
      Warn(fmt::format("{}.componentType: no registered type '{}'", where, track.type));
      return -1;
    }
    for (auto& c : n->Components()) {
      const reflect::TypeInfo* t = reg.TypeOf(*c);
      // The first component of the wanted type or a derived one decides. If it lacks the field,
      // the search ends and later components are not tried.
      if (!t || !t->IsA(want)) continue;
      const reflect::FieldInfo* f = t->FindField(track.field);
      const reflect::TypeInfo* declaring = t;
      // The field may be inherited. This walks up the bases to the type whose own field array
      // holds it, since the address below is worked out from that type's part of the object. With
      // no such field it ends at null.
      while (declaring && !(f >= declaring->fields.data() && f < declaring->fields.data() + declaring->fields.size()))
        declaring = declaring->base;
      if (!f || !declaring ||
          (f->kind != reflect::FieldKind::Float && f->kind != reflect::FieldKind::Int &&
           f->kind != reflect::FieldKind::Bool)) {
        Warn(fmt::format("{}.field: {} has no float, int or bool field '{}'", where, track.type, track.field));
        return -1;
      }
      void* address = f->address(reflect::AddressOf(*c, declaring));
      // The same address means the same field, even when reached through another type name or
      // path.
      for (size_t i = 0; i < rt.props.size(); ++i)
        if (rt.props[i].address == address) return static_cast<int>(i);
      Runtime::PropSlot s;
      s.owner = c.get();
      s.address = address;
      s.kind = f->kind == reflect::FieldKind::Float ? Runtime::PropKind::Float
               : f->kind == reflect::FieldKind::Int ? Runtime::PropKind::Int
                                                    : Runtime::PropKind::Bool;
      s.value0 = s.kind == Runtime::PropKind::Float ? *static_cast<float*>(address)
                 : s.kind == Runtime::PropKind::Int ? float(*static_cast<int32_t*>(address))
                                                    : (*static_cast<bool*>(address) ? 1.0f : 0.0f);
      rt.props.push_back(s);
      return static_cast<int>(rt.props.size() - 1);
    }
    Warn(fmt::format("{}.componentType: no {} on '{}'", where, track.type, n->Name()));
    return -1;
  }
  // One binding per clip, however many states play it.
  int ClipBinding(const AnimationClip* clip) {
    for (size_t i = 0; i < rt.clips.size(); ++i)
      if (rt.clips[i].clip == clip) return static_cast<int>(i);
    Runtime::ClipBinding b;
    b.clip = clip;
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
      const TransformTrack& t = clip->tracks[i];
      Node* n = Resolve(t.path);
      if (!n) {
        Warn(fmt::format("{}: tracks[{}].path: no node '{}' below '{}'", ClipName(*clip), i, t.path,
                         animator.GetNode()->Name()));
        // The -1 keeps trackSlots index for index with the clip's tracks, as Sample relies on.
        b.trackSlots.push_back(-1);
        continue;
      }
      int slot = NodeSlot(n);
      // Added up over all clips: one clip may move a node that another only turns.
      rt.nodes[size_t(slot)].pos |= !t.position.empty();
      rt.nodes[size_t(slot)].rot |= !t.rotation.empty();
      rt.nodes[size_t(slot)].scale |= !t.scale.empty();
      b.trackSlots.push_back(slot);
    }
    for (size_t i = 0; i < clip->properties.size(); ++i) b.propertySlots.push_back(PropSlot(*clip, i));
    rt.clips.push_back(std::move(b));
    return static_cast<int>(rt.clips.size() - 1);
  }
};

}  // namespace

// Resolves all clips again, for instance after nodes below were added or replaced. Parameters and
// the states being played are kept; resetting those is EnsureBound's part.
void Animator::Rebind() {
  Runtime& rt = *rt_;
  // Put the nodes back as they were before this animator moved them.
  for (auto& s : rt.nodes)
    if (Node* n = s.node.Get()) {
      if (s.pos) n->SetLocalPosition(s.p0);
      if (s.rot) n->SetLocalRotation(s.r0);
      if (s.scale) n->SetLocalScale(s.s0);
    }
  rt.nodes.clear();
  rt.props.clear();
  rt.clips.clear();
  rt.stateClip.clear();
  if (!rt.valid || !controller) return;
  Binder binder{*this, rt};
  for (const AnimatorLayer& layer : controller->layers) {
    std::vector<int> perState;
    // A state without a clip gets -1: it still takes time and can be left, but moves nothing.
    for (const AnimatorState& s : layer.states) perState.push_back(s.clip ? binder.ClipBinding(s.clip) : -1);
    rt.stateClip.push_back(std::move(perState));
  }
  rt.pos.resize(rt.nodes.size());
  rt.rot.resize(rt.nodes.size());
  rt.scale.resize(rt.nodes.size());
  rt.propValues.resize(rt.props.size());
}

namespace {

// The info holds pointers to names inside the controller, so it must not be kept beyond the
// controller's layers. A layer with no state gives the default info.
AnimatorStateInfo MakeInfo(const AnimatorController& c, const Runtime& rt, int layer, const Runtime::Play& p,
                           float animSpeed) {
  AnimatorStateInfo info;
  if (p.state < 0) return info;
  const AnimatorLayer& l = c.layers[size_t(layer)];
  const AnimatorState& s = l.states[size_t(p.state)];
  info.name = &s.name;
  info.layerName = &l.name;
  info.tag = &s.tag;
  info.length = s.clip ? s.clip->Length() : 1.0f;
  // Not wrapped: 3 seconds into a 2-second loop gives 1.5, that is, halfway through the second
  // pass. Length never returns 0, so the division holds.
  info.normalizedTime = p.time / info.length;
  float param = s.speedParameterIndex_ >= 0 ? rt.params[size_t(s.speedParameterIndex_)].f : 1.0f;
  info.speed = s.speed * param * animSpeed;
  info.loop = s.loop;
  info.stateIndex = p.state;
  return info;
}

}  // namespace

// Enters or leaves a state on a layer, calling its behaviours.
static void CallBehaviours(Animator& a, AnimatorController& c, const Runtime& rt, int layer, const Runtime::Play& p,
                           int which) {
  if (p.state < 0) return;
  const AnimatorState& s = c.layers[size_t(layer)].states[size_t(p.state)];
  if (s.behaviours.empty()) return;
  // Built once before the loop, so all behaviours get the same info even if one of them changes
  // the state.
  AnimatorStateInfo info = MakeInfo(c, rt, layer, p, a.speed);
  for (const auto& b : s.behaviours) {
    // `which` is 0 for enter, 1 for update and anything else for exit.
    if (which == 0) b->OnStateEnter(a, info, layer);
    else if (which == 1) b->OnStateUpdate(a, info, layer);
    else b->OnStateExit(a, info, layer);
  }
}

void Animator::SetController(AnimatorController* newController) {
  controller = newController;
  // The actual binding waits for the next use, so setting a controller several times costs one
  // bind.
  rt_->stale = true;
}

namespace {

// Binds `a` to its controller when the controller (or its compiled data) changed.
bool EnsureBound(Animator& a, Runtime& rt) {
  AnimatorController* c = a.controller;
  // The usual way out on each call. Having no controller also counts as settled and returns false
  // through `valid`.
  if (!rt.stale && rt.bound == c && (!c || rt.boundRevision == c->Revision())) return rt.valid;
  // The flag, controller and revision are all set before any behaviour runs. A behaviour that
  // calls back into this animator then finds it bound instead of binding again without end.
  rt.stale = false;
  rt.valid = c && c->EnsureCompiled();
  rt.bound = c;
  rt.boundRevision = c ? c->Revision() : 0;
  rt.params.clear();
  rt.layers.clear();
  // Needs `valid` from above: it restores and clears the old targets in any case, but resolves new
  // ones only for a valid controller.
  a.Rebind();
  if (!rt.valid) return false;
  for (const AnimatorParameter& p : c->parameters) rt.params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  rt.layers.resize(c->layers.size());
  for (size_t l = 0; l < c->layers.size(); ++l) {
    rt.layers[l].weight = c->layers[l].weight;
    rt.layers[l].current = {c->layers[l].defaultStateIndex_, 0, 0, true};
  }
  // A loop of its own, after every layer is set up, so an entering behaviour may ask about or
  // change any layer.
  for (size_t l = 0; l < c->layers.size(); ++l) CallBehaviours(a, *c, rt, int(l), rt.layers[l].current, 0);
  return true;
}

}  // namespace

// --- parameters -----------------------------------------------------------------------

namespace {

// The parameter `name` when it is of kind `type` (or `alsoType`); warns once otherwise.
Runtime::Param* FindParam(Animator& a, Runtime& rt, std::string_view name, ParameterType type, ParameterType alsoType) {
  // The pointer returned goes into rt.params and is good only until the next bind, which refills
  // that vector.
  if (!EnsureBound(a, rt)) return nullptr;
  int i = a.controller->FindParameter(name);
  if (i >= 0 &&
      (a.controller->parameters[size_t(i)].type == type || a.controller->parameters[size_t(i)].type == alsoType))
    return &rt.params[size_t(i)];
  std::string message =
      i < 0 ? fmt::format("Animator on '{}': no parameter '{}'", a.GetNode()->Name(), name)
            : fmt::format("Animator on '{}': parameter '{}' is not of the kind asked for", a.GetNode()->Name(), name);
  if (std::find(rt.warned.begin(), rt.warned.end(), message) == rt.warned.end()) {
    rt.warned.push_back(message);
    log::Warn("{}", message);
  }
  return nullptr;
}

}  // namespace

void Animator::SetTrigger(std::string_view name) {
  // Stays set until a transition with this trigger in its conditions is taken, or ResetTrigger
  // clears it.
  if (auto* p = FindParam(*this, *rt_, name, ParameterType::Trigger, ParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = FindParam(*this, *rt_, name, ParameterType::Trigger, ParameterType::Trigger)) p->b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = FindParam(*this, *rt_, name, ParameterType::Bool, ParameterType::Bool)) p->b = value;
}
void Animator::SetInteger(std::string_view name, int32_t value) {
  if (auto* p = FindParam(*this, *rt_, name, ParameterType::Int, ParameterType::Int)) p->i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = FindParam(*this, *rt_, name, ParameterType::Float, ParameterType::Float)) p->f = value;
}
bool Animator::GetBool(std::string_view name) const {
  // Triggers can be read as bools too. The const_cast is needed because even a query may have to
  // bind first.
  auto* p = FindParam(const_cast<Animator&>(*this), *rt_, name, ParameterType::Bool, ParameterType::Trigger);
  return p && p->b;
}
int32_t Animator::GetInteger(std::string_view name) const {
  auto* p = FindParam(const_cast<Animator&>(*this), *rt_, name, ParameterType::Int, ParameterType::Int);
  return p ? p->i : 0;
}
float Animator::GetFloat(std::string_view name) const {
  auto* p = FindParam(const_cast<Animator&>(*this), *rt_, name, ParameterType::Float, ParameterType::Float);
  return p ? p->f : 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return EnsureBound(const_cast<Animator&>(*this), *rt_) && controller->FindParameter(name) >= 0;
}

// --- states -----------------------------------------------------------------------------

namespace {

// Groups what the state machine needs for one call; it is made on the stack and owns nothing.
// `system` is needed just for queueing events, so Play and CrossFade, which never call Step, pass
// null.
struct Player {
  Animator& a;
  Runtime& rt;
  AnimatorController& c;
  AnimationSystem* system;

  float Length(int layer, int state) const {
    const AnimationClip* clip = c.layers[size_t(layer)].states[size_t(state)].clip;
    return clip ? clip->Length() : 1.0f;
  }
  float Speed(int layer, int state) const {
    const AnimatorState& s = c.layers[size_t(layer)].states[size_t(state)];
    float param = s.speedParameterIndex_ >= 0 ? rt.params[size_t(s.speedParameterIndex_)].f : 1.0f;
    // The product of state speed, its float parameter if it has one, and the animator's speed. A
    // negative result plays backwards.
    return s.speed * param * a.speed;
  }

  // `normalized` counts in clip lengths: 0.5 of a 2-second clip starts at 1 second. The slot is
  // filled before the behaviours run, so they can already query the new state.
  void Enter(int layer, Runtime::Play& slot, int state, float normalized) {
    slot = {state, normalized * Length(layer, state), 0, true};
    CallBehaviours(a, c, rt, layer, slot, 0);
  }
  void Exit(int layer, const Runtime::Play& p) { CallBehaviours(a, c, rt, layer, p, 2); }

  // The incoming state becomes current with its time kept. The swap comes before the exit call, so
  // an exiting behaviour that asks for the current state gets the new one.
  void FinishTransition(int layer) {
    Runtime::Layer& ly = rt.layers[size_t(layer)];
    Runtime::Play old = ly.current;
    ly.current = ly.next;
    ly.next = {};
    ly.transitioning = false;
    Exit(layer, old);
  }

  // Fires the events of the clip between prev and time, each once per pass.
  void Events(int layer, const Runtime::Play& p) {
    int binding = rt.stateClip[size_t(layer)][size_t(p.state)];
    if (binding < 0) return;
    const AnimationClip& clip = *rt.clips[size_t(binding)].clip;
    if (clip.events.empty()) return;
    const AnimatorState& s = c.layers[size_t(layer)].states[size_t(p.state)];
    float length = clip.Length();
    float lo = std::min(p.prev, p.time), hi = std::max(p.prev, p.time);
    bool forward = p.time >= p.prev;
    for (size_t i = 0; i < clip.events.size(); ++i) {
      // An event placed past a shorter set length fires at the end of the clip instead of being
      // lost.
      float e = std::clamp(clip.events[i].time, 0.0f, length);
      int passes = 0;
      if (s.loop) {
        // Every k with lo < k * length + e <= hi (forward; the other way round backwards).
        float k0 = forward ? std::floor((lo - e) / length) + 1 : std::ceil((lo - e) / length);
        // Forward example with length 2, an event at 0.5 and time going from 1.9 to 2.6: k0 is
        // floor(0.7) + 1 = 1 and k1 is floor(1.05) = 1, so it fires once, for 2.5.
        float k1 = forward ? std::floor((hi - e) / length) : std::ceil((hi - e) / length) - 1;
        // The cap of 8 keeps one long step over a very short loop from flooding the queue.
        passes = static_cast<int>(std::clamp(k1 - k0 + 1, 0.0f, 8.0f));
      } else {
        // One end of the span is open, so an event exactly on a step's end fires in that step and
        // not again in the next.
        passes = forward ? (lo < e && e <= hi) : (lo <= e && e < hi);
      }
      for (int n = 0; n < passes; ++n) system->QueueEvent(a, clip, int(i));
    }
  }

  void Step(int layer, Runtime::Play& p, float dt) {
    // The span leaves out its start, so on the first step `prev` is set a touch earlier; otherwise
    // an event at time 0 would be missed when the state begins there.
    p.prev = p.fresh ? p.time - 1e-6f : p.time;
    p.fresh = false;
    p.time += dt * Speed(layer, p.state);
    Events(layer, p);
  }

  // Greater and Less work on int and float parameters alike. Equals and NotEqual compare the int
  // value with the rounded threshold, so 2.6 means 3.
  bool Holds(const AnimatorCondition& cond) const {
    const Runtime::Param& v = rt.params[size_t(cond.parameterIndex_)];
    ParameterType type = c.parameters[size_t(cond.parameterIndex_)].type;
    float number = type == ParameterType::Int ? float(v.i) : v.f;
    switch (cond.mode) {
      case ConditionMode::If: return v.b;
      case ConditionMode::IfNot: return !v.b;
      case ConditionMode::Greater: return number > cond.threshold;
      case ConditionMode::Less: return number < cond.threshold;
      case ConditionMode::Equals: return v.i == int32_t(std::lround(cond.threshold));
      case ConditionMode::NotEqual: return v.i != int32_t(std::lround(cond.threshold));
    }
    return false;
  }

  // Exit time and conditions must both hold. A transition with neither passes at once.
  bool Passes(int layer, const AnimatorTransition& tr, const Runtime::Play& p) const {
    if (tr.hasExitTime) {
      if (p.state < 0) return false;
      float len = Length(layer, p.state);
      float n0 = p.prev / len, n1 = p.time / len, e = tr.exitTime;
      bool loop = c.layers[size_t(layer)].states[size_t(p.state)].loop;
      // For a loop with exit time 0.9, going from 1.85 to 1.95 lengths gives floor(0.95) = 0 and
      // floor(1.05) = 1, so it passes in that step and again on the next lap. An exit time of 1 or
      // more in a loop passes once, as it is crossed. Without a loop it stays passed, so
      // conditions may come true later.
      bool passed = loop && e < 1 ? std::floor(n0 - e) < std::floor(n1 - e)  // once per loop
                    : loop        ? n0 < e && e <= n1
                                  : n1 >= e;
      if (!passed) return false;
    }
    for (const AnimatorCondition& cond : tr.conditions)
      if (!Holds(cond)) return false;
    return true;
  }

  void Take(int layer, const AnimatorTransition& tr) {
    // A trigger that lets a transition through is used up by it.
    for (const AnimatorCondition& cond : tr.conditions)
      if (c.parameters[size_t(cond.parameterIndex_)].type == ParameterType::Trigger)
        rt.params[size_t(cond.parameterIndex_)].b = false;
    Runtime::Layer& ly = rt.layers[size_t(layer)];
    // A new transition taken during another ends the old one at once: its target becomes current
    // at full weight and starts to fade out from there.
    if (ly.transitioning) FinishTransition(layer);
    // An instant switch exits the old state before entering the new. Handling it here also means a
    // running transition has a duration above 0, which Pose divides by.
    if (tr.duration <= 0) {
      Runtime::Play old = ly.current;
      Exit(layer, old);
      Enter(layer, ly.current, tr.destinationIndex_, tr.offset);
      return;
    }
    // In a timed transition the new state is entered now, while the old one is exited only when
    // the blend ends, so the two overlap.
    ly.transitioning = true;
    ly.blend = 0;
    ly.blendDuration = tr.duration;
    Enter(layer, ly.next, tr.destinationIndex_, tr.offset);
  }

  // Takes at most one transition per call, the first in list order that passes, with the any-state
  // ones before the state's own.
  void TryTransitions(int layer) {
    const AnimatorLayer& cl = c.layers[size_t(layer)];
    Runtime::Layer& ly = rt.layers[size_t(layer)];
    for (const AnimatorTransition& tr : cl.anyStateTransitions) {
      // During a blend the target counts as the state being played, so an any-state transition
      // does not restart the state it is already going to.
      int playing = ly.transitioning ? ly.next.state : ly.current.state;
      if (!tr.canTransitionToSelf && tr.destinationIndex_ == playing) continue;
      if (Passes(layer, tr, ly.current)) return Take(layer, tr);
    }
    // A blend can be interrupted by an any-state transition, but the state's own ones wait until
    // it is over.
    if (ly.transitioning || ly.current.state < 0) return;
    for (const AnimatorTransition& tr : cl.states[size_t(ly.current.state)].transitions)
      if (Passes(layer, tr, ly.current)) return Take(layer, tr);
  }

  // --- pose ---
  float LocalTime(int layer, const Runtime::Play& p) const {
    // Turns running time into clip time. At 5 seconds a 2-second loop is at 1; without a loop the
    // last pose is held.
    float len = Length(layer, p.state);
    if (c.layers[size_t(layer)].states[size_t(p.state)].loop) return Fraction(p.time / len) * len;
    return std::clamp(p.time, 0.0f, len);
  }

  // Mixes one state over what the working arrays already hold, so the order of calls sets the
  // result. At weight 1 the old value is replaced; channels without keys keep it.
  void Sample(int layer, const Runtime::Play& p, float weight) {
    if (p.state < 0 || weight <= 0) return;
    int binding = rt.stateClip[size_t(layer)][size_t(p.state)];
    if (binding < 0) return;
    const Runtime::ClipBinding& b = rt.clips[size_t(binding)];
    const AnimationClip& clip = *b.clip;
    float t = LocalTime(layer, p);
    bool full = weight >= 1;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
      int s = b.trackSlots[i];
      if (s < 0) continue;
      const TransformTrack& track = clip.tracks[i];
      size_t k = size_t(s);
      if (!track.position.empty()) {
        Vec3 v = AnimationClip::Sample(track.position, t, rt.pos[k]);
        rt.pos[k] = full ? v : glm::mix(rt.pos[k], v, weight);
      }
      if (!track.rotation.empty()) {
        Quat v = AnimationClip::Sample(track.rotation, t, rt.rot[k]);
        if (!full) v = AnimationClip::Nlerp(rt.rot[k], v, weight);
        rt.rot[k] = v;
      }
      if (!track.scale.empty()) {
        Vec3 v = AnimationClip::Sample(track.scale, t, rt.scale[k]);
        rt.scale[k] = full ? v : glm::mix(rt.scale[k], v, weight);
      }
    }
    for (size_t i = 0; i < clip.properties.size(); ++i) {
      int s = b.propertySlots[i];
      if (s < 0) continue;
      float v = clip.properties[i].curve.Evaluate(t);
      float& dst = rt.propValues[size_t(s)];
      dst = full ? v : dst + (v - dst) * weight;
    }
  }

  // Starts again from the rest values each frame, so a channel the playing clips do not touch goes
  // back to rest instead of keeping the last state's value.
  void Pose() {
    for (size_t i = 0; i < rt.nodes.size(); ++i) {
      rt.pos[i] = rt.nodes[i].p0;
      rt.rot[i] = rt.nodes[i].r0;
      rt.scale[i] = rt.nodes[i].s0;
    }
    for (size_t i = 0; i < rt.props.size(); ++i) rt.propValues[i] = rt.props[i].value0;
    for (size_t l = 0; l < rt.layers.size(); ++l) {
      const Runtime::Layer& ly = rt.layers[l];
      // The base layer counts in full whatever weight it was given; the layers above are laid over
      // it in order.
      float w = l == 0 ? 1.0f : std::clamp(ly.weight, 0.0f, 1.0f);
      Sample(int(l), ly.current, w);
      // Mixed over the current state with a rising weight: 0.1 seconds into a 0.4-second blend
      // gives one quarter of the new pose and three quarters of the old.
      if (ly.transitioning) Sample(int(l), ly.next, w * std::clamp(ly.blend / ly.blendDuration, 0.0f, 1.0f));
    }
    for (size_t i = 0; i < rt.nodes.size(); ++i) {
      const Runtime::NodeSlot& s = rt.nodes[i];
      Node* n = s.node.Get();
      if (!n) continue;
      // Driven channels are written only when they differ, which spares the setters for nodes at
      // rest.
      if (s.pos && n->LocalPosition() != rt.pos[i]) n->SetLocalPosition(rt.pos[i]);
      if (s.rot && n->LocalRotation() != rt.rot[i]) n->SetLocalRotation(rt.rot[i]);
      if (s.scale && n->LocalScale() != rt.scale[i]) n->SetLocalScale(rt.scale[i]);
    }
    for (size_t i = 0; i < rt.props.size(); ++i) {
      const Runtime::PropSlot& s = rt.props[i];
      // With the component gone its address is no longer valid, so the write must be skipped.
      if (!s.owner) continue;
      float v = rt.propValues[i];
      switch (s.kind) {
        case Runtime::PropKind::Float: *static_cast<float*>(s.address) = v; break;
        // Blended ints go to the nearest whole number, and bools switch once the value is above a
        // half.
        case Runtime::PropKind::Int: *static_cast<int32_t*>(s.address) = int32_t(std::lround(v)); break;
        case Runtime::PropKind::Bool: *static_cast<bool*>(s.address) = v > 0.5f; break;
      }
    }
  }
};

}  // namespace

// One frame of play. AnimationSystem calls it for each enabled animator; the clip events it finds
// are queued on `system`, to fire when FireQueuedEvents runs.
void Animator::Advance(float dt, AnimationSystem* system) {
  if (!EnsureBound(*this, *rt_)) return;
  if (!system) system = &GetAnimationSystem(GetEngine());
  Runtime& rt = *rt_;
  Player p{*this, rt, *controller, system};
  for (size_t l = 0; l < rt.layers.size(); ++l) {
    int layer = int(l);
    Runtime::Layer& ly = rt.layers[l];
    // A layer without a default state plays nothing.
    if (ly.current.state < 0) continue;
    // Time moves before transitions are tried, so exit times are tested on this frame's span. A
    // blend that ends here frees the new state to use its own transitions in the same frame.
    p.Step(layer, ly.current, dt);
    if (ly.transitioning) {
      p.Step(layer, ly.next, dt);
      ly.blend += dt;
      if (ly.blend >= ly.blendDuration) p.FinishTransition(layer);
    }
    p.TryTransitions(layer);
    // Runs after the transitions, so the update goes to the state that is current now. During a
    // blend that is still the outgoing one.
    CallBehaviours(*this, *controller, rt, layer, ly.current, 1);
  }
  // One pose for all layers at the end, so nodes are not written once per layer.
  p.Pose();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!EnsureBound(*this, *rt_) || layer < 0 || size_t(layer) >= rt_->layers.size()) return;
  int index = controller->FindState(layer, state);
  if (index < 0) {
    std::string message = fmt::format("Animator on '{}': no state '{}' in layer {}", GetNode()->Name(), state, layer);
    if (std::find(rt_->warned.begin(), rt_->warned.end(), message) == rt_->warned.end()) {
      rt_->warned.push_back(message);
      log::Warn("{}", message);
    }
    return;
  }
  Player p{*this, *rt_, *controller, nullptr};
  Runtime::Layer& ly = rt_->layers[size_t(layer)];
  // Both states of a blend were entered, so both are exited, the incoming one first.
  if (ly.transitioning) {
    p.Exit(layer, ly.next);
    ly.next = {};
    ly.transitioning = false;
  }
  p.Exit(layer, ly.current);
  bool loop = controller->layers[size_t(layer)].states[size_t(index)].loop;
  // A loop may start beyond 1, in a later pass, while other states stop at their end. Negative
  // starts become 0.
  float t = loop ? std::max(normalizedTime, 0.0f) : std::clamp(normalizedTime, 0.0f, 1.0f);
  p.Enter(layer, ly.current, index, t);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
  if (!EnsureBound(*this, *rt_) || layer < 0 || size_t(layer) >= rt_->layers.size()) return;
  int index = controller->FindState(layer, state);
  if (index < 0) return Play(state, layer, normalizedTime);  // warns
  // Builds a transition on the spot and takes it as if the controller had it. The duration is in
  // seconds, and 0 or less switches at once; the start offset counts in clip lengths.
  AnimatorTransition tr;
  tr.destinationIndex_ = index;
  tr.duration = duration;
  tr.offset = std::max(normalizedTime, 0.0f);
  Player p{*this, *rt_, *controller, nullptr};
  p.Take(layer, tr);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!EnsureBound(const_cast<Animator&>(*this), *rt_) || layer < 0 || size_t(layer) >= rt_->layers.size()) return {};
  return MakeInfo(*controller, *rt_, layer, rt_->layers[size_t(layer)].current, speed);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return MakeInfo(*controller, *rt_, layer, rt_->layers[size_t(layer)].next, speed);
}

bool Animator::IsInTransition(int layer) const {
  return EnsureBound(const_cast<Animator&>(*this), *rt_) && layer >= 0 && size_t(layer) < rt_->layers.size() &&
         rt_->layers[size_t(layer)].transitioning;
}

int Animator::LayerCount() const {
  return EnsureBound(const_cast<Animator&>(*this), *rt_) ? int(rt_->layers.size()) : 0;
}

float Animator::GetLayerWeight(int layer) const {
  if (!EnsureBound(const_cast<Animator&>(*this), *rt_) || layer < 0 || size_t(layer) >= rt_->layers.size()) return 0;
  // Reports 1 for the base layer, which matches how Pose treats it whatever weight is stored.
  return layer == 0 ? 1.0f : rt_->layers[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // The base layer's weight cannot be changed. Others are stored as given and limited to 0 to 1
  // when posing.
  if (EnsureBound(*this, *rt_) && layer > 0 && size_t(layer) < rt_->layers.size())
    rt_->layers[size_t(layer)].weight = weight;
}

void Animator::OnEnable() {
  if (Engine* e = GetNode()->GetEngine()) {
    AnimationSystem& s = GetAnimationSystem(*e);
    // The search keeps an animator from being listed twice, which would advance it twice a frame.
    if (std::find(s.animators_.begin(), s.animators_.end(), this) == s.animators_.end()) s.animators_.push_back(this);
  }
}

void Animator::OnDisable() {
  if (Engine* e = GetNode()->GetEngine())
    if (AnimationSystem* s = FindAnimationSystem(*e)) std::erase(s->animators_, this);
}

namespace {

// Each clip of the controller must find its bones below this node, and its events
// a method on this node's components: checked when the content loads.
void CheckAnimator(const Object& object, std::vector<reflect::CheckIssue>& issues) {
  // The cast relies on this check being registered for Animator alone, as Reflect does below.
  const auto& a = static_cast<const Animator&>(object);
  const AnimatorController* ctrl = a.controller;
  const Node* node = a.GetNode();
  if (!ctrl || !node) return;
  const reflect::Registry& reg = reflect::Registry::Get();
  std::vector<const AnimationClip*> seen;
  // Reads the controller's layers directly and never binds, so checking moves no node and enters
  // no state. A clip used by several states is reported once.
  for (const AnimatorLayer& layer : ctrl->layers)
    for (const AnimatorState& state : layer.states) {
      const AnimationClip* clip = state.clip;
      if (!clip || std::find(seen.begin(), seen.end(), clip) != seen.end()) continue;
      seen.push_back(clip);
      std::string name = clip->Path().empty() ? "clip '" + clip->Name() + "'" : "'" + clip->Path() + "'";
      for (size_t i = 0; i < clip->tracks.size(); ++i) {
        const std::string& path = clip->tracks[i].path;
        if (!path.empty() && !node->Find(path))
          issues.push_back(
              {"controller", fmt::format("{} tracks/{}/path: no bone '{}' below '{}'", name, i, path, node->Name())});
      }
      for (size_t i = 0; i < clip->events.size(); ++i) {
        const std::string& method = clip->events[i].method;
        bool found = false;
        for (auto& c : node->Components()) {
          const reflect::TypeInfo* t = reg.TypeOf(*c);
          // Looser than the search at play time: a method of that name counts whatever argument it
          // takes.
          if (t && t->FindMethodAnyArg(method)) {
            found = true;
            break;
          }
        }
        if (!found)
          issues.push_back({"controller", fmt::format("{} events/{}/method: no component on '{}' has a method '{}'",
                                                      name, i, node->Name(), method)});
      }
    }
}

}  // namespace

void Animator::Reflect(reflect::TypeBuilder<Animator>& t) {
  // Registering the methods lets them be found by name, as animation events do with the components
  // of the animator's node.
  t.Base<Component>()
      .Field<&Animator::controller>("controller")
      .Field<&Animator::speed>("speed")
      .Range(0, 100)
      .Method<&Animator::SetTrigger>("SetTrigger")
      .Method<&Animator::ResetTrigger>("ResetTrigger")
      .Method<&Animator::Rebind>("Rebind")
      .Check(&CheckAnimator);
}

}  // namespace engine
