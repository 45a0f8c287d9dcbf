#pragma once
// The data bank: one table per value type, keyed by text or by asset identity,
// owned by the engine (a `Bank` service; one process-wide bank serves code that runs
// with no engine). Values, their subscribers and their preprocessors for one key
// share a channel, so a write costs one lookup (none for assets, which keep their
// channel). The static providers below reach the bank of the engine being run.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/scene/engine.h"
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
// the same callback. A callback whose target is an engine object is skipped once
// that object is gone.
template <class... A>
struct Callback {
  void* target = nullptr;
  const void* tag = nullptr;
  void (*invoke)(void* target, A... args) = nullptr;
  engine::ObjectId owner{};
  bool removed = false;  // taken out during a dispatch that still owes it its call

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

// Subscribers in subscription order. A dispatch calls those present when it began:
// callbacks added meanwhile count from the next one, callbacks removed meanwhile are
// still called this time (they are only marked, and dropped once no dispatch runs), and
// those whose target was destroyed meanwhile are skipped. No copy is made.
template <class... A>
struct SubscriberSet {
  std::vector<Callback<A...>> callbacks;
  int dispatching = 0;
  bool hasRemoved = false;

  bool Add(const Callback<A...>& cb) {
    if (!cb) return false;
    for (auto& c : callbacks)
      if (!c.removed && c == cb) return false;
    callbacks.push_back(cb);
    return true;
  }
  bool Remove(const Callback<A...>& cb) {
    for (size_t i = 0; i < callbacks.size(); ++i)
      if (!callbacks[i].removed && callbacks[i] == cb) {
        if (dispatching > 0) {
          callbacks[i].removed = true;
          hasRemoved = true;
        } else {
          callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
      }
    return false;
  }
  size_t Size() const {
    if (!hasRemoved) return callbacks.size();
    size_t n = 0;
    for (auto& c : callbacks) n += !c.removed;
    return n;
  }
  void Dispatch(A... args) {
    const size_t n = callbacks.size();
    if (n == 0) return;
    ++dispatching;
    struct Leave {
      SubscriberSet& set;
      ~Leave() {
        if (--set.dispatching == 0 && set.hasRemoved) {
          std::erase_if(set.callbacks, [](const Callback<A...>& c) { return c.removed; });
          set.hasRemoved = false;
        }
      }
    } leave{*this};
    for (size_t i = 0; i < n; ++i) {
      // Only what the call needs is read out, into registers: a call may grow the list,
      // and a whole copy on the stack read back at once costs more than the call.
      const Callback<A...>& c = callbacks[i];
      void* const target = c.target;
      const auto invoke = c.invoke;
      if (c.IsLive()) invoke(target, static_cast<A>(args)...);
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

struct TableBase {
  virtual ~TableBase() = default;
};

// Channels live behind pointers, so a cached one stays put while the table grows.
template <class C>
class KeyedTable : public TableBase {
 public:
  C* Find(KeyView key) {
    auto it = _map.find(key);
    return it == _map.end() ? nullptr : it->second.get();
  }
  C& Obtain(KeyView key) {
    auto it = _map.find(key);
    if (it != _map.end()) return *it->second;
    auto& slot = _map[Key{std::string(key.name), key.identity}];
    slot = std::make_unique<C>();
    return *slot;
  }

 private:
  std::unordered_map<Key, std::unique_ptr<C>, KeyHash, KeyEqual> _map;
};

template <class T>
using ChannelTable = KeyedTable<Channel<T>>;

struct EventChannel {
  SubscriberSet<> subscribers;
};
using EventChannelTable = KeyedTable<EventChannel>;

// A small number per value type, so the bank finds a type's table by index.
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
  static const size_t slot = NextTypeSlot();
  return slot;
}

}  // namespace detail

// The bank of one engine. Made on first use; the engine's end takes it, and with it
// every value and subscription it held.
class Bank : public engine::EngineService {
 public:
  explicit Bank(engine::Engine* engine);
  ~Bank() override;
  Bank(const Bank&) = delete;
  Bank& operator=(const Bank&) = delete;

  // The bank of the engine being run (made on first use); without an engine, the process's own.
  static Bank& Current() {
    if (s_lastValid && engine::Engine::Current() == s_lastEngine) return *s_lastBank;
    return CurrentSlow();
  }
  // The same without making one: null when the engine has none (yet, or any more).
  static Bank* FindCurrent();
  static Bank& Of(engine::Engine& engine);

  // Changes whenever the bank forgets everything; cached channels compare it.
  uint64_t Serial() const { return _serial; }
  // Whether a bank of this serial still holds its channels.
  static bool IsLive(uint64_t serial);

  template <class T>
  detail::ChannelTable<T>& Table() {
    const size_t slot = detail::TypeSlot<T>();
    if (slot >= _tables.size()) _tables.resize(slot + 1);
    if (!_tables[slot]) _tables[slot] = std::make_unique<detail::ChannelTable<T>>();
    return static_cast<detail::ChannelTable<T>&>(*_tables[slot]);
  }
  template <class T>
  detail::ChannelTable<T>* FindTable() const {
    const size_t slot = detail::TypeSlot<T>();
    return slot < _tables.size() ? static_cast<detail::ChannelTable<T>*>(_tables[slot].get()) : nullptr;
  }
  detail::EventChannelTable& Events() { return *_events; }

  // Forgets every value, subscriber and preprocessor of every type.
  void Clear();

 private:
  static Bank& CurrentSlow();
  // The last answer of Current(), while the engine being run and its bank stay the same.
  static inline engine::Engine* s_lastEngine = nullptr;
  static inline Bank* s_lastBank = nullptr;
  static inline bool s_lastValid = false;

  uint64_t _serial;
  std::vector<std::unique_ptr<detail::TableBase>> _tables;
  std::unique_ptr<detail::EventChannelTable> _events;
};

// Forgets everything the current bank holds: tests that stand in for a new process
// over the same engine call it. A new engine starts with an empty bank anyway.
void ClearRegistries();

// A subscription to a bank value or event: the engine's scoped connection, ended by
// its owner's destruction or Reset. One whose bank has forgotten everything, or is gone,
// ends as nothing.
using Subscription = engine::Connection;

namespace detail {
template <class... A>
struct SubscriptionPayload {
  uint64_t serial;  // first: the liveness test reads only this
  Callback<A...> callback;
};
template <class... A>
inline constexpr engine::Connection::Ops kSubscriptionOps{
    [](engine::Connection& c) {
      static_cast<SubscriberSet<A...>*>(c.Target())->Remove(c.Payload<SubscriptionPayload<A...>>().callback);
    },
    [](const engine::Connection& c) { return Bank::IsLive(c.Payload<uint64_t>()); }};
}  // namespace detail

// Adds the callback to the set for as long as the returned subscription lasts; empty when
// the set holds it already (the first subscription keeps it).
template <class... A>
[[nodiscard]] Subscription Subscribe(detail::SubscriberSet<A...>& set, const Callback<A...>& cb, uint64_t bankSerial) {
  if (!set.Add(cb)) return {};
  return Subscription(detail::kSubscriptionOps<A...>, &set, detail::SubscriptionPayload<A...>{bankSerial, cb});
}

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
  static Channel& ChannelFor(KeyView key) { return Bank::Current().Table<T>().Obtain(key); }
  static Channel* FindChannel(KeyView key) {
    Bank* bank = Bank::FindCurrent();
    detail::ChannelTable<T>* table = bank ? bank->FindTable<T>() : nullptr;
    return table ? table->Find(key) : nullptr;
  }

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
  static Subscription Subscribe(KeyView key, const Fn& cb) {
    return Data::Subscribe(DataProvider<T>::ChannelFor(key).subscribers, cb, Bank::Current().Serial());
  }
  static void Invoke(KeyView key, const T& value) {
    if (auto* ch = DataProvider<T>::FindChannel(key)) ch->subscribers.Dispatch(value);
  }
  static size_t Count(KeyView key) {
    auto* ch = DataProvider<T>::FindChannel(key);
    return ch ? ch->subscribers.Size() : 0;
  }
};

template <>
class EventProvider<void> {
 public:
  using Fn = Callback<>;
  static detail::EventChannel& ChannelFor(KeyView key) { return Bank::Current().Events().Obtain(key); }
  static detail::EventChannel* FindChannel(KeyView key) {
    Bank* bank = Bank::FindCurrent();
    return bank ? bank->Events().Find(key) : nullptr;
  }
  static bool RegisterEvent(KeyView key, const Fn& cb) { return ChannelFor(key).subscribers.Add(cb); }
  static bool UnregisterEvent(KeyView key, const Fn& cb) {
    auto* ch = FindChannel(key);
    return ch && ch->subscribers.Remove(cb);
  }
  static Subscription Subscribe(KeyView key, const Fn& cb) {
    return Data::Subscribe(ChannelFor(key).subscribers, cb, Bank::Current().Serial());
  }
  static void Invoke(KeyView key) {
    if (auto* ch = FindChannel(key)) ch->subscribers.Dispatch();
  }
  static size_t Count(KeyView key) {
    auto* ch = FindChannel(key);
    return ch ? ch->subscribers.Size() : 0;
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
