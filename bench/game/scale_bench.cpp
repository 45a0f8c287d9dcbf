// Cost against scale: one battle on the shipped content with 8, 16, 32, 64 and 128 enemies
// (rifle and brute templates with their agents, behaviours and the rifle's aim IK)
// fighting an invincible player, 10 more killed into ragdolls and 200 bullets in flight.
// Each size runs in an engine of its own; four seconds into the fight its frames are timed
// one by one and their heap allocations counted. Prints a row per size, a line per goal ("GOAL MISSED" and exit 1 on
// a miss), and with --csv FILE the rows that bench/game/plot_scale.py plots.
//
//   taskset -c 9 build/release/bench/game/scale_bench [--frames N] [--csv FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/game/level_run.h"
#include "bench/support/alloc_counter.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"
#include "game/damage/damageable.h"
#include "game/enemies/enemy.h"
#include "game/flow/level.h"
#include "game/weapons/projectile.h"
#include "game/weapons/ranged_weapon.h"

namespace {

constexpr int kRagdolls = 10;
constexpr int kProjectiles = 200;
constexpr double kGoalAt64Ms = 0.5;
// A doubling of the enemies may at most double the frame, with a tenth for the host's noise.
constexpr double kMostPerDoubling = 2.2;

struct Row {
  int enemies = 0, fighting = 0, ragdolls = 0;
  double median = 0, p99 = 0;  // ms
  uint64_t allocations = 0;
  int framesAllocating = 0;
};

bool RunSize(int enemies, int frames, Row& row) {
  bench::LevelRun run;
  if (!run.InGame()) return std::fprintf(stderr, "the level run did not start\n"), false;
  Game::Level* level = Game::Level::Current();
  engine::Scene* scene = level ? level->GetNode()->GetScene() : nullptr;
  engine::Scene* main = run.engine.Scenes().FindScene("Main");
  if (!scene || !main) return std::fprintf(stderr, "no level\n"), false;
  for (auto& root : main->Roots())
    if (auto* p = root->GetComponentInChildren<Game::Damageable>(true)) p->SetIsInvincible(true);
  // The fighters shoot and charge; a thrower's grenades would fell their own side in a crowd.
  const char* kinds[] = {"Rifle", "CloseCombat"};
  std::vector<Game::Enemy*> all;
  const int total = enemies + kRagdolls;
  for (int i = 0; i < total; ++i) {
    engine::Template* t = run.db.LoadTemplate(std::string("templates/enemies/") + kinds[i % 2] + "Enemy.template.json");
    if (!t) return std::fprintf(stderr, "no enemy template\n"), false;
    engine::InstantiateDef def;
    def.scene = scene;
    engine::Node* n = engine::Instantiate(*t, def);
    // The ones to fall first, in a row of their own nearest the player, so that no ragdoll
    // lies on a fighter; the fighters behind in rows of eight, 1.7 m apart.
    const int k = i - kRagdolls;
    n->SetPosition(i < kRagdolls ? engine::Vec3(-7.65f + 1.7f * float(i), 0, 9.f)
                                 : engine::Vec3(-6.f + 1.7f * float(k % 8), 0, 12.f + 1.7f * float(k / 8)));
    auto* e = n->GetComponent<Game::Enemy>();
    // In a crowd the back rows' shots hit the front rows: the fighters take no damage, so
    // the battle keeps its size.
    if (i >= kRagdolls)
      if (auto* d = n->GetComponentInChildren<Game::Damageable>(true)) d->SetIsInvincible(true);
    e->SetActive(true);
    e->BeginBehaviour();
    all.push_back(e);
  }
  for (int i = 0; i < 65; ++i) run.engine.Step(bench::LevelRun::kDt);
  for (int i = 0; i < kRagdolls; ++i) {
    Game::Enemy* e = all[size_t(i)];
    e->Kill();
    // A killing shot's push, as the hit effects give it: the body falls as a ragdoll.
    if (auto* skin = e->GetNode()->GetComponentInChildren<Game::EnemySkin>(true); skin && !skin->IsInRagdoll())
      skin->EnableRagdoll(e->GetNode()->Position() + engine::Vec3(0, 1.2f, 0), engine::Vec3(0, 0, -40));
  }
  engine::Template* bullet = run.db.LoadTemplate("templates/weapons/Bullet.template.json");
  Game::ProjectileData slow;
  slow.speed = 0.5f;
  slow.lifeTime = 1e6f;
  for (int i = 0; i < kProjectiles; ++i)
    if (Game::Projectile* p = Game::Projectile::Get(
            *bullet, {-5.f + 0.5f * float(i % 20), 8.f + 0.5f * float(i / 20), 30}, engine::Quat(1, 0, 0, 0)))
      p->Initialize(slow);
  // Four seconds of fighting first: the bullet pool grows to what the enemies' fire keeps
  // in flight, and then only reuses (a frame that grows it allocates).
  for (int i = 0; i < 260; ++i) run.engine.Step(bench::LevelRun::kDt);

  std::vector<double> times;
  times.reserve(size_t(frames));
  const bool watch = std::getenv("RS_WATCH_ALLOCATIONS") != nullptr;  // see game_bench
  for (int f = 0; f < frames; ++f) {
    const uint64_t before = bench::AllocationCount();
    bench::WatchAllocations(watch);
    const auto t0 = std::chrono::steady_clock::now();
    run.engine.Step(bench::LevelRun::kDt);
    const auto t1 = std::chrono::steady_clock::now();
    bench::WatchAllocations(false);
    const uint64_t n = bench::AllocationCount() - before;
    row.allocations += n;
    row.framesAllocating += n != 0;
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(times.begin(), times.end());
  row.enemies = enemies;
  row.median = times[times.size() / 2];
  row.p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
  for (Game::Enemy* e : all) {
    const auto* skin = e->GetNode()->GetComponentInChildren<Game::EnemySkin>(true);
    row.ragdolls += skin && skin->IsInRagdoll();
    row.fighting += !e->IsDead();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  const char* csv = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc) csv = argv[++i];
    else return std::fprintf(stderr, "usage: scale_bench [--frames N] [--csv FILE]\n"), 2;
  }
  std::vector<Row> rows;
  std::printf("enemies  fighting  ragdolls  frame ms median  p99     per enemy us  allocations\n");
  for (int n : {8, 16, 32, 64, 128}) {
    Row r;
    if (!RunSize(n, frames, r)) return 1;
    rows.push_back(r);
    std::printf("%7d  %8d  %8d  %15.3f  %6.3f  %12.2f  %llu%s\n", r.enemies, r.fighting, r.ragdolls, r.median, r.p99,
                r.median * 1e3 / n, static_cast<unsigned long long>(r.allocations), r.allocations ? " ALLOCATES" : "");
    std::fflush(stdout);
  }
  int status = 0;
  auto goal = [&](bool met, const char* what, double value, const char* against) {
    std::printf("  %s %s %.3f (goal %s)\n", met ? "goal met:  " : "GOAL MISSED:", what, value, against);
    status |= met ? 0 : 1;
  };
  // A thrower's grenade may fell a few of its own side (they fall as ragdolls too), but the
  // battle must stand at its size, or its figures mean nothing.
  for (const Row& r : rows) {
    if (r.fighting < r.enemies * 9 / 10 || r.ragdolls < kRagdolls) {
      std::printf("SCENE WRONG: %d enemies fighting of %d, %d ragdolls of %d\n", r.fighting, r.enemies, r.ragdolls,
                  kRagdolls);
      status = 1;
    }
  }
  goal(rows[3].median < kGoalAt64Ms, "frame ms at 64 enemies", rows[3].median, "< 0.5");
  double worst = 0;
  for (size_t i = 1; i < rows.size(); ++i) worst = std::max(worst, rows[i].median / rows[i - 1].median);
  goal(worst <= kMostPerDoubling, "largest growth of the frame per doubling of the enemies", worst, "<= 2.2: linear");
  uint64_t allocs = 0;
  for (const Row& r : rows) allocs += r.allocations;
  goal(allocs == 0, "allocations in the timed frames of every size", double(allocs), "0");
  if (csv) {
    if (FILE* f = std::fopen(csv, "w")) {
      std::fprintf(f, "enemies,median_ms,p99_ms,allocations\n");
      for (const Row& r : rows)
        std::fprintf(f, "%d,%.4f,%.4f,%llu\n", r.enemies, r.median, r.p99,
                     static_cast<unsigned long long>(r.allocations));
      std::fclose(f);
    } else {
      std::fprintf(stderr, "cannot write %s\n", csv);
      status = 1;
    }
  }
  return status;
}
