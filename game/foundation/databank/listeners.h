/*
 * Passes changes and calls on data bank assets on to events that scene objects can be wired to. A
 * listener holds a pointer to its asset; enabling it subscribes a private callback, and the
 * asset's notification goes from there through the virtual OnRaiseEvents, where the concrete class
 * raises its events. Two templates hold the subscribing logic for values and for events, and the
 * small classes supply the output side. The raw listeners skip OnRaiseEvents and send text made
 * from a BoxedValue. Disabling drops the subscription.
 */
#pragma once
// Listener components: connect a value or event asset to inspector-bound events
// wired in the scene data. They subscribe while enabled; each holds its subscription,
// which ends with the component (or on disable).

#include <string>

#include "engine/reflect/event.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Data {

// T is what OnRaiseEvents receives and D the asset type, which has to offer
// SubscribeOnValueChange, HasValue and Value.
template <class T, class D>
class ScriptableDataListener : public engine::Component {
 public:
  D* m_data = nullptr;
  bool raiseOnEnable = false;
  // Read only by SetData; raiseOnEnable is the matching flag for OnEnable.
  bool raiseOnSet = false;

  // Rebinds to another value asset at run time (subscribes even while disabled).
  void SetData(D* data) {
    // Null is ignored, not treated as unbinding: the earlier asset and its subscription stay in
    // place.
    if (!data) return;
    m_data = data;
    _subscription.Reset();  // first: the same callback twice would be refused
    _subscription = m_data->template SubscribeOnValueChange<&ScriptableDataListener::Changed>(this);
    // HasValue is checked first, so an asset without a value raises nothing here; with one, the
    // events fire before SetData returns.
    if (raiseOnSet && m_data->HasValue()) OnRaiseEvents(m_data->Value());
  }

  void OnEnable() override {
    if (!m_data) return;
    _subscription.Reset();  // first: the same callback twice would be refused
    _subscription = m_data->template SubscribeOnValueChange<&ScriptableDataListener::Changed>(this);
    if (raiseOnEnable && m_data->HasValue()) OnRaiseEvents(m_data->Value());
  }
  // m_data is kept, so the next OnEnable subscribes to the same asset, or to one given by SetData
  // in between.
  void OnDisable() override { _subscription.Reset(); }

 protected:
  // The value arrives as a copy, so it stays the same through all the events raised, even if a
  // handler writes to the asset.
  virtual void OnRaiseEvents(T value) = 0;

 private:
  // Private bridge with the const T& signature the subscription is made with; SetData and OnEnable
  // bind it to this object.
  void Changed(const T& value) { OnRaiseEvents(value); }
  Subscription _subscription;
};

class BoolScriptableDataListener : public ScriptableDataListener<bool, BoolScriptableData> {
 public:
  engine::Event<bool> OnChanged;
  engine::Event<> OnTrue;
  engine::Event<> OnFalse;
  static void Reflect(engine::reflect::TypeBuilder<BoolScriptableDataListener>& t);

 protected:
  // OnChanged comes first, followed by exactly one of OnTrue and OnFalse. The test uses the value
  // passed in, so a handler of OnChanged that toggles the asset does not alter which one follows.
  void OnRaiseEvents(bool value) override {
    OnChanged.Invoke(value);
    if (value) OnTrue.Invoke();
    else OnFalse.Invoke();
  }
};

class IntScriptableDataListener : public ScriptableDataListener<int32_t, IntScriptableData> {
 public:
  engine::Event<int32_t> OnChanged;
  static void Reflect(engine::reflect::TypeBuilder<IntScriptableDataListener>& t);

 protected:
  void OnRaiseEvents(int32_t value) override { OnChanged.Invoke(value); }
};

class FloatScriptableDataListener : public ScriptableDataListener<float, FloatScriptableData> {
 public:
  engine::Event<float> OnChanged;
  static void Reflect(engine::reflect::TypeBuilder<FloatScriptableDataListener>& t);

 protected:
  void OnRaiseEvents(float value) override { OnChanged.Invoke(value); }
};

class StringScriptableDataListener : public ScriptableDataListener<std::string, StringScriptableData> {
 public:
  engine::Event<std::string> OnChanged;
  static void Reflect(engine::reflect::TypeBuilder<StringScriptableDataListener>& t);

