// The data bank's writes and a full change of level through the level manager.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bench/support/alloc_counter.h"
#include "bench/support/content_root.h"
#include "bench/game/level_run.h"
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"
#include "game/flow/level.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "engine/assets/template.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/reflect/type.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/flow/level_transition.h"
#include "game/kit/curtain_animation.h"
#include "game/flow/level_manager.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/game.h"

namespace {

struct Ear {
  int64_t sum = 0;
  void On(const int32_t& v) { sum += v; }
};

std::unique_ptr<Data::IntScriptableData> MakeInt(const std::string& name) {
  auto d = std::make_unique<Data::IntScriptableData>();
  d->SetName(name);
  d->OnEnable();
  return d;
}

// Per-frame values are written every frame; an unchanged one must cost next to nothing.
void UnchangedWrite(benchmark::State& state) {
  auto data = MakeInt("playerPositionX");
  Ear ears[10];
  for (auto& e : ears) data->AddOnValueChange<&Ear::On>(&e);
  data->SetValue(7);
  for (auto _ : state) {
    data->SetValue(7);
    benchmark::ClobberMemory();
  }
  for (auto& e : ears) data->RemoveOnValueChange<&Ear::On>(&e);  // the bank outlives this run
}
BENCHMARK(UnchangedWrite)->Name("DataBank/WriteUnchanged");

void WriteWithSubscribers(benchmark::State& state) {
  auto data = MakeInt("enemiesKilled");
  std::vector<Ear> ears(static_cast<size_t>(state.range(0)));
  for (auto& e : ears) data->AddOnValueChange<&Ear::On>(&e);
  int32_t v = 0;
  uint64_t writes = 0;
  uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) {
    data->SetValue(++v);
    ++writes;
  }
  state.counters["allocs_per_write"] = double(bench::AllocationCount() - allocs) / double(writes ? writes : 1);
  benchmark::DoNotOptimize(ears[0].sum);
  for (auto& e : ears) data->RemoveOnValueChange<&Ear::On>(&e);
}
BENCHMARK(WriteWithSubscribers)->Name("DataBank/WriteWithSubscribers")->Arg(10);

