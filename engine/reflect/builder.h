#pragma once
// Registration side of the type registry: include this only in the .cpp files
// that register types.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/curve.h"
#include "engine/reflect/event.h"
#include "engine/reflect/type.h"
#include "engine/reflect/value.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::reflect {

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {
  using Target = T;
};

// Fills a field descriptor from the member's C++ type.
template <class M>
void Describe(FieldInfo& f) {
  // The first matching branch wins, so the value classes and containers must be tested before the
  // final Record branch, which takes any remaining class. Name and address are left to the caller.
  if constexpr (std::is_same_v<M, bool>) f.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<M, int32_t>) f.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<M, float>) f.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<M, std::string>) f.kind = FieldKind::String;
  else if constexpr (std::is_enum_v<M>) {
    f.kind = FieldKind::Enum;
    f.valueType = &typeid(M);
    f.enumSize = sizeof(M);
  } else if constexpr (std::is_same_v<M, Vec2>) f.kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<M, Vec3>) f.kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, Quat>) f.kind = FieldKind::Quat;
  else if constexpr (std::is_same_v<M, Color>) f.kind = FieldKind::Color;
  else if constexpr (std::is_same_v<M, Rect>) f.kind = FieldKind::Rect;
  else if constexpr (std::is_same_v<M, Curve>) f.kind = FieldKind::Curve;
  else if constexpr (IsVector<M>::value) {
    using E = typename IsVector<M>::Element;
    f.kind = FieldKind::List;
    f.element = std::make_unique<FieldInfo>();
    // Recursion covers nested lists: std::vector<std::vector<float>> becomes a List of List of
    // Float. An element gets no address function, as its slots come from listAt.
    Describe<E>(*f.element);
    f.listSize = [](const void* l) { return static_cast<const M*>(l)->size(); };
    f.listResize = [](void* l, size_t n) { static_cast<M*>(l)->resize(n); };
    f.listAt = [](void* l, size_t i) -> void* { return &(*static_cast<M*>(l))[i]; };
  } else if constexpr (IsHandle<M>::value) {
    using T = typename IsHandle<M>::Target;
    // Only Handle<Node> itself becomes a NodeRef; a handle to anything else is a ComponentRef.
    f.kind = std::is_same_v<T, Node> ? FieldKind::NodeRef : FieldKind::ComponentRef;
    f.valueType = &typeid(T);
    f.refGet = [](const void* s) -> Object* { return static_cast<const M*>(s)->Get(); };
    f.refSet = [](void* s, Object* o) {
      // A null object clears the handle and succeeds; an object of the wrong type returns false
      // and leaves the slot as it was. CopyField relies on this to fall back to the original
      // reference.
      T* t = o ? dynamic_cast<T*>(o) : nullptr;
      if (o && !t) return false;
      *static_cast<M*>(s) = Handle<T>(t);
      return true;
    };
  } else if constexpr (std::is_pointer_v<M>) {
    using T = std::remove_pointer_t<M>;
    static_assert(std::is_base_of_v<Object, T> && !std::is_base_of_v<Component, T> && !std::is_same_v<T, Node>,
                  "raw pointer fields are asset references; use Handle<T> for nodes and components");
    f.kind = FieldKind::AssetRef;
    f.valueType = &typeid(T);
    f.refGet = [](const void* s) -> Object* { return *static_cast<T* const*>(s); };
    f.refSet = [](void* s, Object* o) {
      T* t = o ? dynamic_cast<T*>(o) : nullptr;
      if (o && !t) return false;
      *static_cast<T**>(s) = t;
      return true;
    };
  } else if constexpr (IsUniquePtr<M>::value) {
    using T = typename IsUniquePtr<M>::Target;
    static_assert(std::is_base_of_v<Record, T>, "owned polymorphic records derive from reflect::Record");
    f.kind = FieldKind::RecordPtr;
    f.valueType = &typeid(T);
    f.ptrGet = [](const void* s) -> Record* { return static_cast<const M*>(s)->get(); };
    // Takes ownership of r in every case. A record of the wrong type is deleted here while the old
    // one stays in the slot, so the caller must not touch r after a false return.
    f.ptrSet = [](void* s, Record* r) {
      T* t = r ? dynamic_cast<T*>(r) : nullptr;
      if (r && !t) {
        delete r;
        return false;
      }
      static_cast<M*>(s)->reset(t);
      return true;
    };
  } else if constexpr (IsEvent<M>::value) {
    f.kind = FieldKind::Event;
    f.eventArg = M::kArg;
    f.eventGet = [](void* s) -> EventBase* { return static_cast<M*>(s); };
  } else {
    static_assert(std::is_class_v<M>, "unsupported field type");
    f.kind = FieldKind::Record;
    // Only the C++ type is noted here; CopyField also needs f.type and skips the record while that
    // is null.
    f.valueType = &typeid(M);
  }
}

