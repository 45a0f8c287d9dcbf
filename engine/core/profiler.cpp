/*
 * Turns the ticks that scopes gather during a frame into totals, a ring of recent frames and a
 * printable tree. Scopes add to the arrays of the shared State; EndFrame folds those into the
 * Registry and clears them, and Breakdown reads only the Registry. Figures stay in ticks until
 * Breakdown divides by the measured tick rate.
 */
#include "engine/core/profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine::profile {
namespace {

constexpr int kWindow = 128;  // recent frames kept for the overlay

using Clock = std::chrono::steady_clock;

struct Registry {
  std::mutex lock;  // registration only; timing never locks
  int count = 0;
  const char* names[kMaxScopes] = {};
  int parent[kMaxScopes] = {};
  // Totals over the run.
  double sum[kMaxScopes] = {};
  Ticks max[kMaxScopes] = {};
  uint64_t calls[kMaxScopes] = {};
  uint64_t frames = 0;
  // The last frames, a ring per scope.
  Ticks recent[kWindow][kMaxScopes] = {};
  uint32_t recentCalls[kWindow][kMaxScopes] = {};
  int recentHead = 0;
  // Tick rate, from the clock at the first and the latest read.
  Ticks tick0 = 0;
  Clock::time_point time0;
};

Registry& Reg() {
  // Allocated once and not deleted, so a scope that closes during static destruction still finds
  // it. A parent of -1 marks a root.
  static Registry* r = [] {
    auto* reg = new Registry;
    for (int& p : reg->parent) p = -1;
    reg->tick0 = Now();
    reg->time0 = Clock::now();
    return reg;
  }();
  return *r;
}

// Ticks elapsed since the registry was made, over the microseconds the steady clock saw: 3,000,000
// ticks in 1,000 us give 3,000. Called within the first millisecond, it spins for about 2 ms to
// get a usable span.
double TicksPerMicrosecond() {
#if defined(__x86_64__) || defined(__i386__)
  Registry& r = Reg();
  Ticks t = Now();
  auto c = Clock::now();
  double us = std::chrono::duration<double, std::micro>(c - r.time0).count();
  if (us < 1000) {  // too soon to tell: take a short measured look
    const Ticks a = Now();
    const auto ca = Clock::now();
    while (std::chrono::duration<double, std::micro>(Clock::now() - ca).count() < 2000) {}
    return double(Now() - a) / std::chrono::duration<double, std::micro>(Clock::now() - ca).count();
  }
  return double(t - r.tick0) / us;
#else
  return 1000.0;  // the fallback counts nanoseconds
#endif
}

}  // namespace

