/*
 * Keeps one TypeInfo per registered type, links them into base chains, and follows those chains to
 * find members, adjust addresses and call methods by name. Types enter through Registry::Insert;
 * once all are in, Finalize turns the stored type_info pointers into TypeInfo pointers, and
 * inherited lookups depend on the base links it fills in. A call starts from the object's dynamic
 * type, finds the type that declares the method and shifts the object's address to that part.
 * Events do this work once, in EventBase::Resolve, and reuse the stored method and offset at each
 * raise.
 */
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/reflect/event.h"
#include "engine/reflect/type.h"

namespace engine::reflect {

// The enum's number indexes the table directly, so the entries must stay in FieldKind's order, and
// a new kind needs its name at the same position.
const char* KindName(FieldKind kind) {
  static constexpr const char* kNames[] = {"bool",
                                           "int",
                                           "float",
                                           "string",
                                           "enum",
                                           "vector2",
                                           "vector3",
                                           "rotation",
                                           "colour",
                                           "rect",
                                           "curve",
                                           "list",
                                           "asset reference",
                                           "node reference",
                                           "component reference",
                                           "record",
                                           "polymorphic record",
                                           "event"};
  return kNames[static_cast<int>(kind)];
}

const char* CategoryName(Category c) {
  switch (c) {
    case Category::Component: return "component";
    case Category::Asset: return "asset";
    case Category::Record: return "record";
    case Category::Enum: return "enum";
    case Category::Object: return "object";
  }
  // The switch covers every enumerator, so only a number outside them, cast to Category, gets
  // here.
  return "record";
}

const char* ArgKindName(ArgKind kind) {
  static constexpr const char* kNames[] = {"none",    "bool",    "int",      "float",  "string",
                                           "vector2", "vector3", "rotation", "colour", "object"};
  return kNames[static_cast<int>(kind)];
}

const char* AccessName(Access access) {
  static constexpr const char* kNames[] = {"refers to", "reads", "writes", "reads and writes"};
  return kNames[static_cast<int>(access)];
}

// The variant's alternative index is the table index, so this table and the alternatives of Value
// must keep the same order: a float is alternative 3, and kKinds[3] is Float.
ArgKind KindOf(const Value& v) {
  static constexpr ArgKind kKinds[] = {ArgKind::None, ArgKind::Bool, ArgKind::Int,  ArgKind::Float, ArgKind::String,
                                       ArgKind::Vec2, ArgKind::Vec3, ArgKind::Quat, ArgKind::Color, ArgKind::Object};
  return kKinds[v.index()];
}

// Goes through a signed integer of the stored width, so the sign carries over: a single byte 0xFF
// reads as -1. memcpy avoids reading the enum through a pointer of an unrelated type. Sizes other
// than 1, 2 and 4 read 8 bytes, so `size` must be the enum's real size.
int64_t ReadEnum(const void* a, uint8_t size) {
  switch (size) {
    case 1: {
      int8_t v;
      std::memcpy(&v, a, 1);
      return v;
    }
    case 2: {
      int16_t v;
      std::memcpy(&v, a, 2);
      return v;
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, a, 4);
      return v;
    }
    default: {
      int64_t v;
      std::memcpy(&v, a, 8);
      return v;
    }
  }
}

// Writes just `size` bytes, leaving neighbouring members alone. A value too big for the width
// loses its high bits without an error: 300 written to one byte becomes 44, so range checks belong
// before the call.
void WriteEnum(void* a, uint8_t size, int64_t value) {
  switch (size) {
    case 1: {
      auto v = static_cast<int8_t>(value);
      std::memcpy(a, &v, 1);
      break;
    }
    case 2: {
      auto v = static_cast<int16_t>(value);
      std::memcpy(a, &v, 2);
      break;
    }
    case 4: {
      auto v = static_cast<int32_t>(value);
      std::memcpy(a, &v, 4);
      break;
    }
    default: std::memcpy(a, &value, 8);
  }
}

// --- TypeInfo ------------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo* other) const {
  // Compares TypeInfo addresses, starting with the type itself, so a type counts as its own kind.
  // A null `other` gives false.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

