#pragma once
// `railstrike --balance N`: every level played N times at each of the bot's skills.

#include <filesystem>

namespace app {

// Plays the plan, prints a line per run and the table, and writes `out`/balance.csv and the
// table into `out`/balance.md between its markers. Returns 1 when the expert lost a level.
int RunBalance(const std::filesystem::path& content, int runs, const std::filesystem::path& out);

}  // namespace app
