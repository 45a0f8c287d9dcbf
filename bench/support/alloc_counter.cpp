/*
 * Replaces the global operator new and delete with malloc and free plus a counter. The new forms
 * pass through Count, which also calls the watch hook while watching is on; the delete forms just
 * free. Direct calls to malloc are not counted.
 */
#include "bench/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_watch{false};

void Count(std::size_t size) {
  // Relaxed order is enough: the total stays exact across threads, and no other data depends on
  // it.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_watch.load(std::memory_order_relaxed)) bench::OnWatchedAllocation(size);
}
}  // namespace

namespace bench {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void WatchAllocations(bool on) { g_watch.store(on, std::memory_order_relaxed); }
// Keeping it out of line, with the size used by an empty asm, leaves a real call to break on.
__attribute__((noinline)) void OnWatchedAllocation(std::size_t size) { asm volatile("" ::"r"(size)); }
}  // namespace bench

void* operator new(std::size_t size) {
  Count(size);
  // malloc(0) may return null, which would look like a failure, while new must return a pointer.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Over-aligned types (Bullet's bodies and motion states) come through these; without
// them such allocations would go uncounted.
void* operator new(std::size_t size, std::align_val_t align) {
  Count(size);
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc asks: 40 bytes at 16
  // become 48.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
