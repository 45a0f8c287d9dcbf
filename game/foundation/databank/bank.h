#pragma once
// The data bank's registries: one table per value type, process-wide, keyed by
// text or by asset identity. Values, their subscribers and their preprocessors
// for one key share a channel, so a write costs one lookup (none for assets,
// which keep their channel).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "game/foundation/databank/boxed_value.h"

namespace Data {

// Identity keys (an asset object itself) carry the object's packed id; text keys carry 0.
struct KeyView {
  std::string_view name;
  uint64_t identity = 0;
};

struct Key {
  std::string name;
  uint64_t identity = 0;
  operator KeyView() const { return {name, identity}; }
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(KeyView k) const noexcept {
    return k.identity ? std::hash<uint64_t>{}(k.identity) : std::hash<std::string_view>{}(k.name);
  }
  size_t operator()(const Key& k) const noexcept { return (*this)(KeyView(k)); }
};
struct KeyEqual {
  using is_transparent = void;
  static bool Eq(KeyView a, KeyView b) { return a.identity == b.identity && (a.identity != 0 || a.name == b.name); }
  bool operator()(KeyView a, KeyView b) const noexcept { return Eq(a, b); }
  bool operator()(const Key& a, KeyView b) const noexcept { return Eq(a, b); }
  bool operator()(KeyView a, const Key& b) const noexcept { return Eq(a, b); }
  bool operator()(const Key& a, const Key& b) const noexcept { return Eq(a, b); }
};

namespace detail {
template <auto M>
inline constexpr char kMethodTag = 0;
}  // namespace detail

// A subscriber: the pair (target, method). Two callbacks with the same pair are
// the same callback. Trivially copyable, so a dispatch snapshot is a plain copy;
// a callback whose target is an engine object is skipped once that object is gone.
template <class... A>
struct Callback {
  void* target = nullptr;
  const void* tag = nullptr;
  void (*invoke)(void* target, A... args) = nullptr;
  engine::ObjectId owner{};

  template <auto M, class C>
  static Callback Member(C* object) {
    Callback cb;
    cb.target = object;
    cb.tag = &detail::kMethodTag<M>;
    cb.invoke = [](void* t, A... a) { (static_cast<C*>(t)->*M)(static_cast<A>(a)...); };
    if constexpr (std::is_base_of_v<engine::Object, C>) cb.owner = object->Id();
    return cb;
  }
  // A free function with a context; `tag` tells apart two uses of one function.
  static Callback Function(void (*fn)(void*, A...), void* context, const void* tag = nullptr) {
    Callback cb;
    cb.target = context;
    cb.tag = tag ? tag : reinterpret_cast<const void*>(fn);
    cb.invoke = fn;
    return cb;
  }

  bool IsLive() const { return !owner || engine::Object::Find(owner) != nullptr; }
  explicit operator bool() const { return invoke != nullptr; }
  bool operator==(const Callback& o) const { return target == o.target && tag == o.tag; }
  void operator()(A... a) const { invoke(target, static_cast<A>(a)...); }
};

template <class T>
class DataPreprocessor;

namespace detail {

// Bumped by ClearRegistries so that cached channels are looked up again.
extern uint64_t g_epoch;
void RegisterClearer(void (*clear)());

template <class... A>
struct SubscriberSet {
  std::vector<Callback<A...>> callbacks;

