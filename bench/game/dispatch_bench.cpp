// What a subscription costs when its source fires: an engine event and a bank event,
// each raised to ten listeners held by scoped connections (a listener call is a tenth of
// that raise). Prints each figure against its goal
// ("GOAL MISSED" on a miss, exit code 1) and the allocations made while firing.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/connection.h"
#include "engine/reflect/event.h"
#include "engine/scene/engine.h"
#include "game/foundation/databank/scriptable_event.h"

namespace {

constexpr double kListenerCallNs = 2.5, kTenSubscribersNs = 25.0;
constexpr int kRounds = 15, kRaises = 200000;

struct Ear {
  int64_t sum = 0;
  void On(const int32_t& v) { sum += v; }
};

struct Figure {
  double ns = 0;  // the best round's time per raise
  uint64_t allocations = 0;
};

// The best of several rounds: the figure the code can reach, not the machine's noise.
template <class Raise>
Figure Measure(Raise&& raise) {
  for (int i = 0; i < kRaises / 10; ++i) raise(i);  // warm
  Figure f{1e30, 0};
  const uint64_t before = bench::AllocationCount();
  for (int r = 0; r < kRounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRaises; ++i) raise(i);
    const auto t1 = std::chrono::steady_clock::now();
    f.ns = std::min(f.ns, std::chrono::duration<double, std::nano>(t1 - t0).count() / kRaises);
  }
  f.allocations = bench::AllocationCount() - before;
  return f;
}

int g_missed = 0;
void Goal(const char* what, double value, double limit, uint64_t allocations) {
  const bool ok = value <= limit && allocations == 0;
  std::printf("  %s %s: %.2f ns (goal at most %.1f ns), %llu allocations (goal 0)\n",
              ok ? "goal met:   " : "GOAL MISSED:", what, value, limit, static_cast<unsigned long long>(allocations));
  if (!ok) ++g_missed;
}

}  // namespace

int main() {
  engine::Engine engine;
  engine::Engine::Scope run(engine);
  std::printf("dispatch of scoped connections (best of %d rounds of %d raises)\n", kRounds, kRaises);

  // An engine event: one listener, then ten.
  {
    engine::Event<int32_t> event;
    int64_t sum = 0;
    std::vector<engine::Connection> connections;
    for (int k = 0; k < 10; ++k) connections.push_back(event.Connect([&sum](const int32_t& v) { sum += v; }));
    const Figure ten = Measure([&](int i) { event.Invoke(i); });
    std::printf("engine::Event<int32_t> (sum %lld)\n", static_cast<long long>(sum));
    Goal("listener call", ten.ns / 10, kListenerCallNs, ten.allocations);
    Goal("event with 10 subscribers", ten.ns, kTenSubscribersNs, ten.allocations);
  }

  // A bank event asset: ten subscribers, each a member callback.
  {
    auto event = std::make_unique<Data::ScriptableEvent<int32_t>>();
    event->SetName("benchRaised");
    Ear ears[10];
    std::vector<Data::Subscription> subscriptions;
    event->OnEnable();
    for (auto& ear : ears) subscriptions.push_back(event->SubscribeOnInvoked<&Ear::On>(&ear));
    const Figure ten = Measure([&](int i) { event->Invoke(i); });
    std::printf("Data::ScriptableEvent<int32_t> (sum %lld)\n", static_cast<long long>(ears[9].sum));
    Goal("listener call", ten.ns / 10, kListenerCallNs, ten.allocations);
    Goal("event with 10 subscribers", ten.ns, kTenSubscribersNs, ten.allocations);
  }
  return g_missed ? 1 : 0;
}