// An event raised with `range(0)` subscribers: the channel is cached, so a raise is a
// stamp check, the snapshot and the calls.
void EventRaise(benchmark::State& state) {
  engine::Engine engine;
  Data::ScriptableEvent<> event;
  event.SetName("onCurrentWayPointFinished");
  struct Counter {
    int64_t calls = 0;
    void On() { ++calls; }
  };
  std::vector<Counter> ears(static_cast<size_t>(state.range(0)));
  for (auto& e : ears) event.AddOnInvoked<&Counter::On>(&e);
  const uint64_t allocs = bench::AllocationCount();
  for (auto _ : state) {
    event.Invoke();
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_raise"] = double(bench::AllocationCount() - allocs) / double(state.iterations());
  if (!ears.empty()) benchmark::DoNotOptimize(ears[0].calls);
}
BENCHMARK(EventRaise)->Name("DataBank/EventRaise")->Arg(0)->Arg(10);

// The same for an event with an argument and no untyped subscribers.
void TypedEventRaise(benchmark::State& state) {
  engine::Engine engine;
  Data::IntScriptableEvent event;
  event.SetName("onHit");
  std::vector<Ear> ears(static_cast<size_t>(state.range(0)));
  for (auto& e : ears) event.AddOnInvoked<&Ear::On>(&e);
  int32_t v = 0;
  for (auto _ : state) {
    event.Invoke(++v);
    benchmark::ClobberMemory();
  }
  if (!ears.empty()) benchmark::DoNotOptimize(ears[0].sum);
}
BENCHMARK(TypedEventRaise)->Name("DataBank/TypedEventRaise")->Arg(0)->Arg(10);

// Two level scenes of `nodes` nodes each, written as content files.
std::filesystem::path WriteLevels(int nodes) {
  auto root = std::filesystem::temp_directory_path() / ("rs_game_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "data");
  std::ofstream(root / "data/look.json")
      << R"({"assets": {"stone": {"type": "Material", "color": [0.6, 0.6, 0.6, 1]}}})";
  for (const char* name : {"LevelA", "LevelB"}) {
    std::ofstream f(root / "scenes" / (std::string(name) + ".scene.json"));
    f << R"({"nodes": [{"name": ")" << name << R"(", "components": [{"type": "Level"}], "children": [)";
    for (int i = 1; i < nodes; ++i) {
      f << (i > 1 ? "," : "") << R"({"name": "Block", "transform": {"position": [)" << (i % 20) << ", 0, " << (i / 20)
        << R"(]}, "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": "data/look.json#stone"}]})";
    }
    f << "]}]}";
  }
  return root;
}

// One menu entry's work: unload the old level scene, free, load the next one and find its Level.
void LevelChange(benchmark::State& state) {
  Game::RegisterGameTypes(engine::reflect::Registry::Get());
  engine::reflect::Registry::Get().Finalize();
  engine::log::SetLevel(engine::log::Level::Warn);
  const auto root = WriteLevels(int(state.range(0)));
  {
    engine::AssetDatabase db(root);
    engine::Engine engine;
    engine::InstallSceneLoader(engine, db);
    Game::LevelInfo a, b;
    a.m_sceneName = "LevelA";
    b.m_sceneName = "LevelB";
    Game::LevelCollection levels;
    levels.m_levels = {&a, &b};
    Game::GameParams params;
    params.levelCollection = &levels;
    params.Init();
    auto counter = MakeInt("currentLevel");
    auto* manager = engine.Scenes().CreateScene("Main")->CreateNode("LevelManager")->AddComponent<Game::LevelManager>();
    manager->currentLevel = counter.get();
    auto change = [&] {
      counter->SetValue(counter->Value() + 1);
      const uint64_t before = manager->LoadCount();
      manager->OnMenuEnter();
      while (manager->LoadCount() == before) engine.Step(1.f / 65.f);
    };
    change();  // the first load parses the files; measured changes copy the parsed scenes
    change();
    for (auto _ : state) change();
    state.counters["nodes"] = double(state.range(0));
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(LevelChange)->Name("Flow/LevelChange")->Arg(500)->Unit(benchmark::kMillisecond);

using bench::LevelRun;

// Frames counted one by one: all of them, and how many allocated at all (only the frames
// where the run moves on to its next waypoint or the controller changes state may).
void Frames(benchmark::State& state, LevelRun& run) {
  uint64_t frames = 0, allocating = 0, total = 0;
  const bool watch = std::getenv("RS_WATCH_ALLOCATIONS") != nullptr;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    bench::WatchAllocations(watch);
    run.engine.Step(LevelRun::kDt);
    bench::WatchAllocations(false);
    const uint64_t n = bench::AllocationCount() - before;
    total += n;
    allocating += n != 0;
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(total) / double(frames ? frames : 1);
  state.counters["frames_allocating"] = double(allocating);
  // The frame's goal is no heap allocation at all: say so where it cannot be missed.
  if (total != 0)
    state.SetLabel("ALLOCATES: " + std::to_string(total) + " allocations in " + std::to_string(allocating) + " frames");
}

// The whole chain of the first level: runs, turns, battles, jumps and landings.
void HeadlessLevelRunFrame(benchmark::State& state) {
  LevelRun run;
  if (!run.InGame()) return state.SkipWithError("the level run did not start");
  Frames(state, run);
}
BENCHMARK(HeadlessLevelRunFrame)->Name("Game/HeadlessFrame/LevelRun")->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The game state once the chain has ended: every frame the same.
void HeadlessSteadyFrame(benchmark::State& state) {
  LevelRun run;
  if (!run.InGame()) return state.SkipWithError("the level run did not start");
  for (int i = 0; i < 65 * 20; ++i) run.engine.Step(LevelRun::kDt);
  Frames(state, run);
}
BENCHMARK(HeadlessSteadyFrame)->Name("Game/HeadlessFrame/Steady")->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A full battle on the shipped content: 8 enemies (rifle, thrower and brute templates, with
// their agents, behaviours and the rifle's aim IK) fighting an invincible player, 2 of them
// killed into ragdolls, 20 bullets in flight, the interface of Main; one frame each.
void HeadlessFullBattleFrame(benchmark::State& state) {
  LevelRun run;
  if (!run.InGame()) return state.SkipWithError("the level run did not start");
  Game::Level* level = Game::Level::Current();
  engine::Scene* scene = level ? level->GetNode()->GetScene() : nullptr;
  engine::Scene* main = run.engine.Scenes().FindScene("Main");
  if (!scene || !main) return state.SkipWithError("no level");
  for (auto& root : main->Roots())
    if (auto* p = root->GetComponentInChildren<Game::Damageable>(true)) p->SetIsInvincible(true);
  const char* kinds[] = {"Rifle", "Thrower", "CloseCombat"};
  std::vector<Game::Enemy*> enemies;
  for (int i = 0; i < 8; ++i) {
    engine::Template* t = run.db.LoadTemplate(std::string("templates/enemies/") + kinds[i % 3] + "Enemy.template.json");
    if (!t) return state.SkipWithError("no enemy template");
    engine::InstantiateDef def;
    def.scene = scene;
    engine::Node* n = engine::Instantiate(*t, def);
    n->SetPosition({-6.f + 1.7f * static_cast<float>(i), 0, 12});
    auto* e = n->GetComponent<Game::Enemy>();
    e->SetActive(true);
    e->BeginBehaviour();
    enemies.push_back(e);
  }
  for (int i = 0; i < 65; ++i) run.engine.Step(LevelRun::kDt);
  enemies[0]->Kill();
  enemies[1]->Kill();
  engine::Template* bullet = run.db.LoadTemplate("templates/weapons/Bullet.template.json");
  Game::ProjectileData slow;
  slow.speed = 0.5f;
  slow.lifeTime = 1e6f;
  for (int i = 0; i < 20; ++i)
    if (Game::Projectile* p =
            Game::Projectile::Get(*bullet, {-5.f + 0.5f * static_cast<float>(i), 8, 30}, engine::Quat(1, 0, 0, 0)))
      p->Initialize(slow);
  for (int i = 0; i < 65; ++i) run.engine.Step(LevelRun::kDt);
  Frames(state, run);
}
BENCHMARK(HeadlessFullBattleFrame)
    ->Name("Game/HeadlessFrame/FullBattle")
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
