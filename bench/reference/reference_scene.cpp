// The reference scene: a floor of 20 x 10 static boxes, 100 dynamic boxes dropped
// onto it, 10 kinematic chasers sliding after a target that circles the arena,
// 1,000 vertical rays a step and one data-bank event raised 1,000 times a frame
// to 10 listener components. One physics step of 1/60 s per frame, 2,000 frames,
// one thread. It is built the way a developer on another engine would build the
// same scene, so the two can be compared figure by figure.
//
//   reference_scene [--mode all|full|physics|rays|events|empty] [--frames N]
//
// `all` runs each mode in a process of its own (so peak memory and start-up are
// each mode's own) and exits non-zero when a figure misses its goal.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/character_move.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_event.h"

extern char** environ;

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Set during static initialisation, before main's first statement. RunMode measures the first
// frame from here when no --spawned-at time was passed.
const Clock::time_point g_mainStarted = Clock::now();

constexpr int kFloorLayer = 1, kBoxLayer = 2, kChaserLayer = 4;
// The box layer is left out, so a ray passes through the dropped boxes and counts a hit on the
// floor or a chaser alone. The value is 2 + 16 = 18.
constexpr int32_t kRayMask = (1 << kFloorLayer) | (1 << kChaserLayer);
constexpr int kRays = 1000, kRaises = 1000, kListeners = 10;
constexpr float kStep = 1.0f / 60.0f;

// Goals on this machine (15 cores, one used).
constexpr double kFullMedianMs = 0.15, kPhysicsMedianMs = 0.06, kRayUs = 0.12, kFullRayUs = 0.05, kListenerCallNs = 3.0;

// Shared by the components and the ray hook, which add to it, and RunMode, which reads it after
// the last frame. Nothing resets it, so a process must run one mode only, and the plain integers
// rely on everything running on one thread.
struct Counters {
  uint64_t rays = 0, hits = 0, raises = 0, listenerCalls = 0;
  double raySeconds = 0, eventSeconds = 0;
  std::vector<double>
      rayBatches;  // seconds of each step's rays: their median is the figure, as a preempted batch is not
};
Counters g_counters;

// A kinematic body gets no motion from the solver, so this component does its walking, falling and
// sliding itself.
class Chaser final : public Component {
 public:
  PhysicsWorld* world = nullptr;
  BoxCollider* box = nullptr;
  // Vertical speed in units per second, negative when falling. It carries over from step to step,
  // which is what makes a fall speed up.
  float fallSpeed = 0;

  // The target runs along an ellipse 8 by 4 units in half-size. Its angle is t / 2, so one lap
  // takes 4 pi, about 12.6 seconds.
  void FixedUpdate() override {
    const Time& time = GetNode()->GetEngine()->GetTime();
    const float t = time.fixedTime, dt = time.fixedDeltaTime;
    const Vec3 target(8 * std::cos(t / 2), 0, 4 * std::sin(t / 2));
    const Vec3 at = GetNode()->Position();
    Vec3 to(target.x - at.x, 0, target.z - at.z);
    const float distance = std::sqrt(to.x * to.x + to.z * to.z);
    // Walks at 4 units a second, about 0.067 a step, but no further than the target: at distance
    // 0.02 the factor is 1 and the chaser lands on it instead of swinging past. The small
    // threshold keeps the division away from zero.
    const Vec3 walk = distance > 1e-4f ? to * (std::min(4 * dt, distance) / distance) : Vec3(0);
    fallSpeed += world->Gravity().y * dt;
    CharacterMoveDef def;
    // Chasers block each other and the floor carries them, while the dropped boxes are not in the
    // mask.
    def.layerMask = (1 << kFloorLayer) | (1 << kChaserLayer);
    const CharacterMoveResult r = MoveAndSlide(*world, *box, walk + Vec3(0, fallSpeed * dt, 0), def);
    // Without this the fall speed would keep growing while the chaser stands, and so would the
    // downward part of every move.
    if (r.grounded && fallSpeed < 0) fallSpeed = 0;
  }
};

class CountingListener final : public Data::IntScriptableEventListener {
 protected:
  // The body is a single increment, so the measured time per call is nearly all dispatch.
  void OnRaiseEvents(int32_t) override { ++g_counters.listenerCalls; }
};