Ticks NowFallback() {
  return Ticks(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

int ScopeId(const char* name) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> g(r.lock);
  // Names are compared by text, so two places that use the same name share one id and their times
  // add up.
  for (int i = 0; i < r.count; ++i)
    if (std::strcmp(r.names[i], name) == 0) return i;
  if (r.count == kMaxScopes) return kMaxScopes - 1;  // the last slot takes the overflow
  r.names[r.count] = name;
  return r.count++;
}

void NoteParent(int id, int parent) {
  Registry& r = Reg();
  // The first parent noted stays. A scope opened directly inside itself is not made its own
  // parent, since it would then be no root and drop out of the tree.
  if (r.parent[id] < 0 && parent != id) r.parent[id] = parent;
}

void EndFrame() {
  State& s = Current();
  if (s.depth > 0) return;
  // Read before active is recomputed for the next frame, as it tells whether the frame now ending
  // was timed. With a period of 8, frames 0, 8 and 16 are.
  const bool timed = s.active;
  ++s.frameNumber;
  s.active = s.on && s.frameNumber % uint64_t(s.period) == 0;
  if (!timed) return;
  Registry& r = Reg();
  const int n = r.count;
  Ticks* ring = r.recent[r.recentHead];
  uint32_t* ringCalls = r.recentCalls[r.recentHead];
  for (int i = 0; i < n; ++i) {
    const Ticks t = s.frame[i];
    r.sum[i] += double(t);
    if (t > r.max[i]) r.max[i] = t;
    r.calls[i] += s.calls[i];
    ring[i] = t;
    ringCalls[i] = s.calls[i];
    s.frame[i] = 0;
    // A zero count also makes the scope's first End in the next timed frame call NoteParent again.
    s.calls[i] = 0;
  }
  r.recentHead = (r.recentHead + 1) % kWindow;
  ++r.frames;
}

void SetEnabled(bool on) {
  State& s = Current();
  s.on = on;
  // Takes effect at once, even inside an open scope: End goes by the start value its scope holds,
  // so depth stays balanced.
  s.active = on && s.frameNumber % uint64_t(s.period) == 0;
}
bool Enabled() { return Current().on; }

void SetSamplePeriod(int frames) {
  State& s = Current();
  s.period = frames < 1 ? 1 : frames;
  s.active = s.on && s.frameNumber % uint64_t(s.period) == 0;
}

void Reset() {
  Registry& r = Reg();
  State& s = Current();
  std::fill(std::begin(r.sum), std::end(r.sum), 0.0);
  std::fill(std::begin(r.max), std::end(r.max), Ticks(0));
  std::fill(std::begin(r.calls), std::end(r.calls), uint64_t(0));
  std::memset(r.recent, 0, sizeof r.recent);
  std::memset(r.recentCalls, 0, sizeof r.recentCalls);
  std::fill(std::begin(s.frame), std::end(s.frame), Ticks(0));
  std::fill(std::begin(s.calls), std::end(s.calls), 0u);
  // recentHead can stay where it is, because Breakdown looks back over no more slots than frames
  // counts.
  r.frames = 0;
}

uint64_t FramesCounted() { return Reg().frames; }

std::vector<Row> Breakdown(int recentFrames) {
  Registry& r = Reg();
  const double perUs = TicksPerMicrosecond();
  const int n = r.count;
  std::vector<double> mean(size_t(n), 0), mx(size_t(n), 0), calls(size_t(n), 0);
  if (recentFrames > 0) {
    // Limited by the request, the ring and the frames timed so far: asking for 200 after 50 frames
    // gives 50.
    const int k = int(std::min<uint64_t>(uint64_t(std::min(recentFrames, kWindow)), r.frames));
    for (int f = 0; f < k; ++f) {
      // recentHead is the next slot to write, so the newest frame is one behind it. Adding kWindow
      // keeps the index from going negative: head 0 and f 0 give 127.
      const int slot = (r.recentHead - 1 - f + kWindow) % kWindow;
      for (int i = 0; i < n; ++i) {
        const double us = double(r.recent[slot][i]) / perUs;
        mean[size_t(i)] += us;
        mx[size_t(i)] = std::max(mx[size_t(i)], us);
        calls[size_t(i)] += r.recentCalls[slot][i];
      }
    }
    for (int i = 0; i < n; ++i) {
      mean[size_t(i)] /= std::max(1, k);
      calls[size_t(i)] /= std::max(1, k);
    }
  } else {
    const double frames = double(std::max<uint64_t>(1, r.frames));
    for (int i = 0; i < n; ++i) {
      mean[size_t(i)] = r.sum[i] / perUs / frames;
      mx[size_t(i)] = double(r.max[i]) / perUs;
      calls[size_t(i)] = double(r.calls[i]) / frames;
    }
  }
  std::vector<Row> rows;
  // Depth first from the roots, children in the order they were registered.
  auto visit = [&](auto&& self, int id, int depth) -> void {
    // A scope with no calls in the chosen frames is left out together with everything below it.
    if (calls[size_t(id)] <= 0 && depth > 0) return;
    rows.push_back({r.names[id], depth, mean[size_t(id)], mx[size_t(id)], calls[size_t(id)]});
    for (int c = 0; c < n; ++c)
      if (r.parent[c] == id) self(self, c, depth + 1);
  };
  for (int i = 0; i < n; ++i)
    if (r.parent[i] < 0 && calls[size_t(i)] > 0) visit(visit, i, 0);
  return rows;
}

std::string FormatBreakdown(const std::vector<Row>& rows, uint64_t frames) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "profile of %llu timed frames   mean us    max us  share  calls\n",
                static_cast<unsigned long long>(frames));
  out += line;
  // Shares are of the first row, not of each row's parent: under a 16,000 us root, a 4,000 us
  // scope shows 25.0% at any depth.
  const double whole = rows.empty() ? 0 : rows.front().meanUs;
  for (const Row& r : rows) {
    std::string name(size_t(r.depth) * 2, ' ');
    name += r.name;
    // Cut to the width of the name column, indent included, so that the figures stay aligned.
    if (name.size() > 28) name.resize(28);
    std::snprintf(line, sizeof line, "  %-28s %9.2f %9.1f %5.1f%% %6.1f\n", name.c_str(), r.meanUs, r.maxUs,
                  whole > 0 ? 100.0 * r.meanUs / whole : 0.0, r.callsPerFrame);
    out += line;
  }
  return out;
}

}  // namespace engine::profile
