/*
 * Runs coroutines cooperatively, each in a slot named by index and generation. Start() runs a
 * routine at once up to its first suspension; awaiting something records a wait in its slot, and
 * each Pass() resumes, in start order, those whose wait is met. Routines end through Finish(),
 * which frees the slot and may resume a waiter directly. SetClock() should precede a frame's
 * passes, because waits compare against its values. Resuming can start other routines and move the
 * slot table, so no Slot reference may be kept across a resume.
 */
#include "engine/routines/routine.h"

#include <vector>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Coroutine frames come from size-class free lists, so starting routines in
// steady state reuses memory instead of going to the heap.
struct FramePool {
  static constexpr std::size_t kClasses = 8;  // 64 B .. 8 KiB
  std::vector<void*> free[kClasses];

  // Finds the smallest class that fits: 100 bytes gives class 1 (128 bytes), 8192 gives class 7,
  // and 8193 gives -1, which goes straight to the heap.
  static int ClassOf(std::size_t size) {
    std::size_t cap = 64;
    for (int c = 0; c < int(kClasses); ++c, cap <<= 1)
      if (size <= cap) return c;
    return -1;
  }
  static std::size_t CapOf(int c) { return std::size_t(64) << c; }

  // A new block gets its class's full capacity, not the requested size, so that it can later serve
  // any size of that class. The lists have no lock, so frames must be created and destroyed by one
  // thread at a time.
  void* Take(std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (!free[c].empty()) {
      void* p = free[c].back();
      free[c].pop_back();
      return p;
    }
    return ::operator new(CapOf(c));
  }
  // The size must be the one passed to Take(), as it alone picks the list. Pooled blocks are kept
  // until the pool itself is destroyed.
  void Give(void* p, std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) return ::operator delete(p);
    free[c].push_back(p);
  }
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

constexpr uint32_t kNone = 0xffffffffu;

}  // namespace

void* detail::RoutinePromiseBase::operator new(std::size_t size) { return Pool().Take(size); }
void detail::RoutinePromiseBase::operator delete(void* p, std::size_t size) { Pool().Give(p, size); }

// Returning normally sends the coroutine to its final suspend point, so a routine that throws
// counts as completed and its waiter carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) { log::Error("routine stopped by an exception: {}", e.what()); } catch (...) {
    log::Error("routine stopped by an unknown exception");
  }
}

struct RoutineRunner::Slot {
  coro::coroutine_handle<Routine::promise_type> h;
  ObjectId owner;
  // Raised whenever the slot's routine ends, so handles, order entries and wait links made for an
  // earlier occupant stop matching.
  uint32_t generation = 1;
  detail::WaitKind kind = detail::WaitKind::None;
  bool live = false;
  // Set while the frame is on the call stack, which includes the first run of a child it awaits.
  bool running = false;
  bool stopRequested = false;
  bool hasOwner = false;
  uint64_t waitFrame = 0;
  double until = 0;
  bool (*test)(void*) = nullptr;
  void* context = nullptr;
  uint32_t awaited = kNone;  // slot this routine waits for
  uint32_t awaitedGeneration = 0;
  // True when the awaited routine was started by this very wait and so must end with this one;
  // false for a wait on a handle.
  bool awaitedIsChild = false;
  uint32_t waiter = kNone;  // slot resumed as soon as this one completes
  uint32_t waiterGeneration = 0;
  uint32_t nextFree = kNone;
};

struct RoutineRunner::Impl {
  std::vector<Slot> slots;
  struct Entry {
    uint32_t index;
    uint32_t generation;
  };
  std::vector<Entry> order;  // started routines in start order; ended ones are dropped lazily
  uint32_t freeHead = kNone;
  // Number of walks over the order in progress; Compact() must wait for 0, since erasing would
  // shift entries under a walk's index.
  int passDepth = 0;
};

RoutineRunner::RoutineRunner() : impl_(new Impl) {
  impl_->slots.reserve(256);
  impl_->order.reserve(256);
}

RoutineRunner::~RoutineRunner() {
  StopEverything();
  delete impl_;
}

void RoutineRunner::SetClock(double gameTime, double realTime, uint64_t frame) {
  gameTime_ = gameTime;
  realTime_ = realTime;
  frame_ = frame;
}

