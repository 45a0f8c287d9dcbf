/*
 * Type erasure without a virtual base: Box picks a static function table for T and puts the value,
 * or a pointer to a heap copy, in a fixed buffer. From then on copying, destroying, comparing and
 * printing go through that table, since the box no longer knows T. A null table pointer means
 * empty, so the buffer is read only while the pointer is set. As gives the typed value back when
 * the caller names the same type.
 */
#pragma once
// A value of any type boxed as an untyped object, with the type's own equality
// and a text form. Small values sit inline, so boxing an int allocates nothing.

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Data {

// The text form of a value (used by untyped listeners and string conversions).
std::string ToText(bool v);
std::string ToText(int32_t v);
std::string ToText(int64_t v);
std::string ToText(float v);
std::string ToText(double v);
std::string ToText(const std::string& v);
std::string ToText(engine::Vec2 v);
std::string ToText(engine::Vec3 v);
std::string ToText(engine::Quat v);
std::string ToText(const engine::Object* o);
template <class U>
std::string ToText(const engine::Handle<U>& h) {
  return ToText(static_cast<const engine::Object*>(h.Get()));
}
template <class U>
requires std::is_base_of_v<engine::Object, U> std::string ToText(U* p) {
  return ToText(static_cast<const engine::Object*>(p));
}

namespace detail {
template <class T>
concept HasToText = requires(const T& t) {
  { ToText(t) } -> std::convertible_to<std::string>;
};
template <class T>
bool BoxEqual(const T& a, const T& b) {
  // Types with Get() compare by what it returns, so two handles are equal when they give the same
  // object. Floats use plain ==, so a boxed NaN differs even from itself. A type with no == falls
  // back to its address.
  if constexpr (requires { a.Get(); }) return a.Get() == b.Get();
  else if constexpr (std::is_floating_point_v<T>) return a == b;
  else if constexpr (requires { a == b; }) return static_cast<bool>(a == b);
  else return &a == &b;
}
}  // namespace detail

class BoxedValue {
 public:
  BoxedValue() = default;
  BoxedValue(const BoxedValue& o) { CopyFrom(o); }
  BoxedValue(BoxedValue&& o) noexcept {
    // The move copies the value too, heap copies included, then empties the source, whose
    // HasValue() is false afterwards.
    CopyFrom(o);
    o.Reset();
  }
  BoxedValue& operator=(const BoxedValue& o) {
    if (this != &o) {
      // The old value must go before the buffer is overwritten, or a heap copy would leak; the
      // self check keeps Reset from destroying the source first.
      Reset();
      CopyFrom(o);
    }
    return *this;
  }
  BoxedValue& operator=(BoxedValue&& o) noexcept {
    if (this != &o) {
      Reset();
      CopyFrom(o);
      o.Reset();
    }
    return *this;
  }
  ~BoxedValue() { Reset(); }

  template <class T>
  static BoxedValue Box(const T& value) {
    BoxedValue b;
    b._ops = &OpsFor<T>::kOps;
    if constexpr (kInline<T>) new (b._buf) T(value);
    else *reinterpret_cast<T**>(b._buf) = new T(value);
    return b;
  }

  bool HasValue() const { return _ops != nullptr; }
  const std::type_info& Type() const { return _ops ? *_ops->type : typeid(void); }
  // The boxed value if it is a T, else null.
  template <class T>
  const T* As() const {
    // An exact match without conversion: a box of int32_t gives null for As<int64_t>().
    if (!_ops || *_ops->type != typeid(T)) return nullptr;
    return static_cast<const T*>(_ops->get(_buf));
  }
  std::string ToString() const { return _ops ? _ops->text(_buf) : std::string(); }
  // Same type and equal by that type's own equality; two empty boxes are equal.
  bool operator==(const BoxedValue& o) const {
    // Different table pointers do not yet mean different types, so the type_info decides; an empty
    // box against a full one gives false here.
    if (_ops != o._ops) return _ops && o._ops && *_ops->type == *o._ops->type && _ops->equal(_buf, o._buf);
    return !_ops || _ops->equal(_buf, o._buf);
  }

 private:
  static constexpr size_t kSize = 32;
  // A std::string goes to the heap even where it would fit, because its copy can throw; an int32_t
  // takes 4 of the 32 bytes and stays inline.
  template <class T>
  static constexpr bool kInline = sizeof(T) <= kSize &&
                                  alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_copy_constructible_v<T>;

  struct Ops {
    const std::type_info* type;
    void (*copy)(void* dst, const void* src);
    void (*destroy)(void* self);
    const void* (*get)(const void* self);
    bool (*equal)(const void* a, const void* b);
    std::string (*text)(const void* self);
  };

  template <class T>
  struct OpsFor {
    static const T& Ref(const void* self) {
      if constexpr (kInline<T>) return *static_cast<const T*>(self);
      else return **static_cast<T* const*>(self);
    }
    static constexpr Ops kOps = {
        &typeid(T),
        [](void* dst, const void* src) {
          if constexpr (kInline<T>) new (dst) T(Ref(src));
          else *static_cast<T**>(dst) = new T(Ref(src));
        },
        [](void* self) {
          if constexpr (kInline<T>) static_cast<T*>(self)->~T();
          else delete *static_cast<T**>(self);
        },
        [](const void* self) -> const void* { return &Ref(self); },
        [](const void* a, const void* b) { return detail::BoxEqual(Ref(a), Ref(b)); },
        [](const void* self) -> std::string {
          if constexpr (detail::HasToText<T>) return ToText(Ref(self));
          else return typeid(T).name();
        },
    };
  };

  void CopyFrom(const BoxedValue& o) {
    _ops = o._ops;
    if (_ops) _ops->copy(_buf, o._buf);
  }
  void Reset() {
    // Clearing the pointer after the destroy makes a second Reset harmless, as when a moved-from
    // box is destructed.
    if (_ops) _ops->destroy(_buf);
    _ops = nullptr;
  }

  alignas(std::max_align_t) unsigned char _buf[kSize];
  const Ops* _ops = nullptr;
};

}  // namespace Data
