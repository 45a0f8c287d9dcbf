#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   Routine Blink(Node* n) {
//     for (;;) { co_await WaitForSeconds{0.5f}; n->SetActive(!n->ActiveSelf()); }
//   }
//   component.StartRoutine(Blink(node));
//
// A routine runs at once up to its first wait, then resumes from the runner.
// It may wait for: NextFrame, EndOfFrame, WaitForSeconds (game time),
// WaitForSecondsRealtime, WaitUntil / WaitWhile (tested once per frame),
// another Routine (started as its child and stopped with it), a RoutineHandle,
// or any object with `bool IsDone() const` (tweens, scene operations).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/routines/coro.h"

namespace engine {

class RoutineRunner;
class RoutineHandle;
namespace detail {
struct RoutinePromiseBase;
bool AwaitRoutineHandle(RoutinePromiseBase& p, const RoutineHandle& h);
}  // namespace detail

// Weak handle to a started routine; reads as not running once it ends or is stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  bool IsDone() const { return !IsRunning(); }
  void Stop() const;
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class RoutineRunner;
  friend bool detail::AwaitRoutineHandle(detail::RoutinePromiseBase&, const RoutineHandle&);
  RoutineHandle(RoutineRunner* runner, uint32_t index, uint32_t generation)
      : runner_(runner), index_(index), generation_(generation) {}
  RoutineRunner* runner_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};

// Waits until `fn()` is true; tested when awaited and then once per frame.
template <class F>
struct WaitUntil {
  F fn;
  bool IsDone() { return static_cast<bool>(fn()); }
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

template <class F>
struct WaitWhile {
  F fn;
  bool IsDone() { return !static_cast<bool>(fn()); }
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

template <class T>
concept DoneTestable = requires(T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, GameTime, RealTime, Condition, Routine };

struct RoutinePromiseBase {
  RoutineRunner* runner = nullptr;
  uint32_t slot = 0;

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
};

// Fills in the wait of the suspended routine; defined in routine.cpp.
void SetWait(RoutinePromiseBase& p, WaitKind kind, double until);
void SetConditionWait(RoutinePromiseBase& p, bool (*test)(void*), void* context);
bool AwaitRoutineHandle(RoutinePromiseBase& p, const RoutineHandle& h);
struct ChildAwaiter;

}  // namespace detail

// The coroutine type; owns its frame until it is started on a runner.
class [[nodiscard]] Routine {
 public:
  struct promise_type : detail::RoutinePromiseBase {
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <class A>
    decltype(auto) await_transform(A&& a);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }

 private:
  friend class RoutineRunner;
  friend struct detail::ChildAwaiter;
  explicit Routine(coro::coroutine_handle<promise_type> h) : h_(h) {}
  coro::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  coro::coroutine_handle<promise_type> h_;
};

namespace detail {

struct TimedAwaiter {
  RoutinePromiseBase* p;
  WaitKind kind;
  double until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<>) const { SetWait(*p, kind, until); }
  void await_resume() const noexcept {}
};

template <class T>
struct ConditionAwaiter {
  RoutinePromiseBase* p;
  T object;
  static bool Test(void* self) { return static_cast<bool>(static_cast<ConditionAwaiter*>(self)->object.IsDone()); }
  bool await_ready() { return static_cast<bool>(object.IsDone()); }
  void await_suspend(coro::coroutine_handle<>) { SetConditionWait(*p, &Test, this); }
  void await_resume() const noexcept {}
};

// Waits on an object the routine owns (a named local); nothing is copied.
template <class T>
struct ConditionRefAwaiter {
  RoutinePromiseBase* p;
  T* object;
  static bool Test(void* self) { return static_cast<bool>(static_cast<ConditionRefAwaiter*>(self)->object->IsDone()); }
  bool await_ready() { return static_cast<bool>(object->IsDone()); }
  void await_suspend(coro::coroutine_handle<>) { SetConditionWait(*p, &Test, this); }
  void await_resume() const noexcept {}
};

template <class T>
struct IsConditionWait : std::false_type {};
template <class F>
struct IsConditionWait<WaitUntil<F>> : std::true_type {
  static constexpr bool kTrivialFn = std::is_trivially_destructible_v<F>;
};
template <class F>
struct IsConditionWait<WaitWhile<F>> : std::true_type {
  static constexpr bool kTrivialFn = std::is_trivially_destructible_v<F>;
};

struct HandleAwaiter {
  RoutinePromiseBase* p;
  RoutineHandle handle;
  bool await_ready() const { return !handle.IsRunning(); }
  // False resumes at once: the awaited routine has already finished.
  bool await_suspend(coro::coroutine_handle<>) { return AwaitRoutineHandle(*p, handle); }
  void await_resume() const noexcept {}
};

struct ChildAwaiter {
  RoutinePromiseBase* p;
  Routine child;
  bool await_ready() const noexcept { return !child.Valid(); }
  bool await_suspend(coro::coroutine_handle<>);
  void await_resume() const noexcept {}
};

double NowGame(const RoutinePromiseBase& p);
double NowReal(const RoutinePromiseBase& p);

}  // namespace detail