// Takes over the coroutine handle without running it. Adding a slot can reallocate the table, so
// callers must fetch Slot references afterwards.
uint32_t RoutineRunner::Adopt(coro::coroutine_handle<Routine::promise_type> h, ObjectId owner, uint32_t) {
  uint32_t index;
  if (impl_->freeHead != kNone) {
    index = impl_->freeHead;
    impl_->freeHead = impl_->slots[index].nextFree;
  } else {
    index = static_cast<uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }
  Slot& s = impl_->slots[index];
  // The generation survives the reset; starting again from 1 would make old handles valid for the
  // new routine.
  uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.h = h;
  s.owner = owner;
  s.hasOwner = static_cast<bool>(owner);
  s.live = true;
  h.promise().runner = this;
  h.promise().slot = index;
  impl_->order.push_back({index, generation});
  ++activeCount_;
  return index;
}

RoutineHandle RoutineRunner::Start(Routine routine, ObjectId owner) {
  if (!routine.Valid()) return {};
  uint32_t index = Adopt(routine.Release(), owner, kNone);
  // Read before resuming: a routine that ends at once raises the slot's generation, and the
  // returned handle must then show as not running.
  uint32_t generation = impl_->slots[index].generation;
  ResumeSlot(index);
  return RoutineHandle(this, index, generation);
}

void RoutineRunner::ResumeSlot(uint32_t index) {
  {
    Slot& s = impl_->slots[index];
    s.running = true;
    // Clears the wait just met; the routine sets a new one if it suspends again.
    s.kind = detail::WaitKind::None;
    s.test = nullptr;
  }
  auto h = impl_->slots[index].h;
  h.resume();
  // The slot table may have grown while the routine ran.
  Slot& s = impl_->slots[index];
  s.running = false;
  // A stop requested during the run outranks completion. The waiter is then not resumed from here
  // but by a later pass, which sees that the routine is gone.
  if (h.done() || s.stopRequested) Finish(index, h.done() && !s.stopRequested);
}

// Stopping the child and destroying the frame can run code that calls back into the runner. The
// slot is therefore marked dead first, making a repeated call return early, and everything needed
// later is copied out.
void RoutineRunner::Finish(uint32_t index, bool completed) {
  Slot& s = impl_->slots[index];
  if (!s.live) return;
  s.live = false;
  // A routine that ends stops the child it was awaiting.
  uint32_t child = s.awaitedIsChild ? s.awaited : kNone;
  uint32_t childGeneration = s.awaitedGeneration;
  uint32_t waiter = s.waiter;
  uint32_t waiterGeneration = s.waiterGeneration;
  auto h = s.h;
  s.h = {};
  // Keeps the old generation, the one the waiter recorded, while the slot moves on to the next.
  uint32_t generation = s.generation++;
  --activeCount_;

  if (child != kNone && impl_->slots[child].live && impl_->slots[child].generation == childGeneration) StopSlot(child);
  if (h) h.destroy();
  // The slot joins the free list only after the frame is destroyed, so a routine started by a
  // destructor in that frame cannot take it too early.
  impl_->slots[index].nextFree = impl_->freeHead;
  impl_->freeHead = index;
  // The slack keeps compaction rare: with 10 active routines it happens here once the order
  // exceeds 84 entries.
  if (impl_->passDepth == 0 && impl_->order.size() > 2 * activeCount_ + 64) Compact();

  if (completed && waiter != kNone) {
    Slot& w = impl_->slots[waiter];
    // Confirms that the waiter is still suspended on this very routine. A parent whose child ends
    // during its first run is still running, and continues through await_suspend returning false
    // instead.
    if (w.live && w.generation == waiterGeneration && !w.running && w.kind == detail::WaitKind::Routine &&
        w.awaited == index && w.awaitedGeneration == generation && !w.stopRequested)
      ResumeSlot(waiter);
  }
}

void RoutineRunner::StopSlot(uint32_t index) {
  Slot& s = impl_->slots[index];
  if (!s.live) return;
  if (s.running) {
    // Its frame is on the call stack: end it as soon as it suspends.
    s.stopRequested = true;
    return;
  }
  Finish(index, false);
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (handle.runner_ != this || !IsRunning(handle)) return;
  StopSlot(handle.index_);
}