class Raiser final : public Component {
 public:
  Data::IntScriptableEvent* event = nullptr;
  // The clock is read once around the whole batch, not around each raise, so its own cost is
  // spread over 1,000 raises and, with 10 listeners, 10,000 calls.
  void Update() override {
    const auto start = Clock::now();
    for (int i = 0; i < kRaises; ++i) event->Invoke(i);
    g_counters.raises += kRaises;
    g_counters.eventSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
};

// The flags dynamic, chasersMove and rays have an effect only together with world, as the objects
// they concern are made inside the world block.
struct Mode {
  bool world = false, dynamic = false, chasersMove = false, rays = false, events = false;
};

// The values follow the field order of Mode. A name not listed gives all false, which is how
// "empty" works; main has already turned unknown names away.
Mode ModeFor(const std::string& name) {
  if (name == "full") return {true, true, true, true, true};
  if (name == "physics") return {true, true, true, false, false};
  if (name == "rays") return {true, false, false, true, false};  // the floor and standing chasers
  if (name == "events") return {false, false, false, false, true};
  return {};
}

// Builds the scene for one mode, runs and times it, prints the figures and returns 0, or 1 when a
// goal or a scene check failed. spawnedAt is the parent's steady-clock time in milliseconds, or 0
// when unknown.
int RunMode(const std::string& name, int frames, double spawnedAt) {
  const Mode mode = ModeFor(name);
  EngineDef def;
  def.fixedDeltaTime = kStep;
  // With one step at most, a frame's time never holds two physics steps.
  def.maxFixedStepsPerFrame = 1;
  Engine engine(def);
  Scene* scene = engine.Scenes().CreateScene("Reference");
  // The fixed seed repeats the same layout in every run of a mode. The boxes draw before the rays
  // do, so "full" and "rays" cast from different points.
  Random rng(20261223);
  std::unique_ptr<Data::IntScriptableEvent> event;

  if (mode.world) {
    PhysicsWorld& world = GetPhysicsWorld(engine);
    for (int x = 0; x < 20; ++x)
      for (int z = 0; z < 10; ++z) {
        Node* n = scene->CreateNode("Floor");
        n->SetLayer(kFloorLayer);
        // Centres run from -19 to 19 in x and -9 to 9 in z, so the 2-unit tiles meet edge to edge
        // over 40 by 20 units. Half a unit below zero with height 1 puts the top surface at y = 0.
        n->SetPosition({x * 2.0f - 19, -0.5f, z * 2.0f - 9});
        n->AddComponent<BoxCollider>()->size = {2, 1, 2};
      }
    if (mode.dynamic)
      for (int i = 0; i < 100; ++i) {
        Node* n = scene->CreateNode("Box");
        n->SetLayer(kBoxLayer);
        // The braces fix the order of the three draws to x, y, z; as plain function arguments
        // their order would be up to the compiler.
        n->SetPosition({rng.Range(-18.0f, 18.0f), rng.Range(2.0f, 5.0f), rng.Range(-8.0f, 8.0f)});
        n->AddComponent<BoxCollider>()->size = Vec3(1);
        n->AddComponent<Rigidbody>();
      }
    for (int i = 0; i < 10; ++i) {
      Node* n = scene->CreateNode("Chaser");
      n->SetLayer(kChaserLayer);
      // Ten chasers 3 units apart from x = -13.5 to 13.5, on alternate sides. Their half height is
      // 0.9, so they start 0.001 above the floor instead of touching it.
      n->SetPosition({-13.5f + 3.0f * float(i), 0.901f, i % 2 ? 6.0f : -6.0f});
      auto* box = n->AddComponent<BoxCollider>();
      box->size = {0.8f, 1.8f, 0.8f};
      n->AddComponent<Rigidbody>()->isKinematic = true;
      if (mode.chasersMove) {
        auto* c = n->AddComponent<Chaser>();
        c->world = &world;
        c->box = box;
      }
    }
    if (mode.rays) {
      // Shared ownership keeps the points alive inside the hook, which runs long after this block
      // has ended.
      auto xs = std::make_shared<std::vector<Vec2>>();
      // The range reaches one unit past the floor on each side, so some rays can miss everything.
      for (int i = 0; i < kRays; ++i) xs->push_back({rng.Range(-21.0f, 21.0f), rng.Range(-11.0f, 11.0f)});
      engine.AddPhaseHook(
          Phase::FixedStep, 100,
          [&world, xs](float) {
            const auto start = Clock::now();
            // Moves the whole pattern by up to half a unit either way, so that successive steps do
            // not repeat the same casts. One full swing takes about 628 steps.
            const float shift = 0.5f * std::sin(float(world.StepCount()) / 100.0f);
            RaycastHit hit;
            uint64_t hits = 0;
            // Rays start at y = 10 and reach down 12 units to y = -2, well past the floor's top at
            // 0.
            for (const Vec2& p : *xs)
              if (world.Raycast({p.x + shift, 10, p.y}, {0, -1, 0}, hit, 12, kRayMask, QueryTriggers::Ignore)) ++hits;
            g_counters.rays += kRays;
            g_counters.hits += hits;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            g_counters.raySeconds += seconds;
            g_counters.rayBatches.push_back(seconds);
          },
          "reference rays");
    }
  }
  if (mode.events) {
    event = std::make_unique<Data::IntScriptableEvent>();
    event->SetName("onReferenceTick");
    event->OnEnable();
    Node* holder = scene->CreateNode("Listeners");
    holder->SetActive(false);  // listeners subscribe as they are enabled, with their event set
    for (int i = 0; i < kListeners; ++i)
      holder->CreateChild("Listener")->AddComponent<CountingListener>()->m_event = event.get();
    holder->AddComponent<Raiser>()->event = event.get();
    holder->SetActive(true);
  }

  std::vector<double> frameMs;
  frameMs.reserve(size_t(frames));
  double firstFrameMs = 0;
  for (int f = 0; f < frames; ++f) {
    const auto start = Clock::now();
    engine.Step(kStep);
    const auto end = Clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (f == 0) {
      // Counts from static initialisation by default. With spawnedAt the parent's stamp is used
      // instead, which adds process start-up; this works because the steady clock on Linux has one
      // epoch for all processes.
      firstFrameMs = std::chrono::duration<double, std::milli>(end - g_mainStarted).count();
      if (spawnedAt > 0)
        firstFrameMs = std::chrono::duration<double, std::milli>(end.time_since_epoch()).count() - spawnedAt;
    }
  }
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  // Nearest-rank percentile. With 2,000 frames, 0.5 gives index 1000 and 0.99 gives 1979. It needs
  // at least one frame, which main ensures by raising the count to 1.
  auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5))]; };
  const double median = at(0.5), p99 = at(0.99), max = sorted.back();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes.
  const double peakMb = double(usage.ru_maxrss) / 1024.0;
  double rayUs = 0;
  if (!g_counters.rayBatches.empty()) {
    std::vector<double>& b = g_counters.rayBatches;
    // Puts just the middle element in its place, cheaper than a full sort. It reorders the
    // batches, which no longer matters here. A median batch of 50 microseconds gives 0.05 per ray.
    std::nth_element(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2), b.end());
    rayUs = b[b.size() / 2] * 1e6 / kRays;
  }
  // A mean over the whole run, unlike the ray figure, which is a median of batches.
  const double callNs = g_counters.listenerCalls ? g_counters.eventSeconds * 1e9 / double(g_counters.listenerCalls) : 0;
  const size_t bodies = mode.world ? GetPhysicsWorld(engine).BodyCount() : 0;
  // The scene must have behaved, or its figures mean nothing: chasers on the floor and apart.
  float lowest = 1e9f, highest = -1e9f;
  int overlaps = 0;
  std::vector<BoxCollider*> chasers;
  for (auto& root : scene->Roots())
    if (root->Name() == "Chaser") chasers.push_back(root->GetComponent<BoxCollider>());
  for (size_t i = 0; i < chasers.size(); ++i) {
    const float y = chasers[i]->GetNode()->Position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    for (size_t j = i + 1; j < chasers.size(); ++j) {
      const Aabb a = chasers[i]->WorldBounds(), b = chasers[j]->WorldBounds();
      const Vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
      // Boxes overlap when they do so on all three axes. The 0.01 margin keeps chasers that merely
      // touch from counting.
      if (hi.x - lo.x > 0.01f && hi.y - lo.y > 0.01f && hi.z - lo.z > 0.01f) ++overlaps;
    }
  }

  std::printf(
      "%-8s %d frames | frame ms median %.4f p99 %.4f max %.4f | rays %llu hits %llu (%.4f us/ray) | "
      "raises %llu listener calls %llu (%.2f ns/call) | bodies %zu | peak %.1f MB | first frame %.2f ms after %s\n",
      name.c_str(), frames, median, p99, max, static_cast<unsigned long long>(g_counters.rays),
      static_cast<unsigned long long>(g_counters.hits), rayUs, static_cast<unsigned long long>(g_counters.raises),
      static_cast<unsigned long long>(g_counters.listenerCalls), callNs, bodies, peakMb, firstFrameMs,
      spawnedAt > 0 ? "spawn" : "main");

  if (!chasers.empty())
    std::printf("  chasers at y %.3f to %.3f (standing: 0.9), overlapping pairs %d\n", double(lowest), double(highest),
                overlaps);
  int missed = 0;
  // Allows 0.05 either side of the standing height of 0.9. A wrong scene counts as a miss, so the
  // process exits non-zero even when its times are good.
  if (mode.chasersMove && (lowest < 0.85f || highest > 0.95f || overlaps > 0)) {
    std::printf("  SCENE WRONG: the chasers left the floor or passed through each other\n");
    ++missed;
  }
  auto goal = [&](bool ok, const char* what, double value, double limit, const char* unit) {
    std::printf("  %s %s: %.4f %s (goal under %.4g)\n", ok ? "goal met:   " : "GOAL MISSED:", what, value, unit, limit);
    if (!ok) ++missed;
  };
  if (name == "full") goal(median < kFullMedianMs, "full frame median", median, kFullMedianMs, "ms");
  if (name == "full") goal(rayUs < kFullRayUs, "time per ray beside the physics", rayUs, kFullRayUs, "us");
  if (name == "physics") goal(median < kPhysicsMedianMs, "physics-only frame median", median, kPhysicsMedianMs, "ms");
  if (name == "rays") goal(rayUs < kRayUs, "time per ray", rayUs, kRayUs, "us");
  if (name == "events") goal(callNs < kListenerCallNs, "time per listener call", callNs, kListenerCallNs, "ns");
  std::fflush(stdout);
  return missed ? 1 : 0;
}