template <class A>
decltype(auto) Routine::promise_type::await_transform(A&& a) {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, NextFrame>) {
    return detail::TimedAwaiter{this, detail::WaitKind::NextFrame, 0};
  } else if constexpr (std::is_same_v<T, EndOfFrame>) {
    return detail::TimedAwaiter{this, detail::WaitKind::EndOfFrame, 0};
  } else if constexpr (std::is_same_v<T, WaitForSeconds>) {
    return detail::TimedAwaiter{this, detail::WaitKind::GameTime, detail::NowGame(*this) + a.seconds};
  } else if constexpr (std::is_same_v<T, WaitForSecondsRealtime>) {
    return detail::TimedAwaiter{this, detail::WaitKind::RealTime, detail::NowReal(*this) + a.seconds};
  } else if constexpr (std::is_same_v<T, Routine>) {
    static_assert(!std::is_lvalue_reference_v<A>, "co_await a Routine by value: co_await std::move(r) or co_await F()");
    return detail::ChildAwaiter{this, std::move(a)};
  } else if constexpr (std::is_same_v<T, RoutineHandle>) {
    return detail::HandleAwaiter{this, a};
  } else if constexpr (DoneTestable<T> && std::is_lvalue_reference_v<A>) {
    return detail::ConditionRefAwaiter<std::remove_reference_t<A>>{this, &a};
  } else if constexpr (DoneTestable<T>) {
    if constexpr (detail::IsConditionWait<T>::value) {
      // g++ 12 destroys a lambda temporary written inside co_await more than once;
      // harmless for captures by reference or of plain values, fatal for owning ones.
      static_assert(detail::IsConditionWait<T>::kTrivialFn,
                    "this condition owns what it captures: bind the WaitUntil/WaitWhile to a named local, "
                    "then co_await that local");
    }
    return detail::ConditionAwaiter<T>{this, std::forward<A>(a)};
  } else {
    static_assert(DoneTestable<T>, "a routine can only wait for the engine's waits, routines or IsDone() objects");
  }
}

// Owns and steps routines. One runner serves a whole engine; routines carry
// an owner id (a component) or none (the shared runner's own routines).
class RoutineRunner {
 public:
  RoutineRunner();
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Starts `routine` now; it runs to its first wait before this returns.
  RoutineHandle Start(Routine routine, ObjectId owner = {});
  void Stop(RoutineHandle handle);
  // Stops every routine started for `owner`, with the routines they await.
  void StopAll(ObjectId owner);
  void StopEverything();

  // Clock values the waits compare against; the engine sets them each frame.
  void SetClock(double gameTime, double realTime, uint64_t frame);

  // Resumes routines whose frame, time, condition or routine wait is met.
  void ResumeFrame();
  // Resumes routines waiting for the end of the frame.
  void ResumeEndOfFrame();

  bool IsRunning(const RoutineHandle& h) const;
  size_t ActiveCount() const { return activeCount_; }
  size_t CountOwnedBy(ObjectId owner) const;

 private:
  friend void detail::SetWait(detail::RoutinePromiseBase&, detail::WaitKind, double);
  friend void detail::SetConditionWait(detail::RoutinePromiseBase&, bool (*)(void*), void*);
  friend bool detail::AwaitRoutineHandle(detail::RoutinePromiseBase&, const RoutineHandle&);
  friend struct detail::ChildAwaiter;
  friend double detail::NowGame(const detail::RoutinePromiseBase&);
  friend double detail::NowReal(const detail::RoutinePromiseBase&);

  struct Slot;
  uint32_t Adopt(coro::coroutine_handle<Routine::promise_type> h, ObjectId owner, uint32_t parent);
  void ResumeSlot(uint32_t index);
  void Finish(uint32_t index, bool completed);
  void StopSlot(uint32_t index);
  bool Ready(const Slot& s, bool endOfFrame) const;
  void Pass(bool endOfFrame);
  void Compact();

  struct Impl;
  Impl* impl_;
  size_t activeCount_ = 0;
  double gameTime_ = 0, realTime_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
