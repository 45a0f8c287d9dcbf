/*
 * Wraps a text key so that code can read, write and watch bank entries without an asset. An
 * accessor holds just its key and asks the current bank on each call, so two with equal key and
 * type see the same entry. Values and typed events of one type share a channel, while events
 * without an argument live in a table of their own.
 */
#pragma once
// Accessors: plain objects that reach the bank by a text key given in code, and
// so share their value with every name-keyed asset of that name and type.

#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "game/foundation/databank/bank.h"

namespace Data {

template <class T>
class DataAccessor {
 public:
  using ChangeCallback = Callback<const T&>;
  explicit DataAccessor(std::string dataKey) : _key(std::move(dataKey)) {}

  const std::string& DataKey() const { return _key; }
  // Unlike an asset, reading a key that was never written is an error, not a default.
  T Value() const {
    // TryGetValue fills this local only when a value is stored; otherwise the throw comes before
    // it is read.
    T out;
    if (!DataProvider<T>::TryGetValue(KeyView{_key, 0}, out))
      throw std::out_of_range("the data bank holds no value under the key '" + _key + "'");
    return out;
  }
  // Preprocessors run first, and a result equal to the stored value notifies nobody: setting 5
  // over 5 is silent.
  void SetValue(T value) { DataProvider<T>::SetValue(KeyView{_key, 0}, std::move(value)); }
  bool TryGetValue(T& out) const { return DataProvider<T>::TryGetValue(KeyView{_key, 0}, out); }
  // The callback is not told the present value, only later dispatches. False means it is empty or
  // its target and method pair is registered already.
  bool AddOnValueChange(const ChangeCallback& cb) { return EventProvider<T>::RegisterEvent(KeyView{_key, 0}, cb); }
  bool RemoveOnValueChange(const ChangeCallback& cb) { return EventProvider<T>::UnregisterEvent(KeyView{_key, 0}, cb); }
  [[nodiscard]] Subscription SubscribeOnValueChange(const ChangeCallback& cb) {
    return EventProvider<T>::Subscribe(KeyView{_key, 0}, cb);
  }

 private:
  std::string _key;
};

using IntDataAccessor = DataAccessor<int32_t>;
using BoolDataAccessor = DataAccessor<bool>;
using FloatDataAccessor = DataAccessor<float>;
using DoubleDataAccessor = DataAccessor<double>;
using StringDataAccessor = DataAccessor<std::string>;
using Vector2DataAccessor = DataAccessor<engine::Vec2>;
using Vector3DataAccessor = DataAccessor<engine::Vec3>;
using QuaternionDataAccessor = DataAccessor<engine::Quat>;

template <class T = void>
class EventAccessor {
 public:
  using InvokedCallback = Callback<const T&>;
  explicit EventAccessor(std::string eventKey) : _key(std::move(eventKey)) {}
  const std::string& EventKey() const { return _key; }
  // Dispatches without storing or preprocessing: invoking an int32_t event on the key "Score" with
  // 7 also calls the change callbacks of an IntDataAccessor on "Score", yet that accessor's
  // Value() stays as it was.
  void Invoke(const T& value) { EventProvider<T>::Invoke(KeyView{_key, 0}, value); }
  bool AddOnInvoked(const InvokedCallback& cb) { return EventProvider<T>::RegisterEvent(KeyView{_key, 0}, cb); }
  bool RemoveOnInvoked(const InvokedCallback& cb) { return EventProvider<T>::UnregisterEvent(KeyView{_key, 0}, cb); }
  [[nodiscard]] Subscription SubscribeOnInvoked(const InvokedCallback& cb) {
    return EventProvider<T>::Subscribe(KeyView{_key, 0}, cb);
  }

 private:
  std::string _key;
};

// The general template needs a const T&, which void cannot form, so the default argument lands
// here.
template <>
class EventAccessor<void> {
 public:
  using InvokedCallback = Callback<>;
  explicit EventAccessor(std::string eventKey) : _key(std::move(eventKey)) {}
  const std::string& EventKey() const { return _key; }
  void Invoke() { EventProvider<>::Invoke(KeyView{_key, 0}); }
  bool AddOnInvoked(const InvokedCallback& cb) { return EventProvider<>::RegisterEvent(KeyView{_key, 0}, cb); }
  bool RemoveOnInvoked(const InvokedCallback& cb) { return EventProvider<>::UnregisterEvent(KeyView{_key, 0}, cb); }
  [[nodiscard]] Subscription SubscribeOnInvoked(const InvokedCallback& cb) {
    return EventProvider<>::Subscribe(KeyView{_key, 0}, cb);
  }

 private:
  std::string _key;
};

}  // namespace Data
