#pragma once
// Value assets: an observable value shared by every component that references
// the asset. The value lives in the bank under the asset's key, not in the asset.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/node.h"
#include "game/foundation/databank/preprocessor.h"
#include "game/foundation/databank/reference.h"

namespace Data {

using RawCallback = Callback<const BoxedValue&>;

template <class T = void>
class ScriptableData;

// The untyped side of every value asset.
template <>
class ScriptableData<void> : public ReferenceBase {
 public:
  std::string Description;           // editor note
  bool AllowChangesInDrawer = true;  // editor only

  // Registers the preprocessors and applies the initial value.
  virtual void Load() = 0;
  virtual void LoadPreprocessors() = 0;
  // The current value, boxed (empty if never written).
  virtual BoxedValue RawValue() const = 0;
  virtual const std::type_info& GetValueType() const = 0;
  // Whether loading gives it a value (an initialisation).
  virtual bool HasInitialisation() const { return false; }

  // Untyped change notifications, called with the boxed value after each change.
  bool AddOnRawValueChange(const RawCallback& cb) { return EventProvider<BoxedValue>::RegisterEvent(Key(), cb); }
  bool RemoveOnRawValueChange(const RawCallback& cb) { return EventProvider<BoxedValue>::UnregisterEvent(Key(), cb); }
  Subscription SubscribeOnRawValueChange(const RawCallback& cb) {
    return EventProvider<BoxedValue>::Subscribe(Key(), cb);
  }
  // The boxed value of the untyped mirror; false if nothing was mirrored yet.
  bool TryGetRawValue(BoxedValue& out) const { return DataProvider<BoxedValue>::TryGetValue(Key(), out); }

  static void Reflect(engine::reflect::TypeBuilder<ScriptableData<void>>& t);
};

template <class T>
class ScriptableData : public ScriptableData<void> {
 public:
  using ValueType = T;
  using ChangeCallback = Callback<const T&>;

  std::vector<std::unique_ptr<DataPreprocessor<T>>> _preprocessors;
  std::unique_ptr<DataInitialisation<T>> _initialisation;

  ~ScriptableData() override;

  // The stored value, or T's default if nothing was ever stored under the key.
  T Value() const {
    auto& ch = Channel();
    return ch.has ? ch.value : T{};
  }
  // The write rule of the bank: preprocessors, then store and notify on a change.
  void SetValue(T value) { DataProvider<T>::Write(Channel(), std::move(value)); }
  bool TryGetValue(T& out) const {
    auto& ch = Channel();
    if (!ch.has) return false;
    out = ch.value;
    return true;
  }
  bool HasValue() const { return Channel().has; }

  bool AddOnValueChange(const ChangeCallback& cb) { return Channel().subscribers.Add(cb); }
  bool RemoveOnValueChange(const ChangeCallback& cb) { return Channel().subscribers.Remove(cb); }
  template <auto M, class C>
  bool AddOnValueChange(C* target) {
    return AddOnValueChange(ChangeCallback::template Member<M>(target));
  }
  template <auto M, class C>
  bool RemoveOnValueChange(C* target) {
    return RemoveOnValueChange(ChangeCallback::template Member<M>(target));
  }
  // The same subscription, ended by the returned object's end (or its Reset).
  Subscription SubscribeOnValueChange(const ChangeCallback& cb) {
    return Data::Subscribe(Channel().subscribers, cb, Bank::Current().Serial());
  }
  template <auto M, class C>
  Subscription SubscribeOnValueChange(C* target) {
    return SubscribeOnValueChange(ChangeCallback::template Member<M>(target));
  }

  // A new list holding the asset's preprocessors.
  virtual std::vector<DataPreprocessor<T>*> Preprocessors() const {
    std::vector<DataPreprocessor<T>*> out;
    out.reserve(_preprocessors.size());
    for (auto& p : _preprocessors) out.push_back(p.get());
    return out;
  }
  virtual DataInitialisation<T>* Initialisation() const { return _initialisation.get(); }
  bool HasInitialisation() const override { return Initialisation() != nullptr; }

  void Load() override {
    LoadPreprocessors();
    if (DataInitialisation<T>* init = Initialisation()) SetValue(init->GetInitialValue());
  }
  // Removes then appends its own preprocessors, so loading twice registers each once.
  void LoadPreprocessors() override {
    auto list = Preprocessors();
    for (auto* p : list) Preprocessors_::RemovePreprocessor(Key(), p);
    for (auto* p : list) Preprocessors_::AddPreprocessor(Key(), p);
  }
  BoxedValue RawValue() const override {
    T v;
    return TryGetValue(v) ? BoxedValue::Box(v) : BoxedValue();
  }
  const std::type_info& GetValueType() const override { return typeid(T); }

