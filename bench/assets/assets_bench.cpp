// Loading a large scene, instantiating a template, and a persistent call
// against a direct virtual call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"
#include "engine/reflect/builder.h"
#include "engine/reflect/engine_types.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Times scene loading, template copying and three ways of calling the same method. The loading and
// copying runs read JSON files that are generated once into a temporary directory and shared; the
// call runs build two nodes in code instead. Types must be registered before any of this, so each
// benchmark calls Register itself or through its fixture and can run alone. Clean-up is kept out
// of the timings by pausing the clock.
class Hittable : public Component {
 public:
  virtual void Hit(int32_t amount) = 0;
};

// Reflected under Component, not Hittable. Hit is registered by name because the scene files and
// the call fixture refer to it as a string. The total is not reflected: it only gives the call
// benchmarks a result to read.
class Health : public Hittable {
 public:
  float maxHealth = 100;
  int32_t armour = 0;
  int32_t total = 0;
  Event<int32_t> onHit;
  void Hit(int32_t amount) override { total += amount; }
  static void Reflect(reflect::TypeBuilder<Health>& t) {
    t.Base<Component>()
        .Field<&Health::maxHealth>("maxHealth")
        .Field<&Health::armour>("armour")
        .Field<&Health::onHit>("onHit")
        .Method<&Health::Hit>("Hit");
  }
};

// One field of each of several kinds, so a load has to convert a number, a vector, a rotation, a
// node reference and a string. The files give the rotation as three numbers, although the field is
// a quaternion.
class Mover : public Component {
 public:
  float speed = 1;
  Vec3 offset{0};
  Quat turn{1, 0, 0, 0};
  Handle<Node> target;
  std::string label;
  static void Reflect(reflect::TypeBuilder<Mover>& t) {
    t.Base<Component>()
        .Field<&Mover::speed>("speed")
        .Field<&Mover::offset>("offset")
        .Field<&Mover::turn>("turn")
        .Field<&Mover::target>("target")
        .Field<&Mover::label>("label");
  }
};

// Adds a reference to a component, rather than a node, and an array. NodeJson never writes the
// armed field.
class Link : public Component {
 public:
  Handle<Health> health;
  std::vector<int32_t> values;
  bool armed = true;
  static void Reflect(reflect::TypeBuilder<Link>& t) {
    t.Base<Component>().Field<&Link::health>("health").Field<&Link::values>("values").Field<&Link::armed>("armed");
  }
};

// The flag makes repeated calls harmless, since several benchmarks run in one process and share
// one registry. Finalize comes last, once all the types are in.
void Register() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = reflect::Registry::Get();
  reflect::RegisterSceneTypes(r);
  reflect::Add<Health>(r, "Health");
  reflect::Add<Mover>(r, "Mover");
  reflect::Add<Link>(r, "Link");
  r.Finalize();
}

