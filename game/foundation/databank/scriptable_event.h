#pragma once
// Event assets: raised by anyone who holds the asset, heard by every subscriber
// under the asset's name. Events have no equality filter and remember nothing.

#include <string>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/foundation/databank/reference.h"

namespace Data {

class BaseScriptableEvent : public ReferenceBase {
 public:
  using RawCallback = Callback<const BoxedValue&>;
  bool AddOnRawInvoked(const RawCallback& cb) { return EventProvider<BoxedValue>::RegisterEvent(NameKey(), cb); }
  bool RemoveOnRawInvoked(const RawCallback& cb) { return EventProvider<BoxedValue>::UnregisterEvent(NameKey(), cb); }
  virtual void Invoke() = 0;
  static void Reflect(engine::reflect::TypeBuilder<BaseScriptableEvent>& t);
};

template <class T = void>
class ScriptableEvent;

// An event without argument.
template <>
class ScriptableEvent<void> : public BaseScriptableEvent {
 public:
  using InvokedCallback = Callback<>;
  bool AddOnInvoked(const InvokedCallback& cb) { return EventProvider<>::RegisterEvent(NameKey(), cb); }
  bool RemoveOnInvoked(const InvokedCallback& cb) { return EventProvider<>::UnregisterEvent(NameKey(), cb); }
  template <auto M, class C>
  bool AddOnInvoked(C* target) { return AddOnInvoked(InvokedCallback::template Member<M>(target)); }
  template <auto M, class C>
  bool RemoveOnInvoked(C* target) { return RemoveOnInvoked(InvokedCallback::template Member<M>(target)); }
  void Invoke() override { EventProvider<>::Invoke(NameKey()); }
  static void Reflect(engine::reflect::TypeBuilder<ScriptableEvent<void>>& t);
};

template <class T>
class ScriptableEvent : public BaseScriptableEvent {
 public:
  using InvokedCallback = Callback<const T&>;
  // The argument of a raise without one.
  T m_eventValue{};

  bool AddOnInvoked(const InvokedCallback& cb) { return EventProvider<T>::RegisterEvent(NameKey(), cb); }
  bool RemoveOnInvoked(const InvokedCallback& cb) { return EventProvider<T>::UnregisterEvent(NameKey(), cb); }
  template <auto M, class C>
  bool AddOnInvoked(C* target) { return AddOnInvoked(InvokedCallback::template Member<M>(target)); }
  template <auto M, class C>
  bool RemoveOnInvoked(C* target) { return RemoveOnInvoked(InvokedCallback::template Member<M>(target)); }

  void Invoke() override { Invoke(m_eventValue); }
  // Typed subscribers first, then the untyped ones, all with `value`.
  void Invoke(const T& value) {
    EventProvider<T>::Invoke(NameKey(), value);
    if (EventProvider<BoxedValue>::Count(NameKey()) > 0) EventProvider<BoxedValue>::Invoke(NameKey(), BoxedValue::Box(value));
  }
  // For inspector-bound events: raises with the node's component of the event's
  // type, or does nothing when the node has none (component-typed events only).
  void InvokeWithNode(engine::Node* node) {
    if constexpr (std::is_pointer_v<T>) {
      using C = std::remove_pointer_t<T>;
      if constexpr (std::is_base_of_v<engine::Component, C>)
        if (node)
          if (C* c = node->GetComponent<C>()) Invoke(c);
    } else {
      (void)node;
    }
  }
  // Raises with the object when it is of the event's type; otherwise nothing.
  void InvokeWithObject(engine::Object* object) {
    if constexpr (std::is_pointer_v<T>) {
      using C = std::remove_pointer_t<T>;
      if constexpr (std::is_base_of_v<engine::Object, C>)
        if (C* c = dynamic_cast<C*>(object)) Invoke(c);
    } else {
      (void)object;
    }
  }
};

class BoolScriptableEvent : public ScriptableEvent<bool> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<BoolScriptableEvent>& t);
};
class IntScriptableEvent : public ScriptableEvent<int32_t> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<IntScriptableEvent>& t);
};
class FloatScriptableEvent : public ScriptableEvent<float> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<FloatScriptableEvent>& t);
};
class StringScriptableEvent : public ScriptableEvent<std::string> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<StringScriptableEvent>& t);
};
class Vector2ScriptableEvent : public ScriptableEvent<engine::Vec2> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Vector2ScriptableEvent>& t);
};
class Vector3ScriptableEvent : public ScriptableEvent<engine::Vec3> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<Vector3ScriptableEvent>& t);
};
class QuaternionScriptableEvent : public ScriptableEvent<engine::Quat> {
 public:
  QuaternionScriptableEvent() { m_eventValue = engine::Quat(1, 0, 0, 0); }
  static void Reflect(engine::reflect::TypeBuilder<QuaternionScriptableEvent>& t);
};

}  // namespace Data
