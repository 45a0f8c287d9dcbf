#pragma once
// Inspector-bound events: persistent calls read from the data (target object,
// method name, and the event's own argument or a constant), plus listeners
// added in code. Persistent calls run first, in data order, then listeners.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/connection.h"
#include "engine/reflect/type.h"
#include "engine/reflect/value.h"

namespace engine {

struct PersistentCall {
  enum class Mode : uint8_t { NoArgument, EventArgument, Constant };
  Handle<Object> target;
  std::string method;
  Mode mode = Mode::EventArgument;
  reflect::Value constant;  // for Mode::Constant
  // Filled by Resolve: the method and the offset from the target's Object* to its declaring part.
  const reflect::MethodInfo* resolved = nullptr;
  std::ptrdiff_t offset = 0;
};

class EventBase : public ConnectionSource {
 public:
  using ListenerId = uint32_t;

  std::vector<PersistentCall>& PersistentCalls() { return calls_; }
  const std::vector<PersistentCall>& PersistentCalls() const { return calls_; }
  // Calls whose target still exists and whose method resolved.
  size_t PersistentCallCount() const;
  // Finds each call's method on its target for an event of argument kind `eventArg`.
  bool Resolve(reflect::ArgKind eventArg, std::string* error = nullptr);
  // Resolves one call (the data loader reports each call's error at its own place).
  // A call without a live target is left unresolved and is not an error.
  static bool ResolveCall(PersistentCall& call, reflect::ArgKind eventArg, std::string* error = nullptr);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  size_t ListenerCount() const;

 protected:
  void InvokePersistent(const reflect::Value& eventArg);
  // The dispatch of Event<T>: the event's own argument goes to the method without
  // boxing when T is its kind's canonical type (see MethodInfo::invokeRaw).
  template <class T>
  void InvokePersistentTyped(const T* value) {
    // Calls added while dispatching wait for the next raise; removed ones are not reached.
    size_t n = calls_.size();
    for (size_t i = 0; i < n && i < calls_.size(); ++i) {
      const PersistentCall& c = calls_.data()[i];
      const reflect::MethodInfo* m = c.resolved;
      if (!m) continue;
      Object* target = c.target.Get();
      if (!target) continue;
      void* self = reinterpret_cast<char*>(target) + c.offset;
      if constexpr (!std::is_void_v<T>) {
        if constexpr (reflect::detail::IsCanonicalArg<T>()) {
          // The common case first: the event's own argument, passed as it is.
          if (c.mode == PersistentCall::Mode::EventArgument && m->invokeRaw) {
            m->invokeRaw(self, value);
            continue;
          }
        }
      }
      if (c.mode == PersistentCall::Mode::Constant) {
        m->invoke(self, c.constant);
      } else if (c.mode == PersistentCall::Mode::NoArgument || !value) {
        if (m->invokeRaw) m->invokeRaw(self, nullptr);
        else m->invoke(self, reflect::Value{});
      } else if constexpr (!std::is_void_v<T>) {
        m->invoke(self, reflect::detail::ToValue(*value));
      }
    }
  }
  std::vector<PersistentCall> calls_;
  struct Slot {
    ListenerId id;
    bool live;
  };
  std::vector<Slot> slots_;
  ListenerId nextId_ = 1;
  int dispatching_ = 0;
  bool holes_ = false;
  void Compact();
};

// A connection to an event's listener takes it out by its id.
inline constexpr Connection::Ops kListenerOps{
    [](Connection& c) { c.Source<EventBase>()->RemoveListener(c.Payload<EventBase::ListenerId>()); }};

// The listeners added in code, dispatched on a snapshot: listeners added during a
// raise wait for the next one, removed ones are skipped.
template <class Fn>
class ListenerList : public EventBase {
 public:
  ListenerId AddListener(Fn fn) {
    fns_.push_back(std::move(fn));
    slots_.push_back({nextId_, true});
    return nextId_++;
  }
  // The listener for as long as the returned connection lasts (or this event does).
  [[nodiscard]] Connection Connect(Fn fn) {
    return Connection(kListenerOps, nullptr, AddListener(std::move(fn)), this);
  }
  // Room for n listeners, for a list that is subscribed to in the middle of play.
  void Reserve(size_t n) {
    fns_.reserve(n);
    slots_.reserve(n);
  }

 protected:
  template <class... A>
  void Dispatch(const A&... args) {
    if (slots_.empty()) return;
    ++dispatching_;
    struct Guard {
      ListenerList* e;
      ~Guard() {
        if (--e->dispatching_ == 0 && e->holes_) e->CompactFns();
      }
    } guard{this};
    size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i)
      if (slots_[i].live) fns_[i](args...);
  }

 private:
  void CompactFns() {
    size_t w = 0;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live) {
        slots_[w] = slots_[i];
        fns_[w] = std::move(fns_[i]);
        ++w;
      }
    slots_.resize(w);
    fns_.resize(w);
    holes_ = false;
  }
  std::vector<Fn> fns_;
};

template <class... A>
class Event;

template <>
class Event<> : public ListenerList<std::function<void()>> {
 public:
  static constexpr reflect::ArgKind kArg = reflect::ArgKind::None;

  void Invoke() {
    if (!calls_.empty()) InvokePersistentTyped<void>(nullptr);
    Dispatch();
  }
};

template <class T>
class Event<T> : public ListenerList<std::function<void(const T&)>> {
 public:
  static constexpr reflect::ArgKind kArg = reflect::detail::ArgKindOf<T>();

  void Invoke(const T& value) {
    if (!this->calls_.empty()) this->template InvokePersistentTyped<T>(&value);
    this->Dispatch(value);
  }
};

namespace reflect::detail {
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
}  // namespace reflect::detail

}  // namespace engine