struct Content {
  std::filesystem::path root;
  Content() {
    // The process id keeps two runs at the same time from writing to, or deleting, each other's
    // files.
    root = std::filesystem::temp_directory_path() / ("rs_assets_bench_" + std::to_string(::getpid()));
    // The directories must exist before the writers run, because an ofstream does not create them.
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    WriteScene();
    WriteTemplate();
  }
  ~Content() {
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // One node: Health, Mover and Link, with references inside the file.
  static std::string NodeJson(int i, int ref, bool withChildren, const std::string& children) {
    // The number i gives the ids n and h, which must be unique in a file, and ref is the number of
    // the node to point at. With i 20 and ref 30, node n20 stands at [3, 0, 0], and its references
    // go to h30 and n30.
    std::string s = "{\"id\": \"n" + std::to_string(i) + "\", \"name\": \"Node" + std::to_string(i) +
                    "\", \"transform\": {\"position\": [" + std::to_string(i % 17) + ", 0, " + std::to_string(i % 5) +
                    "], \"rotation\": [0, " + std::to_string(i % 360) + ", 0]}, \"components\": [" +
                    "{\"type\": \"Health\", \"id\": \"h" + std::to_string(i) + "\", \"maxHealth\": 50, \"armour\": 2," +
                    " \"onHit\": [{\"target\": \"@h" + std::to_string(ref) + "\", \"method\": \"Hit\"}]}, " +
                    "{\"type\": \"Mover\", \"speed\": 2.5, \"offset\": [0, 1, 0], \"turn\": [0, 90, 0], " +
                    "\"target\": \"@n" + std::to_string(ref) + "\", \"label\": \"m" + std::to_string(i) + "\"}, " +
                    "{\"type\": \"Link\", \"health\": \"@h" + std::to_string(ref) + "\", \"values\": [1, 2, 3]}]";
    if (withChildren) s += ", \"children\": [" + children + "]";
    return s + "}";
  }
  void WriteScene() {
    // 200 roots with 9 children each: 2,000 nodes, 6,000 components.
    std::string nodes;
    // Numbers run through the whole file, so root r gets 10r and its children the nine after it:
    // root 3 is 30, with children 31 to 39 that all refer back to 30.
    int i = 0;
    for (int r = 0; r < 200; ++r) {
      int rootIndex = i++;
      std::string children;
      for (int c = 0; c < 9; ++c) {
        int idx = i++;
        if (c) children += ",\n";
        children += NodeJson(idx, rootIndex, false, "");
      }
      if (r) nodes += ",\n";
      // Each root refers to the next one, which comes later in the file, so references cannot be
      // resolved in a single forward pass. The modulo sends the last, 1990, back to 0.
      nodes += NodeJson(rootIndex, (rootIndex + 10) % 2000, true, children);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(root / "scenes" / "Big.scene.json") << "{\"nodes\": [\n" << nodes << "\n]}";
  }
  void WriteTemplate() {
    // 50 nodes: a root with 7 children of 6 children each plus itself (1 + 7 + 42).
    std::string children;
    int i = 1;
    for (int c = 0; c < 7; ++c) {
      std::string grand;
      // Taken before the inner loop so the grandchildren can refer to their parent. The children
      // become 1, 8, 15 and so on up to 43, and the last grandchild is 49.
      int idx = i++;
      for (int g = 0; g < 6; ++g) {
        if (g) grand += ",";
        grand += NodeJson(i++, idx, false, "");
      }
      if (c) children += ",";
      children += NodeJson(idx, 0, true, grand);
    }
    std::ofstream(root / "templates" / "Enemy.template.json")
        << "{\"nodes\": [" << NodeJson(0, 0, true, children) << "]}";
  }
};

// Built on first use and removed at normal exit, so a run that needs no files writes none.
Content& TheContent() {
  static Content c;
  return c;
}

void BM_LoadSceneCold(benchmark::State& state) {
  Register();
  Content& c = TheContent();
  for (auto _ : state) {
    // A new database and engine for every pass mean nothing parsed earlier can be reused. The
    // operating system may still hold the file in its cache.
    state.PauseTiming();
    auto db = std::make_unique<AssetDatabase>(c.root);
    auto engine = std::make_unique<Engine>();
    InstallSceneLoader(*engine, *db);
    state.ResumeTiming();
    Scene* s = engine->Scenes().LoadSceneNow("Big", LoadMode::Single);
    if (!s) state.SkipWithError("the scene did not load");
    benchmark::DoNotOptimize(s);
    state.PauseTiming();
    // The engine goes first, because its scene loader was installed with this database.
    engine.reset();  // unloads the scene
    db.reset();      // frees the cached prototype
    state.ResumeTiming();
  }
  state.SetLabel("2,000 nodes, 6,000 components: read, parse, build, copy, hooks");
}
BENCHMARK(BM_LoadSceneCold)->Unit(benchmark::kMillisecond);

void BM_LoadSceneWarm(benchmark::State& state) {
  Register();
  Content& c = TheContent();
  AssetDatabase db(c.root);
  Engine engine;
  InstallSceneLoader(engine, db);
  // Parses the file before timing starts. After an error here the loop below runs zero times, so
  // no return is needed.
  if (!db.LoadSceneFile("Big")) state.SkipWithError("the scene did not load");
  for (auto _ : state) {
    Scene* s = engine.Scenes().LoadSceneNow("Big", LoadMode::Single);
    benchmark::DoNotOptimize(s);
    state.PauseTiming();
    // Unloading off the clock leaves each timed load with no earlier scene to replace.
    engine.Scenes().UnloadSceneNow(s);
    state.ResumeTiming();
  }
  state.SetLabel("the same scene again: copy of the parsed prototype, hooks");
}
BENCHMARK(BM_LoadSceneWarm)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate50(benchmark::State& state) {
  Register();
  Content& c = TheContent();
  AssetDatabase db(c.root);
  Engine engine;
  InstallSceneLoader(engine, db);
  Scene* scene = engine.Scenes().CreateScene("Bench");
  Template* t = db.LoadTemplate("templates/Enemy.template.json");
  if (!t) {
    state.SkipWithError("the template did not load");
    return;
  }
  Node* parent = scene->CreateNode("Parent");
  int made = 0;
  for (auto _ : state) {
    Node* n = Instantiate(*t, InstantiateDef{parent});
    benchmark::DoNotOptimize(n);
    // Copies pile up under the parent and are destroyed in batches of 50, off the clock. This
    // limits the scene to about 2,500 copied nodes and pauses the timer once per batch rather than
    // once per copy.
    if (++made == 50) {
      state.PauseTiming();
      while (parent->ChildCount()) engine.DestroyImmediate(parent->Child(0));
      made = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel("50 nodes, 150 components, creation hooks included");
}
BENCHMARK(BM_InstantiateTemplate50)->Unit(benchmark::kMicrosecond);

void BM_CloneTemplate50Detached(benchmark::State& state) {
  Register();
  Content& c = TheContent();
  AssetDatabase db(c.root);
  Template* t = db.LoadTemplate("templates/Enemy.template.json");
  if (!t) {
    state.SkipWithError("the template did not load");
    return;
  }
  for (auto _ : state) {
    // The copy belongs to this pointer and never enters a scene; no engine exists in this
    // benchmark.
    std::unique_ptr<Node> n = CloneDetached(*t->Root());
    benchmark::DoNotOptimize(n.get());
    state.PauseTiming();
    n.reset();
    state.ResumeTiming();
  }
  state.SetLabel("the copy alone, without placing it (no hooks)");
}
BENCHMARK(BM_CloneTemplate50Detached)->Unit(benchmark::kMicrosecond);

struct CallFixture {
  Engine engine;
  Health* target = nullptr;
  Health* source = nullptr;
  CallFixture() {
    Register();
    Scene* s = engine.Scenes().CreateScene("Calls");
    target = s->CreateNode("Target")->AddComponent<Health>();
    source = s->CreateNode("Source")->AddComponent<Health>();
    // Wires source to target as a scene file would, by handle and method name. The mode passes on
    // the argument given to Invoke. Resolve must follow, once the call is in the list.
    source->onHit.PersistentCalls().push_back({Handle<Object>(target), "Hit", PersistentCall::Mode::EventArgument, {}});
    source->onHit.Resolve(Event<int32_t>::kArg);
  }
};

void BM_PersistentCall(benchmark::State& state) {
  CallFixture f;
  int32_t amount = 1;
  for (auto _ : state) {
    // Makes the compiler treat the amount as unknown, so it cannot fold the additions into one.
    benchmark::DoNotOptimize(amount);
    f.source->onHit.Invoke(amount);
  }
  benchmark::DoNotOptimize(f.target->total);
}
BENCHMARK(BM_PersistentCall);

void BM_DirectVirtualCall(benchmark::State& state) {
  CallFixture f;
  Hittable* h = f.target;
  int32_t amount = 1;
  for (auto _ : state) {
    // Hides where the pointer came from; otherwise the compiler could see the object's real type
    // and replace the virtual call with a direct one.
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(amount);
    h->Hit(amount);
  }
  benchmark::DoNotOptimize(f.target->total);
}
BENCHMARK(BM_DirectVirtualCall);

// What game code does with a component it keeps: a weak handle checked, then a virtual call.
// A persistent call has the same weak check on its target, so this is the like-for-like baseline.
void BM_DirectVirtualCallThroughHandle(benchmark::State& state) {
  CallFixture f;
  Handle<Hittable> h(f.target);
  int32_t amount = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(amount);
    // The handle is checked on every pass, and a target that is gone would simply be skipped.
    if (Hittable* t = h.Get()) t->Hit(amount);
  }
  benchmark::DoNotOptimize(f.target->total);
}
BENCHMARK(BM_DirectVirtualCallThroughHandle);

}  // namespace

BENCHMARK_MAIN();