  // Enable hook of the asset: the untyped mirror, then Load.
  void OnEnable() override {
    _mirror.Reset();  // a second enable subscribes afresh (the bank may have been cleared)
    _mirror = SubscribeOnValueChange<&ScriptableData::MirrorRaw>(this);
    Load();
  }

 protected:
  using Preprocessors_ = Data::Preprocessors<T>;

  detail::Channel<T>& Channel() const {
    return _channel.Get(
        *this, [this]() -> auto& { return DataProvider<T>::ChannelFor(Key()); });
  }

 private:
  void MirrorRaw(const T& value) {
    auto& raw = _rawChannel.Get(
        *this, [this]() -> auto& { return DataProvider<BoxedValue>::ChannelFor(Key()); });
    DataProvider<BoxedValue>::Write(raw, BoxedValue::Box(value));
  }

  CachedChannel<detail::Channel<T>> _channel;
  CachedChannel<detail::Channel<BoxedValue>> _rawChannel;
  Subscription _mirror;  // the untyped mirror; ends with the asset
};

// A freed asset takes its preprocessors out of the shared registry (its mirror ends with
// it), so a later write under the same key never runs freed code.
template <class T>
ScriptableData<T>::~ScriptableData() {
  if (DataProvider<T>::FindChannel(Key()))
    for (auto& p : _preprocessors) Preprocessors_::RemovePreprocessor(Key(), p.get());
}

class BoolScriptableData : public ScriptableData<bool> {
 public:
  void Toggle() { SetValue(!Value()); }
  static void Reflect(engine::reflect::TypeBuilder<BoolScriptableData>& t);
};

class IntScriptableData : public ScriptableData<int32_t> {
 public:
  void Add(int32_t i) { SetValue(Value() + i); }
  void Multiply(int32_t m) { SetValue(Value() * m); }
  static void Reflect(engine::reflect::TypeBuilder<IntScriptableData>& t);
};

class FloatScriptableData : public ScriptableData<float> {
 public:
  void Add(float f) { SetValue(Value() + f); }
  void Multiply(float m) { SetValue(Value() * m); }
  void Multiply(int32_t m) { SetValue(Value() * static_cast<float>(m)); }
  static void Reflect(engine::reflect::TypeBuilder<FloatScriptableData>& t);
};

class StringScriptableData : public ScriptableData<std::string> {
 public:
  // The value becomes the object's text form (its name; empty for none).
  void FromObject(engine::Object* o);
  void Concatenate(std::string s) { SetValue(Value() + s); }
  // The format with each "{0}" replaced by the value; the value is not changed.
  std::string Format(const std::string& format) const;
  static void Reflect(engine::reflect::TypeBuilder<StringScriptableData>& t);
};

class Vector2ScriptableData : public ScriptableData<engine::Vec2> {
 public:
  void Set(engine::Node* node);
  void Add(engine::Vec2 v) { SetValue(Value() + v); }
  void Multiply(engine::Vec2 v) { SetValue(Value() * v); }
  static void Reflect(engine::reflect::TypeBuilder<Vector2ScriptableData>& t);
};

class Vector3ScriptableData : public ScriptableData<engine::Vec3> {
 public:
  void Set(engine::Node* node);
  void Add(engine::Vec3 v) { SetValue(Value() + v); }
  void Multiply(engine::Vec3 v) { SetValue(Value() * v); }
  static void Reflect(engine::reflect::TypeBuilder<Vector3ScriptableData>& t);
};

class QuaternionScriptableData : public ScriptableData<engine::Quat> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<QuaternionScriptableData>& t);
};

// A scene node, held weakly: a destroyed node reads as none.
class NodeScriptableData : public ScriptableData<engine::Handle<engine::Node>> {
 public:
  void SetNode(engine::Node* node) { SetValue(engine::Handle<engine::Node>(node)); }
  engine::Node* NodeValue() const { return Value().Get(); }
  static void Reflect(engine::reflect::TypeBuilder<NodeScriptableData>& t);
};

// Value assets that must be loaded at program start.
class Blackboard : public engine::Asset {
 public:
  std::vector<ScriptableData<>*> dataKeys;
  // Loads every listed value asset that exists.
  void LoadData();
  static void Reflect(engine::reflect::TypeBuilder<Blackboard>& t);
};

}  // namespace Data