// Runs the modes one after another and returns 0 when all passed, 1 when one failed and 2 when a
// process could not be started.
int RunAll(const char* self, int frames) {
  int failed = 0;
  for (const char* mode : {"empty", "events", "rays", "physics", "full"}) {
    const std::string framesText = std::to_string(frames);
    const double now = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    // Passed as text in milliseconds, for RunMode to subtract from the end of its first frame.
    const std::string spawned = std::to_string(now);
    const char* argv[] = {self,           "--mode",        mode,   "--frames", framesText.c_str(),
                          "--spawned-at", spawned.c_str(), nullptr};
    pid_t pid = 0;
    // /proc/self/exe starts this same binary whatever argv[0] or the working folder is.
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      std::fprintf(stderr, "reference_scene: could not start the %s run\n", mode);
      return 2;
    }
    int status = 0;
    // Waiting before the next start keeps two runs from competing for the processor.
    waitpid(pid, &status, 0);
    // A run ended by a signal counts as failed too, not just one with a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
  }
  std::printf(failed ? "reference scene: SOME GOALS MISSED\n" : "reference scene: every goal met\n");
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "all";
  int frames = 2000;
  double spawnedAt = 0;
  // Arguments are read as flag and value pairs; a last flag without a value is not read, and an
  // unknown flag is skipped with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--mode")) mode = argv[i + 1];
    else if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--spawned-at")) spawnedAt = std::atof(argv[i + 1]);
  }
  if (mode == "all") return RunAll(argv[0], frames);
  if (mode != "full" && mode != "physics" && mode != "rays" && mode != "events" && mode != "empty") {
    std::fprintf(stderr, "reference_scene: --mode is all, full, physics, rays, events or empty\n");
    return 2;
  }
  engine::log::SetLevel(engine::log::Level::Warn);
  return RunMode(mode, frames, spawnedAt);
}
