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
  Subscription SubscribeOnRawInvoked(const RawCallback& cb) {
    return EventProvider<BoxedValue>::Subscribe(NameKey(), cb);
  }
  virtual void Invoke() = 0;
  static void Reflect(engine::reflect::TypeBuilder<BaseScriptableEvent>& t);

 protected:
  // The untyped subscribers' channel under the event's name, cached like a value's.
  detail::Channel<BoxedValue>& RawChannel() const {
    return _rawChannel.Get(
        *this, [this]() -> auto& { return DataProvider<BoxedValue>::ChannelFor(NameKey()); });
  }

 private:
  CachedChannel<detail::Channel<BoxedValue>> _rawChannel;
};

template <class T = void>
class ScriptableEvent;

// An event without argument.
template <>
class ScriptableEvent<void> : public BaseScriptableEvent {
 public:
  using InvokedCallback = Callback<>;
  bool AddOnInvoked(const InvokedCallback& cb) { return Channel().subscribers.Add(cb); }
  bool RemoveOnInvoked(const InvokedCallback& cb) { return Channel().subscribers.Remove(cb); }
  template <auto M, class C>
  bool AddOnInvoked(C* target) {
    return AddOnInvoked(InvokedCallback::template Member<M>(target));
  }
  template <auto M, class C>
  bool RemoveOnInvoked(C* target) {
    return RemoveOnInvoked(InvokedCallback::template Member<M>(target));
  }
  // The same subscription, ended by the returned object's end (or its Reset).
  Subscription SubscribeOnInvoked(const InvokedCallback& cb) {
    return Data::Subscribe(Channel().subscribers, cb, Bank::Current().Serial());
  }
  template <auto M, class C>
  Subscription SubscribeOnInvoked(C* target) {
    return SubscribeOnInvoked(InvokedCallback::template Member<M>(target));
  }
  void Invoke() override { Channel().subscribers.Dispatch(); }
  static void Reflect(engine::reflect::TypeBuilder<ScriptableEvent<void>>& t);

 private:
  // Raising hashes nothing: the channel is kept until the name, the key or the bank changes.
  detail::EventChannel& Channel() const {
    return _channel.Get(
        *this, [this]() -> auto& { return EventProvider<>::ChannelFor(NameKey()); });
  }
  CachedChannel<detail::EventChannel> _channel;
};

template <class T>
class ScriptableEvent : public BaseScriptableEvent {
 public:
  using InvokedCallback = Callback<const T&>;
  // The argument of a raise without one.
  T m_eventValue{};

  bool AddOnInvoked(const InvokedCallback& cb) { return Channel().subscribers.Add(cb); }
  bool RemoveOnInvoked(const InvokedCallback& cb) { return Channel().subscribers.Remove(cb); }
  template <auto M, class C>
  bool AddOnInvoked(C* target) {
    return AddOnInvoked(InvokedCallback::template Member<M>(target));
  }
  template <auto M, class C>
  bool RemoveOnInvoked(C* target) {
    return RemoveOnInvoked(InvokedCallback::template Member<M>(target));
  }
  // The same subscription, ended by the returned object's end (or its Reset).
  Subscription SubscribeOnInvoked(const InvokedCallback& cb) {
    return Data::Subscribe(Channel().subscribers, cb, Bank::Current().Serial());
  }
  template <auto M, class C>
  Subscription SubscribeOnInvoked(C* target) {
    return SubscribeOnInvoked(InvokedCallback::template Member<M>(target));
  }

  void Invoke() override { Invoke(m_eventValue); }
  // Typed subscribers first, then the untyped ones, all with `value`.
  void Invoke(const T& value) {
    Channel().subscribers.Dispatch(value);
    auto& raw = RawChannel();
    if (!raw.subscribers.callbacks.empty()) raw.subscribers.Dispatch(BoxedValue::Box(value));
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

 private:
  detail::Channel<T>& Channel() const {
    return _channel.Get(
        *this, [this]() -> auto& { return DataProvider<T>::ChannelFor(NameKey()); });
  }
  CachedChannel<detail::Channel<T>> _channel;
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
