/*
 * Measures difficulty by letting the bot play whole games headlessly and tallying the outcomes.
 * MeasureBalance walks the plan and calls PlayLevel for each skill, level and seed. PlayLevel
 * builds a new engine and asset database, boots the game into it, steps it frame by frame until
 * the level ends, then reads the results from the game's objects and assets. The finished LevelRun
 * values carry everything onwards, so FormatRun, BalanceMarkdown and BalanceCsv need no engine.
 */
#include "game/bot/balance.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <tuple>

#include "engine/assets/asset_database.h"
#include "engine/scene/engine.h"
#include "engine/screen/screen.h"
#include "engine/storage/settings_store.h"
#include "game/bot/autoplay.h"
#include "game/damage/damageable.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_params.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/game.h"
#include "game/kit/level_info.h"
#include "game/player/player.h"
#include "game/weapons/weapon_events.h"

namespace Game::Bot {
namespace {

constexpr float kDt = 1.f / 65.f;
// Where the content keeps the level counter and the run's counts.
constexpr const char* kLevelCounterKey = "currentLevel";

// Members are destroyed in reverse order, so the engine goes first, while the assets in db still
// exist.
struct BalanceGame {
  engine::AssetDatabase db;
  engine::Engine engine;
  explicit BalanceGame(const std::filesystem::path& content) : db(content) {}
};

}  // namespace

// The database lives only for this call, so just the count leaves it, not pointers to its assets.
int CountLevels(const std::filesystem::path& content) {
  engine::AssetDatabase db(content);
  auto* params = db.Load<::Game::GameParams>("data/GameParams.json");
  const ::Game::LevelCollection* levels = params ? params->LevelCollection() : nullptr;
  return levels ? int(levels->Levels().size()) : 0;
}

LevelRun PlayLevel(const std::filesystem::path& content, int levelIndex, const Skill& skill, uint64_t seed,
                   float timeLimit) {
  LevelRun run;
  run.levelIndex = levelIndex;
  run.skill = skill.name;
  run.seed = seed;
  auto game = std::make_unique<BalanceGame>(content);
  engine::Engine& e = game->engine;
  engine::SetupHeadless(e);
  // Must come before Boot, which adds a store of its own only when the engine has none, and which
  // loads the first scene.
  auto& store = e.AddService<engine::SettingsStore>();  // in memory: nobody's progress is touched
  store.SetInt(kLevelCounterKey, levelIndex);
  ::Game::BootOptions boot;
  boot.traceSink = [](std::string_view) {};
  ::Game::Boot(e, game->db, boot);
  AutoplayOptions options;
  options.skill = skill;
  options.seed = seed;
  InstallAutoplay(e, options);

  auto* fired = game->db.Load<::Game::WeaponScriptableEvent>("data/combat.json#onWeaponFire");
  // Declared after run and game, so it is destroyed before both; the callback holds the raw
  // address of run.shots.
  Data::Subscription counting;  // the shots of this run, while it lasts
  if (fired)
    counting = fired->SubscribeOnInvoked(Data::Callback<::Game::Weapon* const&>::Function(
        [](void* c, ::Game::Weapon* const&) { ++*static_cast<int*>(c); }, &run.shots));
  float startedAt = -1;
  int lifeAtStart = -1;
  using State = ::Game::GameManager::GameState;
  // The 30 extra game seconds leave room for the time before play begins: with a limit of 180 that
  // is about 13650 frames. If they run out first, the run stays lost with 0 seconds.
  for (int frame = 0; frame < int((timeLimit + 30) / kDt); ++frame) {
    e.Step(kDt);
    const auto* gm = ::Game::GameManager::Instance();
    if (!gm) continue;
    const State state = gm->State();
    // Taken once, on the first frame of play, so menu time is not counted and the life lost has a
    // baseline.
    if (state == State::Game && startedAt < 0) {
      startedAt = e.GetTime().time;
      if (const auto* p = ::Game::Player::Instance())
        if (const auto* d = p->GetNode()->GetComponent<::Game::Damageable>()) lifeAtStart = d->Life();
    }
    const bool over = state == State::Win || state == State::Lose;
    // On a timeout the state is neither Win nor Lose, so won becomes false. Play that began at 2 s
    // under a limit of 180 stops on the first frame past 182 s.
    if (startedAt >= 0 && (over || e.GetTime().time - startedAt > timeLimit)) {
      run.won = state == State::Win;
      run.seconds = e.GetTime().time - startedAt;
      break;
    }
  }
  if (const auto* p = ::Game::Player::Instance())
    if (const auto* d = p->GetNode()->GetComponent<::Game::Damageable>(); d && lifeAtStart >= 0)
      run.hitsTaken = std::max(0, lifeAtStart - d->Life());
  if (auto* kills = game->db.Load<Data::IntScriptableData>("data/run.json#enemiesKilled")) run.kills = kills->Value();
  if (auto* money = game->db.Load<Data::IntScriptableData>("data/run.json#endOfLevelMoney"); money && run.won)
    run.money = money->Value();
  if (const auto* manager = ::Game::GameManager::Instance(); manager) {
    if (auto* params = game->db.Load<::Game::GameParams>("data/GameParams.json"); params && params->LevelCollection()) {
      const auto& levels = params->LevelCollection()->Levels();
      if (levelIndex < int(levels.size()) && levels[size_t(levelIndex)])
        run.level = levels[size_t(levelIndex)]->SceneName();
    }
  }
  // Reached when the index lies past the list, or the entry is null or unnamed: index 2 becomes
  // "level 3".
  if (run.level.empty()) run.level = "level " + std::to_string(levelIndex + 1);
  return run;
}

std::vector<LevelRun> MeasureBalance(const BalanceDef& def) {
  std::vector<int> levels = def.levels;
  if (levels.empty())
    for (int i = 0, n = CountLevels(def.content); i < n; ++i) levels.push_back(i);
  std::vector<LevelRun> runs;
  for (const Skill& skill : def.skills)
    for (int level : levels)
      for (int r = 1; r <= def.runs; ++r) {
        // Seeds restart at 1 for each skill and level, so skills are compared on the same seeds.
        runs.push_back(PlayLevel(def.content, level, skill, uint64_t(r), def.timeLimit));
        // The reference points into runs, and the next push_back may move it, so a callback must
        // copy what it keeps.
        if (def.onRun) def.onRun(runs.back());
      }
  return runs;
}

std::string FormatRun(const LevelRun& r) {
  return fmt::format("level {} ({}): {} in {:.1f} s, {} shot(s), {} kill(s), {} hit(s) taken, {} money [{}, seed {}]",
                     r.level, r.levelIndex + 1, r.won ? "won" : "lost", r.seconds, r.shots, r.kills, r.hitsTaken,
                     r.money, r.skill, r.seed);
}

namespace {
struct Summary {
  int runs = 0, wins = 0;
  double seconds = 0, hits = 0;
};
}  // namespace

std::string BalanceMarkdown(const std::vector<LevelRun>& runs) {
  // The skill half of the key stays empty, which gives one row per level, sorted by index.
  std::map<std::tuple<int, std::string>, std::string> names;
  std::map<std::tuple<int, std::string>, Summary> by;  // (level, skill)
  // A vector keeps the columns in the order the skills first appear.
  std::vector<std::string> skills;
  for (const LevelRun& r : runs) {
    Summary& s = by[{r.levelIndex, r.skill}];
    ++s.runs;
    s.wins += r.won;
    s.seconds += r.seconds;
    s.hits += r.hitsTaken;
    names[{r.levelIndex, ""}] = r.level;
    if (std::find(skills.begin(), skills.end(), r.skill) == skills.end()) skills.push_back(r.skill);
  }
  std::string out = "| level |";
  for (const auto& s : skills) out += " " + s + ": won | time s | hits |";
  out += "\n|---|";
  for (size_t i = 0; i < skills.size(); ++i) out += "---|---|---|";
  out += "\n";
  for (const auto& [key, name] : names) {
    const int level = std::get<0>(key);
    out += fmt::format("| {} {} |", level + 1, name);
    for (const auto& skill : skills) {
      auto it = by.find({level, skill});
      if (it == by.end()) {
        out += " | | |";
        continue;
      }
      // An entry exists only once a run was added, so runs is at least 1 here. One win in two runs
      // of 40 and 50 s prints "1/2 | 45.0".
      const Summary& s = it->second;
      out += fmt::format(" {}/{} | {:.1f} | {:.1f} |", s.wins, s.runs, s.seconds / s.runs, s.hits / s.runs);
    }
    out += "\n";
  }
  return out;
}

std::string BalanceCsv(const std::vector<LevelRun>& runs) {
  std::string out = "level_index,level,skill,seed,won,seconds,shots,kills,hits_taken,money\n";
  for (const LevelRun& r : runs)
    out += fmt::format("{},{},{},{},{},{:.2f},{},{},{},{}\n", r.levelIndex + 1, r.level, r.skill, r.seed, r.won ? 1 : 0,
                       r.seconds, r.shots, r.kills, r.hitsTaken, r.money);
  return out;
}

}  // namespace Game::Bot