template <auto M>
struct MemberTraits;
template <class C, class T, T C::*M>
struct MemberTraits<M> {
  using Class = C;
  using Type = T;
};

template <auto M>
struct MethodTraits;
// The wrappers discard return values. A const method with one argument matches no specialization
// and does not compile.
template <class C, class R, R (C::*M)()>
struct MethodTraits<M> {
  using Class = C;
  static constexpr ArgKind kArg = ArgKind::None;
  using ArgType = void;
  static void Invoke(void* self, const Value&) { (static_cast<C*>(self)->*M)(); }
  static void InvokeRaw(void* self, const void*) { (static_cast<C*>(self)->*M)(); }
};
template <class C, class R, R (C::*M)() const>
struct MethodTraits<M> {
  using Class = C;
  static constexpr ArgKind kArg = ArgKind::None;
  using ArgType = void;
  static void Invoke(void* self, const Value&) { (static_cast<C*>(self)->*M)(); }
  static void InvokeRaw(void* self, const void*) { (static_cast<C*>(self)->*M)(); }
};
template <class C, class R, class A, R (C::*M)(A)>
struct MethodTraits<M> {
  using Class = C;
  static constexpr ArgKind kArg = ArgKindOf<A>();
  using ArgType = std::remove_cvref_t<A>;
  static void Invoke(void* self, const Value& v) { (static_cast<C*>(self)->*M)(FromValue<A>(v)); }
  // When not null, a must point to a value of the canonical type for this argument, which is why
  // InvokePersistentTyped tests IsCanonicalArg before passing its own value.
  static void InvokeRaw(void* self, const void* a) { (static_cast<C*>(self)->*M)(FromCanonical<A>(a)); }
};

}  // namespace detail

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& type) : type_(type) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>);
    type_.baseCppType = &typeid(B);
    // Casting through C* adds the offset of B inside C. With multiple inheritance that can be
    // nonzero, and self unchanged would then address the wrong part.
    type_.upcast = [](void* self) -> void* { return static_cast<B*>(static_cast<C*>(self)); };
    return *this;
  }

  // M is a pointer to a data member of C (or of a base of C that is not registered).
  template <auto M>
  TypeBuilder& Field(const char* name) {
    using T = typename detail::MemberTraits<M>::Type;
    FieldInfo f;
    f.name = name;
    detail::Describe<T>(f);
    f.address = [](void* self) -> void* { return &(static_cast<C*>(self)->*M); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // Bounds the number field just added (or the elements of a list of numbers), both
  // ends included: every int and float field declares its range, or AnyFinite.
  TypeBuilder& Range(double min, double max) {
    FieldInfo& target = NumberTarget();
    target.min = min;
    target.max = max;
    target.ranged = true;
    return *this;
  }
  // The number field just added takes any finite value (an offset, a coordinate).
  TypeBuilder& AnyFinite() {
    NumberTarget().ranged = true;
    return *this;
  }
  // The list field just added holds from `min` to `max` elements (a weapon list that
  // must not be empty, bones a solver walks every frame).
  TypeBuilder& Count(size_t min, size_t max) {
    FieldInfo& f = type_.fields.back();
    f.minCount = min;
    f.maxCount = max;
    return *this;
  }
  // The template reference just added (or a list's elements) must name a template
  // whose root holds a T.
  template <class T>
  TypeBuilder& Holds() {
    static_assert(std::is_base_of_v<Component, T>, "a template's root holds components");
    FieldInfo& f = type_.fields.back();
    (f.element ? *f.element : f).holdsType = &typeid(T);
    return *this;
  }

  // The reference field just added (or the elements of a list of references) names a shared
  // value or event that the holder reads (listens to), writes (raises) or both.
  TypeBuilder& Reads() { return SetAccess(Access::Reads); }
  TypeBuilder& Writes() { return SetAccess(Access::Writes); }
  TypeBuilder& ReadsAndWrites() { return SetAccess(Access::ReadsAndWrites); }

  // M is a member function of C with no argument or one argument.
  template <auto M>
  TypeBuilder& Method(const char* name) {
    using Traits = detail::MethodTraits<M>;
    MethodInfo m;
    m.name = name;
    m.arg = Traits::kArg;
    if constexpr (Traits::kArg == ArgKind::Object)
      m.argObjectType = &typeid(std::remove_pointer_t<typename Traits::ArgType>);
    m.invoke = [](void* self, const Value& v) {
      Traits::Invoke(static_cast<typename Traits::Class*>(static_cast<C*>(self)), v);
    };
    m.invokeRaw = [](void* self, const void* a) {
      Traits::InvokeRaw(static_cast<typename Traits::Class*>(static_cast<C*>(self)), a);
    };
    type_.methods.push_back(std::move(m));
    return *this;
  }

  // A check of the built object's data beyond what its fields' kinds say (see CheckFn).
  TypeBuilder& Check(CheckFn check) {
    type_.check = check;
    return *this;
  }

  TypeInfo& Info() { return type_; }

 private:
  TypeBuilder& SetAccess(Access access) {
    FieldInfo& f = type_.fields.back();
    (f.element ? *f.element : f).access = access;
    f.access = access;
    return *this;
  }

  FieldInfo& NumberTarget() {
    FieldInfo& f = type_.fields.back();
    return f.element ? *f.element : f;
  }
  TypeInfo& type_;
};

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

// Registers T under `name`; T::Reflect(TypeBuilder<T>&) describes it when present.
template <class T>
TypeInfo& Add(Registry& registry, std::string name) {
  auto t = std::make_unique<TypeInfo>();
  t->name = std::move(name);
  t->cppType = &typeid(T);
  if constexpr (std::is_base_of_v<Component, T>) t->category = Category::Component;
  else if constexpr (std::is_base_of_v<Object, T>) t->category = Category::Asset;
  else t->category = Category::Record;
  if constexpr (std::is_base_of_v<Object, T>) {
    t->mostDerived = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t->createObject = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
  }
  if constexpr (std::is_base_of_v<Record, T>) {
    t->asRecordAddress = [](Record* r) -> void* { return dynamic_cast<T*>(r); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t->createRecord = []() -> Record* { return new T(); };
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    t->makeDefault = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  TypeBuilder<T> b(*t);
  if constexpr (HasReflect<T>) T::Reflect(b);
  return registry.Insert(std::move(t));
}

template <class E>
TypeInfo& AddEnum(Registry& registry, std::string name, std::initializer_list<std::pair<const char*, E>> values) {
  static_assert(std::is_enum_v<E>);
  auto t = std::make_unique<TypeInfo>();
  t->name = std::move(name);
  t->cppType = &typeid(E);
  t->category = Category::Enum;
  // Values are widened to int64_t so that enums of different sizes share one table form; a field's
  // own storage width is kept in FieldInfo::enumSize.
  for (auto& [n, v] : values) t->enumerators.push_back({n, static_cast<int64_t>(v)});
  return registry.Insert(std::move(t));
}

}  // namespace engine::reflect