void RoutineRunner::StopAll(ObjectId owner) {
  if (!owner) return;
  ++impl_->passDepth;  // keeps the order stable while we walk it
  // The size is read again each time round, so routines of this owner that start while others are
  // being stopped are caught as well.
  for (size_t i = 0; i < impl_->order.size(); ++i) {
    auto [index, generation] = impl_->order[i];
    const Slot& s = impl_->slots[index];
    if (s.live && s.generation == generation && s.hasOwner && s.owner == owner) StopSlot(index);
  }
  if (--impl_->passDepth == 0) Compact();
}

void RoutineRunner::StopEverything() {
  ++impl_->passDepth;
  for (size_t i = 0; i < impl_->order.size(); ++i) {
    auto [index, generation] = impl_->order[i];
    const Slot& s = impl_->slots[index];
    if (s.live && s.generation == generation) StopSlot(index);
  }
  if (--impl_->passDepth == 0) Compact();
}

// A routine asked to stop counts as ended, even while its frame is still finishing its current
// run.
bool RoutineRunner::IsRunning(const RoutineHandle& h) const {
  if (h.runner_ != this || h.index_ >= impl_->slots.size()) return false;
  const Slot& s = impl_->slots[h.index_];
  return s.live && s.generation == h.generation_ && !s.stopRequested;
}

size_t RoutineRunner::CountOwnedBy(ObjectId owner) const {
  size_t n = 0;
  for (auto [index, generation] : impl_->order) {
    const Slot& s = impl_->slots[index];
    // A reused slot can appear in the order twice; the generation test counts just its current
    // occupant.
    if (s.live && s.generation == generation && s.owner == owner) ++n;
  }
  return n;
}

bool RoutineRunner::Ready(const Slot& s, bool endOfFrame) const {
  using detail::WaitKind;
  // The two passes serve separate waits: this kind matches only here and falls to the default
  // below. It has no frame test, so a wait set in the normal pass is met at the end of that same
  // frame.
  if (endOfFrame) return s.kind == WaitKind::EndOfFrame;
  // No wait is met in the frame that set it, except conditions and routines,
  // which were already tested when they were awaited.
  switch (s.kind) {
    case WaitKind::NextFrame: return frame_ > s.waitFrame;
    // A deadline already passed still costs a frame: a wait set in frame 10 is met in frame 11 at
    // the earliest.
    case WaitKind::GameTime: return frame_ > s.waitFrame && gameTime_ >= s.until;
    case WaitKind::RealTime: return frame_ > s.waitFrame && realTime_ >= s.until;
    case WaitKind::Condition: return frame_ > s.waitFrame && s.test(s.context);
    // Serves waiters that Finish() did not resume, such as those of a stopped routine or a second
    // waiter on the same one. A changed generation means the awaited routine ended and its slot
    // was reused.
    case WaitKind::Routine: {
      const Slot& a = impl_->slots[s.awaited];
      return !(a.live && a.generation == s.awaitedGeneration && !a.stopRequested);
    }
    default: return false;
  }
}

void RoutineRunner::Pass(bool endOfFrame) {
  ++impl_->passDepth;
  // Routines started during the pass wait for the next one.
  size_t count = impl_->order.size();
  for (size_t i = 0; i < count; ++i) {
    auto [index, generation] = impl_->order[i];
    Slot& s = impl_->slots[index];
    // Entries of ended routines can linger during a walk, and a running routine must not be
    // resumed from within itself.
    if (!s.live || s.generation != generation || s.running || s.stopRequested) continue;
    if (s.hasOwner && !Object::Find(s.owner)) {
      // Its owner is gone: it never resumes.
      StopSlot(index);
      continue;
    }
    if (Ready(s, endOfFrame)) ResumeSlot(index);
  }
  --impl_->passDepth;
  // Each live routine has one entry, so a longer order must hold ended ones.
  if (impl_->passDepth == 0 && impl_->order.size() > activeCount_) Compact();
}

void RoutineRunner::ResumeFrame() { Pass(false); }
void RoutineRunner::ResumeEndOfFrame() { Pass(true); }