// Searches from the type up to its bases, so a field of a derived type hides a base field of the
// same name. The pointer refers into the `fields` vector and dangles if that vector grows.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

// Name and argument kind must both match, so overloads can share a name. Unlike C++ name lookup, a
// derived method with another argument kind does not hide the base's overload.
const MethodInfo* TypeInfo::FindMethod(std::string_view n, ArgKind arg) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n && m.arg == arg) return &m;
  return nullptr;
}

// Ignores the argument kind and gives the nearest match; ResolveCall uses it to say what the
// method would have taken.
const MethodInfo* TypeInfo::FindMethodAnyArg(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// The chain is gathered from derived to base and then walked backwards, which puts the bases
// first. A field hidden by a derived one of the same name still appears.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

// Applies one upcast per step, because a base part need not start at the same address as the
// derived object. `self` must be the address of this very type, not an Object*. The result is null
// when `declaring` is not on the chain or a step on the way has no upcast.
void* TypeInfo::AddressAs(void* self, const TypeInfo* declaring) const {
  const TypeInfo* t = this;
  while (t && t != declaring) {
    if (!t->upcast) return nullptr;
    self = t->upcast(self);
    t = t->base;
  }
  return t ? self : nullptr;
}

const Enumerator* TypeInfo::FindEnumerator(std::string_view n) const {
  for (auto& e : enumerators)
    if (e.name == n) return &e;
  return nullptr;
}

// Where several enumerators share a value, the first one declared gives the name.
const Enumerator* TypeInfo::FindEnumerator(int64_t v) const {
  for (auto& e : enumerators)
    if (e.value == v) return &e;
  return nullptr;
}

// --- Registry ------------------------------------------------------------------

namespace {
struct Index {
  // The keys are views into TypeInfo::name, so a name must not change after insertion. The
  // TypeInfo objects sit on the heap under unique_ptr, so growth of the registry's vectors does
  // not move them.
  std::unordered_map<std::string_view, const TypeInfo*> byName;
  std::unordered_map<const std::type_info*, const TypeInfo*> byType;
};
// Built on first use, so it is ready even for registrations made during static initialisation. It
// is shared by the whole process rather than held per Registry object.
Index& TheIndex() {
  static Index index;
  return index;
}
}  // namespace

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

// On a duplicate name the caller gets the TypeInfo already stored, and the one passed in is
// destroyed on return. `cppType` must be set, since it is dereferenced for the comparison.
TypeInfo& Registry::Insert(std::unique_ptr<TypeInfo> type) {
  Index& index = TheIndex();
  if (index.byName.count(type->name)) {
    // Registering the same type twice is harmless (start-up code is shared); keep the first.
    // Two different types under one name would make the data ambiguous.
    const TypeInfo* existing = index.byName[type->name];
    if (*existing->cppType != *type->cppType)
      log::Error("type registry: '{}' is already the name of another type; the second one is not registered",
                 type->name);
    return const_cast<TypeInfo&>(*index.byName[type->name]);
  }
  // The reference is taken before the move below leaves `type` empty; it stays valid because only
  // the owning pointer moves.
  TypeInfo& ref = *type;
  index.byName[ref.name] = &ref;
  index.byType[ref.cppType] = &ref;
  order_.push_back(&ref);
  types_.push_back(std::move(type));
  return ref;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto& m = TheIndex().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
  auto& m = TheIndex().byType;
  auto it = m.find(&type);
  // The usual hit is by address. A type that is not registered costs a scan of the whole map on
  // each lookup.
  if (it != m.end()) return it->second;
  // type_info objects may be duplicated across shared objects; fall back to comparing them.
  for (auto& [k, v] : m)
    if (*k == type) return v;
  return nullptr;
}

namespace {
bool ResolveField(Registry& r, FieldInfo& f, const TypeInfo& owner, std::string* error) {
  if (f.valueType) {
    f.type = r.Find(*f.valueType);
    // Only these kinds fail without their type. For other kinds, such as references and events,
    // `type` simply stays null.
    bool needsType = f.kind == FieldKind::Enum || f.kind == FieldKind::Record || f.kind == FieldKind::RecordPtr;
    if (!f.type && needsType) {
      if (error) *error = fmt::format("{}.{}: its {} type is not registered", owner.name, f.name, KindName(f.kind));
      return false;
    }
  }
  // Unlike the value type above, a declared `holdsType` must be registered whatever the field's
  // kind.
  if (f.holdsType) {
    f.holds = r.Find(*f.holdsType);
    if (!f.holds) {
      if (error)
        *error = fmt::format("{}.{}: the component type its template must hold is not registered", owner.name, f.name);
      return false;
    }
  }
  // Recursion reaches the elements of lists, including lists of lists.
  if (f.element) return ResolveField(r, *f.element, owner, error);
  return true;
}
}  // namespace

// Run this after every type is inserted, since a type may refer to one registered later. It
// carries on after a failure, resolving what it can, but `error` keeps only the first message.
// Bases already linked are left alone, so a further call after more registrations works.
bool Registry::Finalize(std::string* error) {
  bool ok = true;
  for (auto& t : types_) {
    if (t->baseCppType && !t->base) {
      t->base = Find(*t->baseCppType);
      if (!t->base) {
        if (error && ok) *error = fmt::format("{}: its base type is not registered", t->name);
        ok = false;
      }
    }
    for (auto& f : t->fields)
      if (!ResolveField(*this, f, *t, ok ? error : nullptr)) ok = false;
    // An unregistered argument type is not an error here; `argType` just stays null.
    for (auto& m : t->methods)
      if (m.argObjectType) m.argType = Find(*m.argObjectType);
  }
  return ok;
}

// Works in two steps: mostDerived turns the Object* into the address of the dynamic type, then
// AddressAs climbs from there to `declaring`. The exact dynamic type must be registered; a
// registered base alone gives null.
void* AddressOf(Object& object, const TypeInfo* declaring) {
  const TypeInfo* dynamic = Registry::Get().TypeOf(object);
  if (!dynamic || !dynamic->mostDerived || !dynamic->IsA(declaring)) return nullptr;
  return dynamic->AddressAs(dynamic->mostDerived(&object), declaring);
}

namespace {
// Matches by address, not by name, so `method` must be the registry's own MethodInfo; a copy is
// never found.
const TypeInfo* DeclaringType(const TypeInfo* dynamic, const MethodInfo& method) {
  for (const TypeInfo* t = dynamic; t; t = t->base)
    for (auto& m : t->methods)
      if (&m == &method) return t;
  return nullptr;
}
}  // namespace

bool Invoke(Object& target, const MethodInfo& method, const Value& arg, std::string* error) {
  ArgKind given = KindOf(arg);
  // Kinds must match exactly, with no int to float conversion. The one exception lets an empty
  // Value stand for an object argument.
  bool ok = given == method.arg || (method.arg == ArgKind::Object && given == ArgKind::None);
  if (!ok) {
    if (error) *error = fmt::format("{} takes {}, not {}", method.name, ArgKindName(method.arg), ArgKindName(given));
    return false;
  }
  const TypeInfo* dynamic = Registry::Get().TypeOf(target);
  const TypeInfo* declaring = dynamic ? DeclaringType(dynamic, method) : nullptr;
  if (!declaring) {
    if (error) *error = fmt::format("{} is not a method of this object", method.name);
    return false;
  }
  // `invoke` expects the address of the declaring type's part, which may differ from &target.
  method.invoke(AddressOf(target, declaring), arg);
  return true;
}

}  // namespace engine::reflect