 protected:
  void OnRaiseEvents(std::string value) override { OnChanged.Invoke(value); }
};

class QuaternionScriptableDataListener : public ScriptableDataListener<engine::Quat, QuaternionScriptableData> {
 public:
  engine::Event<engine::Quat> OnChanged;
  static void Reflect(engine::reflect::TypeBuilder<QuaternionScriptableDataListener>& t);

 protected:
  void OnRaiseEvents(engine::Quat value) override { OnChanged.Invoke(value); }
};

class NodeScriptableDataListener : public ScriptableDataListener<engine::Handle<engine::Node>, NodeScriptableData> {
 public:
  engine::Event<engine::Node*> OnChanged;
  static void Reflect(engine::reflect::TypeBuilder<NodeScriptableDataListener>& t);

 protected:
  // The handle is resolved at the moment of raising, so handlers get a plain Node pointer and not
  // the handle.
  void OnRaiseEvents(engine::Handle<engine::Node> value) override { OnChanged.Invoke(value.Get()); }
};

class Vector2ScriptableDataListener : public ScriptableDataListener<engine::Vec2, Vector2ScriptableData> {
 public:
  engine::Event<engine::Vec2> OnChanged;
  engine::Event<float> OnXChanged;
  engine::Event<float> OnYChanged;
  static void Reflect(engine::reflect::TypeBuilder<Vector2ScriptableDataListener>& t);

 protected:
  // Nothing is compared with the previous vector: going from (1, 2) to (1, 5) raises OnXChanged
  // with 1 as well as OnYChanged with 5.
  void OnRaiseEvents(engine::Vec2 v) override {
    OnChanged.Invoke(v);
    OnXChanged.Invoke(v.x);
    OnYChanged.Invoke(v.y);
  }
};

class Vector3ScriptableDataListener : public ScriptableDataListener<engine::Vec3, Vector3ScriptableData> {
 public:
  engine::Event<engine::Vec3> OnChanged;
  engine::Event<float> OnXChanged;
  engine::Event<float> OnYChanged;
  engine::Event<float> OnZChanged;
  static void Reflect(engine::reflect::TypeBuilder<Vector3ScriptableDataListener>& t);

 protected:
  void OnRaiseEvents(engine::Vec3 v) override {
    OnChanged.Invoke(v);
    OnXChanged.Invoke(v.x);
    OnYChanged.Invoke(v.y);
    OnZChanged.Invoke(v.z);
  }
};

// Any value asset; the inspector-bound event carries the value's text form.
class RawScriptableDataListener : public engine::Component {
 public:
  ScriptableData<>* m_data = nullptr;
  bool raiseOnEnable = false;
  engine::Event<std::string> m_event;

  void OnEnable() override;
  void OnDisable() override { _subscription.Reset(); }
  static void Reflect(engine::reflect::TypeBuilder<RawScriptableDataListener>& t);

 private:
  // An empty box gives an empty string, and m_event is still raised with it.
  void Changed(const BoxedValue& value) { m_event.Invoke(value.ToString()); }
  Subscription _subscription;
};

// Counterpart for event assets. It has no raise flags and no rebinding method, and enabling it
// only subscribes: nothing is raised until Raised is called.
template <class T, class D>
class ScriptableEventListenerBase : public engine::Component {
 public:
  D* m_event = nullptr;

  void OnEnable() override {
    // Comes before the null test, so a listener whose m_event was cleared also loses any old
    // subscription when enabled again.
    _subscription.Reset();
    if (m_event) _subscription = m_event->template SubscribeOnInvoked<&ScriptableEventListenerBase::Raised>(this);
  }
  void OnDisable() override { _subscription.Reset(); }

 protected:
  virtual void OnRaiseEvents(T value) = 0;

 private:
  void Raised(const T& value) { OnRaiseEvents(value); }
  Subscription _subscription;
};