void RoutineRunner::Compact() {
  // Removal keeps the remaining entries in start order, which is the order passes resume in.
  std::erase_if(impl_->order, [this](const Impl::Entry& e) {
    const Slot& s = impl_->slots[e.index];
    return !s.live || s.generation != e.generation;
  });
}

// --- waits -------------------------------------------------------------------

void detail::SetWait(RoutinePromiseBase& p, WaitKind kind, double until) {
  RoutineRunner::Slot& s = p.runner->impl_->slots[p.slot];
  s.kind = kind;
  s.until = until;
  // Ready() needs a later frame than this, which stops a routine from being resumed twice in one
  // frame by such a wait.
  s.waitFrame = p.runner->frame_;
}

// The test runs from Ready() in later frames, so the context must stay valid until the wait ends.
void detail::SetConditionWait(RoutinePromiseBase& p, bool (*test)(void*), void* context) {
  RoutineRunner::Slot& s = p.runner->impl_->slots[p.slot];
  s.kind = WaitKind::Condition;
  s.test = test;
  s.context = context;
  s.waitFrame = p.runner->frame_;
}

bool detail::AwaitRoutineHandle(RoutinePromiseBase& p, const RoutineHandle& h) {
  RoutineRunner* r = p.runner;
  // Nothing is recorded for a routine that has already ended, and false tells the caller so.
  if (!r->IsRunning(h)) return false;
  RS_ASSERT(h.runner_ == r, "a routine can only wait for routines of its own runner");
  RS_ASSERT(h.index_ != p.slot, "a routine cannot wait for itself");
  RoutineRunner::Slot& awaited = r->impl_->slots[h.index_];
  // A slot holds one direct waiter. The first live one keeps the place; others are picked up by
  // Pass() through Ready().
  if (awaited.waiter == kNone || !r->impl_->slots[awaited.waiter].live) {
    awaited.waiter = p.slot;
    awaited.waiterGeneration = r->impl_->slots[p.slot].generation;
  }
  RoutineRunner::Slot& s = r->impl_->slots[p.slot];
  s.kind = WaitKind::Routine;
  s.awaited = h.index_;
  s.awaitedGeneration = h.generation_;
  // Ending this routine leaves the awaited one running, as it was started independently.
  s.awaitedIsChild = false;
  s.waitFrame = r->frame_;
  return true;
}

// Starts the child under the parent's owner and runs it immediately. Returning false resumes the
// parent on the spot, so a child that never waits costs its parent no frame.
bool detail::ChildAwaiter::await_suspend(coro::coroutine_handle<>) {
  RoutineRunner* r = p->runner;
  uint32_t parent = p->slot;
  ObjectId owner = r->impl_->slots[parent].owner;
  uint32_t index = r->Adopt(child.Release(), owner, parent);
  {
    RoutineRunner::Slot& c = r->impl_->slots[index];
    c.waiter = parent;
    c.waiterGeneration = r->impl_->slots[parent].generation;
    RoutineRunner::Slot& s = r->impl_->slots[parent];
    s.kind = WaitKind::Routine;
    s.awaited = index;
    s.awaitedGeneration = c.generation;
    s.awaitedIsChild = true;
    s.waitFrame = r->frame_;
  }
  r->ResumeSlot(index);
  RoutineRunner::Slot& s = r->impl_->slots[parent];
  if (s.stopRequested) return true;  // stopped meanwhile: stay suspended until the runner ends it
  RoutineRunner::Slot& c = r->impl_->slots[index];
  // The generation is compared too, because the child may have ended and its slot been taken by
  // another routine during the run.
  bool childRunning = c.live && c.generation == s.awaitedGeneration;
  if (!childRunning) {
    s.kind = WaitKind::None;
    s.awaitedIsChild = false;
    return false;
  }
  return true;
}

double detail::NowGame(const RoutinePromiseBase& p) { return p.runner->gameTime_; }
double detail::NowReal(const RoutinePromiseBase& p) { return p.runner->realTime_; }

// A default handle has no runner and reads as not running. A handle does not keep its runner
// alive, so it must not be used after the runner is destroyed.
bool RoutineHandle::IsRunning() const { return runner_ && runner_->IsRunning(*this); }
void RoutineHandle::Stop() const {
  if (runner_) runner_->Stop(*this);
}

}  // namespace engine