  bool Add(const Callback<A...>& cb) {
    if (!cb) return false;
    for (auto& c : callbacks)
      if (c == cb) return false;
    callbacks.push_back(cb);
    return true;
  }
  bool Remove(const Callback<A...>& cb) {
    for (size_t i = 0; i < callbacks.size(); ++i)
      if (callbacks[i] == cb) {
        callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  // Calls a copy of the set: callbacks added or removed meanwhile count from the
  // next dispatch; those whose target was destroyed meanwhile are skipped.
  void Dispatch(A... args) const {
    const size_t n = callbacks.size();
    if (n == 0) return;
    constexpr size_t kInline = 16;
    if (n <= kInline) {
      Callback<A...> copy[kInline];
      for (size_t i = 0; i < n; ++i) copy[i] = callbacks[i];
      for (size_t i = 0; i < n; ++i)
        if (copy[i].IsLive()) copy[i](static_cast<A>(args)...);
    } else {
      std::vector<Callback<A...>> copy(callbacks);
      for (auto& c : copy)
        if (c.IsLive()) c(static_cast<A>(args)...);
    }
  }
};

// Everything the bank keeps under one key for one value type.
template <class T>
struct Channel {
  bool has = false;
  T value{};
  SubscriberSet<const T&> subscribers;
  bool hasPreprocessorList = false;
  std::vector<DataPreprocessor<T>*> preprocessors;
};

template <class T>
class ChannelTable {
 public:
  static ChannelTable& Get() {
    static ChannelTable* table = [] {
      RegisterClearer(&ClearAll);
      return new ChannelTable();
    }();
    return *table;
  }
  Channel<T>* Find(KeyView key) {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second.get();
  }
  Channel<T>& Obtain(KeyView key) {
    auto it = map_.find(key);
    if (it != map_.end()) return *it->second;
    auto& slot = map_[Key{std::string(key.name), key.identity}];
    slot = std::make_unique<Channel<T>>();
    return *slot;
  }

 private:
  static void ClearAll() { Get().map_.clear(); }
  std::unordered_map<Key, std::unique_ptr<Channel<T>>, KeyHash, KeyEqual> map_;
};

struct EventChannel {
  SubscriberSet<> subscribers;
};

class EventChannelTable {
 public:
  static EventChannelTable& Get();
  EventChannel* Find(KeyView key);
  EventChannel& Obtain(KeyView key);

 private:
  std::unordered_map<Key, std::unique_ptr<EventChannel>, KeyHash, KeyEqual> map_;
};

}  // namespace detail

// Forgets every value, subscriber and preprocessor of every type. The registries
// live for the process; only tests that stand in for a new process call this.
void ClearRegistries();

// Value traits the write rule needs: reference-like values have a "none".
template <class T>
struct ValueTraits {
  static constexpr bool kIsReference = false;
  static bool IsNone(const T&) { return false; }
  static bool Equal(const T& a, const T& b) { return a == b; }
};
template <class U>
struct ValueTraits<engine::Handle<U>> {
  static constexpr bool kIsReference = true;
  static bool IsNone(const engine::Handle<U>& h) { return !h; }
  static bool Equal(const engine::Handle<U>& a, const engine::Handle<U>& b) { return a.Get() == b.Get(); }
};
template <class U>
struct ValueTraits<U*> {
  static constexpr bool kIsReference = true;
  static bool IsNone(U* p) { return p == nullptr; }
  static bool Equal(U* a, U* b) { return a == b; }
};

// Key -> current value, for one value type.
template <class T>
class DataProvider {
 public:
  using Channel = detail::Channel<T>;
  static Channel& ChannelFor(KeyView key) { return detail::ChannelTable<T>::Get().Obtain(key); }
  static Channel* FindChannel(KeyView key) { return detail::ChannelTable<T>::Get().Find(key); }

