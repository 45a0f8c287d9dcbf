#pragma once
// Difficulty, measured: the bot plays each level a number of times at each skill, each run a
// fresh game started at that level with its own seed, and what happened is counted.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/bot/skill.h"

namespace Game::Bot {

// One level played once.
struct LevelRun {
  int levelIndex = 0;
  std::string level;  // the level scene's name
  std::string skill;
  uint64_t seed = 0;
  bool won = false;
  float seconds = 0;  // game seconds from the game state to the end (or the time limit)
  int shots = 0;      // weapon fire events: shots and throws
  int kills = 0;
  int hitsTaken = 0;  // life the player lost
  int money = 0;      // paid for the run (a won one)
};

struct BalanceDef {
  std::filesystem::path content;  // the content folder
  std::vector<int> levels;        // level indices to play; empty: every level of the list
  std::vector<Skill> skills = Skill::All();
  int runs = 1;                                // per level and skill, seeds 1..runs
  float timeLimit = 180;                       // game seconds a run may take before it counts as lost
  std::function<void(const LevelRun&)> onRun;  // after each run
};

// The game's types must be registered (Game::RegisterGameTypes) before any of these runs.

// The number of levels in the content's level list (0 when it cannot be read).
int CountLevels(const std::filesystem::path& content);

// Plays one level once from a fresh game at that level.
LevelRun PlayLevel(const std::filesystem::path& content, int levelIndex, const Skill& skill, uint64_t seed,
                   float timeLimit = 180);

// Every run of the plan, in order: skill by skill, level by level, seed by seed.
std::vector<LevelRun> MeasureBalance(const BalanceDef& def);

// One line of a run: "level Level2 (2): won in 41.3 s, 12 shots, 6 kills, 1 hit taken, 18 money [expert, seed 1]".
std::string FormatRun(const LevelRun& run);

// The table of the runs as Markdown (win rate, mean time and hits per level and skill) and as CSV.
std::string BalanceMarkdown(const std::vector<LevelRun>& runs);
std::string BalanceCsv(const std::vector<LevelRun>& runs);

}  // namespace Game::Bot
