#pragma once
// Counts heap allocations made by this process, so a benchmark can report
// allocations per frame.
#include <cstddef>
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
// While watched, every allocation also calls OnWatchedAllocation: break on it in gdb
// to see who allocates inside a frame that should not.
void WatchAllocations(bool on);
void OnWatchedAllocation(std::size_t size);
}  // namespace bench
