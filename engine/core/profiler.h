#pragma once
// The frame profiler: named scopes timed with the processor's tick counter and
// summed per frame. It stays on in every build. A timed scope costs two counter
// reads and two adds (about 20 ns here), so by default one frame in eight is
// timed and the others pay a load and a branch per scope; SetSamplePeriod(1)
// times every frame (--profile does). A scope's name is looked up once, where
// it is declared.
//
//   RS_PROFILE_SCOPE("physics");          // to the end of the enclosing block
//
// Scopes nest; each remembers the scope that was open when it was first seen, so
// the breakdown prints as a tree. Engine::Step ends the frame. The profiler is
// process-wide (as the log is): two engines stepped in one process share it.

#include <cstdint>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace engine::profile {

using Ticks = uint64_t;

// The steady clock in nanoseconds, where there is no cycle counter to read.
Ticks NowFallback();

inline Ticks Now() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return NowFallback();
#endif
}

inline constexpr int kMaxScopes = 96;
inline constexpr int kMaxDepth = 16;

// The id of the scope with this name, registered on first use (names are kept, not copied:
// pass string literals or names that outlive the process's profiling).
int ScopeId(const char* name);

struct State {
  bool active = true;  // this frame is timed
  bool on = true;
  int period = 8;
  uint64_t frameNumber = 0;
  int depth = 0;
  int stack[kMaxDepth] = {};
  Ticks frame[kMaxScopes] = {};
  uint32_t calls[kMaxScopes] = {};
};
inline State g_state;
inline State& Current() { return g_state; }

inline void Begin(int id, Ticks& start) {
  State& s = Current();
  if (!s.active) {
    start = 0;
    return;
  }
  if (s.depth < kMaxDepth) s.stack[s.depth] = id;
  ++s.depth;
  start = Now();
}
void NoteParent(int id, int parent);
inline void End(int id, Ticks start) {
  if (!start) return;
  const Ticks t = Now() - start;
  State& s = Current();
  --s.depth;
  s.frame[id] += t;
  if (s.calls[id]++ == 0 && s.depth > 0) NoteParent(id, s.stack[s.depth - 1]);
}

class Scope {
 public:
  explicit Scope(int id) : id_(id) { Begin(id_, start_); }
  ~Scope() { End(id_, start_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  int id_;
  Ticks start_;
};

// Closes the frame: its sums join the run's totals and the recent-frames window.
// Does nothing while a scope is open, so the outermost loop closes the frame.
void EndFrame();
void SetEnabled(bool on);
bool Enabled();
// Times one frame in `frames` (1: every frame); the breakdown is over the timed frames.
void SetSamplePeriod(int frames);
// Forgets every figure (scope names and ids stay).
void Reset();

struct Row {
  const char* name = "";
  int depth = 0;      // in the tree of scopes
  double meanUs = 0;  // per frame, over the frames counted
  double maxUs = 0;   // the largest single frame
  double callsPerFrame = 0;
};
// The breakdown as a tree (parents before children, in the order scopes were first seen):
// over the whole run, or over the last `recentFrames` frames when that is above zero.
std::vector<Row> Breakdown(int recentFrames = 0);
uint64_t FramesCounted();
// Text for a terminal or the overlay: one line per scope, the mean in microseconds,
// the max, the share of the first root scope ("frame"), calls per frame.
std::string FormatBreakdown(const std::vector<Row>& rows, uint64_t frames);

}  // namespace engine::profile

#define RS_PROFILE_CONCAT2(a, b) a##b
#define RS_PROFILE_CONCAT(a, b) RS_PROFILE_CONCAT2(a, b)
#define RS_PROFILE_SCOPE(name)                                                                  \
  static const int RS_PROFILE_CONCAT(rsProfileId, __LINE__) = ::engine::profile::ScopeId(name); \
  ::engine::profile::Scope RS_PROFILE_CONCAT(rsProfileScope, __LINE__)(RS_PROFILE_CONCAT(rsProfileId, __LINE__))
