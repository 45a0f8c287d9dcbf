/*
 * Carries arguments between C++ types and the reflection layer, with each conversion chosen at
 * compile time from the type. ArgKindOf sorts a type into a kind, and Canonical names the one C++
 * type that stands for that kind. FromCanonical reads an unboxed argument through a void pointer,
 * while FromValue and ToValue go through a Value. Several of the reads return references or views
 * into their source, so the source has to outlive the converted argument.
 */
#pragma once
// Conversions between C++ argument types and reflect::Value.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reflect/type.h"

namespace engine::reflect::detail {

// Const and references are stripped first, so const std::string& and std::string give the same
// kind. Enums share Int with int32_t, and pointers of whatever type count as Object.
template <class A>
constexpr ArgKind ArgKindOf() {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<T, int32_t> || std::is_enum_v<T>) return ArgKind::Int;
  else if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) return ArgKind::String;
  else if constexpr (std::is_same_v<T, Vec2>) return ArgKind::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>) return ArgKind::Vec3;
  else if constexpr (std::is_same_v<T, Quat>) return ArgKind::Quat;
  else if constexpr (std::is_same_v<T, Color>) return ArgKind::Color;
  else if constexpr (std::is_pointer_v<T>) return ArgKind::Object;
  else {
    // T cannot be a pointer in this branch, so the assert fails for whatever type gets here,
    // double or int64_t for example. The condition names T so that it is checked only when the
    // branch is instantiated.
    static_assert(std::is_pointer_v<T>, "unsupported argument type for a registered method or event");
    return ArgKind::None;
  }
}

// The C++ type an argument kind is passed as without boxing (MethodInfo::invokeRaw).
template <ArgKind K>
struct Canonical {
  using Type = void;
};
template <>
struct Canonical<ArgKind::Bool> {
  using Type = bool;
};
template <>
struct Canonical<ArgKind::Int> {
  using Type = int32_t;
};
template <>
struct Canonical<ArgKind::Float> {
  using Type = float;
};
template <>
struct Canonical<ArgKind::String> {
  using Type = std::string;
};
template <>
struct Canonical<ArgKind::Vec2> {
  using Type = Vec2;
};
template <>
struct Canonical<ArgKind::Vec3> {
  using Type = Vec3;
};
template <>
struct Canonical<ArgKind::Quat> {
  using Type = Quat;
};
template <>
struct Canonical<ArgKind::Color> {
  using Type = Color;
};
template <>
struct Canonical<ArgKind::Object> {
  using Type = Object*;
};

// True when an argument of type T is already in its kind's canonical type, so an
// event of T can hand its argument to invokeRaw as it is.
template <class T>
constexpr bool IsCanonicalArg() {
  using U = std::remove_cvref_t<T>;
  // An enum may be narrower than int32_t: reading a uint8_t enum through an int32_t pointer would
  // take in three bytes beyond it. A derived pointer may hold another address than its Object
  // base. Both have to be converted before invokeRaw.
  if constexpr (std::is_pointer_v<U> || std::is_enum_v<U>) return false;
  else return std::is_same_v<U, typename Canonical<ArgKindOf<U>()>::Type>;
}

// Converts a canonical argument to the parameter type A of a method.
template <class A>
inline decltype(auto) FromCanonical(const void* p) {
  using T = std::remove_cvref_t<A>;
  constexpr ArgKind K = ArgKindOf<A>();
  if constexpr (K == ArgKind::Object) {
    Object* o = *static_cast<Object* const*>(p);
    // An object of the wrong class comes out as null, so a method can receive null for an argument
    // that was not null.
    return o ? dynamic_cast<std::remove_pointer_t<T>*>(o) : static_cast<std::remove_pointer_t<T>*>(nullptr);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(*static_cast<const int32_t*>(p));
  } else if constexpr (std::is_same_v<T, std::string_view>) {
    return std::string_view(*static_cast<const std::string*>(p));
  } else {
    // Under decltype(auto) this dereference yields a const reference into the caller's storage,
    // not a copy.
    return *static_cast<const typename Canonical<K>::Type*>(p);
  }
}

// The Value must hold exactly the kind of A: std::get throws std::bad_variant_access otherwise,
// and an int32_t is not widened to float. Only the pointer case answers a mismatch with null.
template <class A>
inline decltype(auto) FromValue(const Value& v) {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, bool>) return std::get<bool>(v);
  else if constexpr (std::is_same_v<T, int32_t>) return std::get<int32_t>(v);
  else if constexpr (std::is_enum_v<T>) return static_cast<T>(std::get<int32_t>(v));
  else if constexpr (std::is_same_v<T, float>) return std::get<float>(v);
  else if constexpr (std::is_same_v<T, std::string>) return std::get<std::string>(v);
  else if constexpr (std::is_same_v<T, std::string_view>) return std::string_view(std::get<std::string>(v));
  else if constexpr (std::is_same_v<T, Vec2>) return std::get<Vec2>(v);
  else if constexpr (std::is_same_v<T, Vec3>) return std::get<Vec3>(v);
  else if constexpr (std::is_same_v<T, Quat>) return std::get<Quat>(v);
  else if constexpr (std::is_same_v<T, Color>) return std::get<Color>(v);
  else if constexpr (std::is_pointer_v<T>) {
    using P = std::remove_pointer_t<T>;
    if (auto* h = std::get_if<Handle<Object>>(&v)) return dynamic_cast<P*>(h->Get());
    return static_cast<P*>(nullptr);
  }
}

template <class A>
inline Value ToValue(const A& a) {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_enum_v<T>) return Value(static_cast<int32_t>(a));
  else if constexpr (std::is_pointer_v<T>) {
    // A type derived from Object converts statically. Another class, such as an interface, needs a
    // dynamic_cast across to the Object part, so it must be polymorphic.
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
      return Value(Handle<Object>(const_cast<Object*>(static_cast<const Object*>(a))));
    else
      return Value(Handle<Object>(a ? dynamic_cast<Object*>(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(a))
                                    : nullptr));
  } else if constexpr (std::is_same_v<T, std::string_view>) return Value(std::string(a));
  else return Value(a);
}

}  // namespace engine::reflect::detail