class BoolScriptableEventListener : public ScriptableEventListenerBase<bool, BoolScriptableEvent> {
 public:
  engine::Event<bool> OnInvoked;
  static void Reflect(engine::reflect::TypeBuilder<BoolScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(bool v) override { OnInvoked.Invoke(v); }
};

class IntScriptableEventListener : public ScriptableEventListenerBase<int32_t, IntScriptableEvent> {
 public:
  engine::Event<int32_t> OnInvoked;
  static void Reflect(engine::reflect::TypeBuilder<IntScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(int32_t v) override { OnInvoked.Invoke(v); }
};

class FloatScriptableEventListener : public ScriptableEventListenerBase<float, FloatScriptableEvent> {
 public:
  engine::Event<float> OnInvoked;
  static void Reflect(engine::reflect::TypeBuilder<FloatScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(float v) override { OnInvoked.Invoke(v); }
};

class StringScriptableEventListener : public ScriptableEventListenerBase<std::string, StringScriptableEvent> {
 public:
  engine::Event<std::string> OnInvoked;
  static void Reflect(engine::reflect::TypeBuilder<StringScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(std::string v) override { OnInvoked.Invoke(v); }
};

class QuaternionScriptableEventListener : public ScriptableEventListenerBase<engine::Quat, QuaternionScriptableEvent> {
 public:
  engine::Event<engine::Quat> OnInvoked;
  static void Reflect(engine::reflect::TypeBuilder<QuaternionScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(engine::Quat v) override { OnInvoked.Invoke(v); }
};

class Vector2ScriptableEventListener : public ScriptableEventListenerBase<engine::Vec2, Vector2ScriptableEvent> {
 public:
  engine::Event<engine::Vec2> OnInvoked;
  engine::Event<float> OnInvokedWithX;
  engine::Event<float> OnInvokedWithY;
  static void Reflect(engine::reflect::TypeBuilder<Vector2ScriptableEventListener>& t);

 protected:
  // Whole vector first, then x and y; for (3, 4) the calls carry (3, 4), 3 and 4.
  void OnRaiseEvents(engine::Vec2 v) override {
    OnInvoked.Invoke(v);
    OnInvokedWithX.Invoke(v.x);
    OnInvokedWithY.Invoke(v.y);
  }
};

class Vector3ScriptableEventListener : public ScriptableEventListenerBase<engine::Vec3, Vector3ScriptableEvent> {
 public:
  engine::Event<engine::Vec3> OnInvoked;
  engine::Event<float> OnInvokedWithX;
  engine::Event<float> OnInvokedWithY;
  engine::Event<float> OnInvokedWithZ;
  static void Reflect(engine::reflect::TypeBuilder<Vector3ScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(engine::Vec3 v) override {
    OnInvoked.Invoke(v);
    OnInvokedWithX.Invoke(v.x);
    OnInvokedWithY.Invoke(v.y);
    OnInvokedWithZ.Invoke(v.z);
  }
};

// Component-typed events (waypoint, weapon, damageable...) raise `onRaised` when set.
template <class T, class D>
class ObjectScriptableEventListener : public ScriptableEventListenerBase<T*, D> {
 public:
  // T is the pointed-to class: the base is instantiated with T*, so the pointer from the asset is
  // handed on unchanged.
  engine::Event<T*> onRaised;

 protected:
  void OnRaiseEvents(T* value) override { onRaised.Invoke(value); }
};

// Written out separately because there is no argument to pass: with T as void, the base template's
// OnRaiseEvents(T value) would not compile.
class ScriptableEventListener : public engine::Component {
 public:
  ScriptableEvent<>* m_event = nullptr;
  engine::Event<> OnInvoked;

  void OnEnable() override;
  void OnDisable() override { _subscription.Reset(); }
  static void Reflect(engine::reflect::TypeBuilder<ScriptableEventListener>& t);

 private:
  void Raised();
  Subscription _subscription;
};

// Any event asset; the inspector-bound event carries the argument's text form.
class RawScriptableEventListener : public engine::Component {
 public:
  BaseScriptableEvent* m_event = nullptr;
  engine::Event<std::string> OnInvoked;

  void OnEnable() override;
  void OnDisable() override { _subscription.Reset(); }
  static void Reflect(engine::reflect::TypeBuilder<RawScriptableEventListener>& t);

 private:
  // The argument arrives boxed and goes out as text: a boxed std::string uses its ToText overload,
  // while a type that ToText cannot take yields its typeid name.
  void Raised(const BoxedValue& value) { OnInvoked.Invoke(value.ToString()); }
  Subscription _subscription;
};

}  // namespace Data