  // The write rule: preprocessors in list order, then store and notify only on a change.
  static void SetValue(KeyView key, T value) { Write(ChannelFor(key), std::move(value)); }
  static void Write(Channel& ch, T value);
  static bool TryGetValue(KeyView key, T& out) {
    Channel* ch = FindChannel(key);
    if (!ch || !ch->has) return false;
    out = ch->value;
    return true;
  }
  static bool HasValue(KeyView key) {
    Channel* ch = FindChannel(key);
    return ch && ch->has;
  }
};

// Key -> set of callbacks taking a T; EventProvider<> holds callbacks without argument.
template <class T = void>
class EventProvider {
 public:
  using Fn = Callback<const T&>;
  static bool RegisterEvent(KeyView key, const Fn& cb) { return DataProvider<T>::ChannelFor(key).subscribers.Add(cb); }
  static bool UnregisterEvent(KeyView key, const Fn& cb) {
    auto* ch = DataProvider<T>::FindChannel(key);
    return ch && ch->subscribers.Remove(cb);
  }
  static void Invoke(KeyView key, const T& value) {
    if (auto* ch = DataProvider<T>::FindChannel(key)) ch->subscribers.Dispatch(value);
  }
  static size_t Count(KeyView key) {
    auto* ch = DataProvider<T>::FindChannel(key);
    return ch ? ch->subscribers.callbacks.size() : 0;
  }
};

template <>
class EventProvider<void> {
 public:
  using Fn = Callback<>;
  static bool RegisterEvent(KeyView key, const Fn& cb) { return detail::EventChannelTable::Get().Obtain(key).subscribers.Add(cb); }
  static bool UnregisterEvent(KeyView key, const Fn& cb) {
    auto* ch = detail::EventChannelTable::Get().Find(key);
    return ch && ch->subscribers.Remove(cb);
  }
  static void Invoke(KeyView key) {
    if (auto* ch = detail::EventChannelTable::Get().Find(key)) ch->subscribers.Dispatch();
  }
  static size_t Count(KeyView key) {
    auto* ch = detail::EventChannelTable::Get().Find(key);
    return ch ? ch->subscribers.callbacks.size() : 0;
  }
};

// Key -> ordered list of preprocessors (duplicates allowed; an asset's Load removes its own first).
template <class T>
class Preprocessors {
 public:
  static void AddPreprocessor(KeyView key, DataPreprocessor<T>* p) {
    if (!p) return;
    auto& ch = DataProvider<T>::ChannelFor(key);
    ch.hasPreprocessorList = true;
    ch.preprocessors.push_back(p);
  }
  static void RemovePreprocessor(KeyView key, DataPreprocessor<T>* p) {
    auto* ch = DataProvider<T>::FindChannel(key);
    if (!ch || !ch->hasPreprocessorList) return;
    for (size_t i = 0; i < ch->preprocessors.size(); ++i)
      if (ch->preprocessors[i] == p) {
        ch->preprocessors.erase(ch->preprocessors.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  static bool HasPreprocessor(KeyView key) {
    auto* ch = DataProvider<T>::FindChannel(key);
    return ch && ch->hasPreprocessorList;
  }
  static std::vector<DataPreprocessor<T>*> GetPreprocessors(KeyView key) {
    auto* ch = DataProvider<T>::FindChannel(key);
    return ch ? ch->preprocessors : std::vector<DataPreprocessor<T>*>{};
  }
};

}  // namespace Data

#include "game/foundation/databank/preprocessor.h"

template <class T>
void Data::DataProvider<T>::Write(Channel& ch, T value) {
  if (ch.hasPreprocessorList) {
    // Index walk: a preprocessor's side effects may not reshape the list under us.
    for (size_t i = 0; i < ch.preprocessors.size(); ++i)
      if (DataPreprocessor<T>* p = ch.preprocessors[i]) value = p->OnValueChange(value);
  }
  using Traits = ValueTraits<T>;
  if (ch.has) {
    if constexpr (Traits::kIsReference) {
      const bool storedNone = Traits::IsNone(ch.value), newNone = Traits::IsNone(value);
      if (storedNone && newNone) return;
      if (!storedNone && !newNone && Traits::Equal(ch.value, value)) return;
    } else {
      if (Traits::Equal(ch.value, value)) return;
    }
  }
  ch.has = true;
  ch.value = value;
  // Subscribers get their own copy: a write made by one of them must not change
  // what the later ones of this dispatch are told.
  ch.subscribers.Dispatch(value);
}