// --- events ----------------------------------------------------------------------

namespace engine {

size_t EventBase::PersistentCallCount() const {
  size_t n = 0;
  for (auto& c : calls_)
    if (c.resolved && c.target) ++n;
  return n;
}

// Tries every call even after one fails, so the good ones still become usable; only the first
// failure is described.
bool EventBase::Resolve(reflect::ArgKind eventArg, std::string* error) {
  bool ok = true;
  for (auto& c : calls_) {
    if (!ResolveCall(c, eventArg, ok ? error : nullptr)) ok = false;
  }
  return ok;
}

bool EventBase::ResolveCall(PersistentCall& c, reflect::ArgKind eventArg, std::string* error) {
  using reflect::ArgKind;
  // Cleared first, so a call that fails to resolve again is skipped by InvokePersistent instead of
  // keeping its old method.
  c.resolved = nullptr;
  Object* target = c.target.Get();
  if (!target) return true;  // an unbound call is allowed and simply not counted
  const reflect::TypeInfo* type = reflect::Registry::Get().TypeOf(*target);
  if (!type) {
    if (error) *error = fmt::format("the target of '{}' has no registered type", c.method);
    return false;
  }
  // The mode picks the overload: on a float event, NoArgument looks for a method without
  // parameters, EventArgument for one taking a float, and a constant int for one taking an int.
  ArgKind wanted = c.mode == PersistentCall::Mode::NoArgument      ? ArgKind::None
                   : c.mode == PersistentCall::Mode::EventArgument ? eventArg
                                                                   : reflect::KindOf(c.constant);
  const reflect::MethodInfo* m = type->FindMethod(c.method, wanted);
  if (!m && c.mode == PersistentCall::Mode::Constant && wanted == ArgKind::None)
    m = type->FindMethod(c.method, ArgKind::Object);  // a null object constant
  if (!m) {
    if (error) {
      const reflect::MethodInfo* any = type->FindMethodAnyArg(c.method);
      *error = any ? fmt::format("{}.{} takes {}, but the call passes {}", type->name, c.method,
                                 reflect::ArgKindName(any->arg), reflect::ArgKindName(wanted))
                   : fmt::format("{} has no method '{}'", type->name, c.method);
    }
    return false;
  }
  const reflect::TypeInfo* declaring = nullptr;
  for (const reflect::TypeInfo* t = type; t && !declaring; t = t->base)
    for (auto& mm : t->methods)
      if (&mm == m) declaring = t;
  void* address = reflect::AddressOf(*target, declaring);
  c.resolved = m;
  // The distance from the Object part to the declaring part is kept so that a raise needs no type
  // lookup. It holds for this target's dynamic type, so a changed target needs resolving again.
  c.offset = static_cast<char*>(address) - reinterpret_cast<char*>(target);
  return true;
}

void EventBase::InvokePersistent(const reflect::Value& eventArg) {
  static const reflect::Value kNone;
  for (size_t i = 0; i < calls_.size(); ++i) {
    const PersistentCall& c = calls_[i];
    if (!c.resolved) continue;
    Object* target = c.target.Get();
    // The target is looked up afresh at each raise, so a handle that has become empty since
    // Resolve is skipped.
    if (!target) continue;
    const reflect::Value& arg = c.mode == PersistentCall::Mode::EventArgument ? eventArg
                                : c.mode == PersistentCall::Mode::Constant    ? c.constant
                                                                              : kNone;
    c.resolved->invoke(reinterpret_cast<char*>(target) + c.offset, arg);
  }
}

// The slot is marked dead, not erased, so a listener can be removed in the middle of a dispatch.
// Compaction waits until `dispatching_` is 0; until then `holes_` records that dead slots remain.
void EventBase::RemoveListener(ListenerId id) {
  for (auto& s : slots_)
    if (s.id == id && s.live) {
      s.live = false;
      holes_ = true;
    }
  if (dispatching_ == 0 && holes_) Compact();
}

void EventBase::RemoveAllListeners() {
  for (auto& s : slots_) s.live = false;
  holes_ = !slots_.empty();
  if (dispatching_ == 0 && holes_) Compact();
}

// Counts live slots, because `slots_` may still contain removed listeners.
size_t EventBase::ListenerCount() const {
  size_t n = 0;
  for (auto& s : slots_)
    if (s.live) ++n;
  return n;
}

// The typed events compact their callables themselves after a dispatch; outside
// a dispatch a removal only leaves a dead slot that the next raise skips.
void EventBase::Compact() {}

}  // namespace engine
