/*
 * Plays the balance runs and reports them as a line per run, a CSV, and a Markdown table that is
 * printed and spliced into a page. MeasureBalance does the playing and calls back with each run,
 * which is also where an expert's loss is noted. That note sets the exit code only once the page
 * is written, so a failed page write returns 2 even when the expert lost.
 */
#include "app/balance_command.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/bot/balance.h"

namespace app {
namespace {

constexpr const char* kBegin = "<!-- balance-table -->";
constexpr const char* kEnd = "<!-- /balance-table -->";

// Replaces the table between the markers of the page, keeping the words around it.
bool WriteTable(const std::filesystem::path& page, const std::string& table) {
  std::string text;
  if (std::ifstream in(page); in) {
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  const auto b = text.find(kBegin), e = text.find(kEnd);
  const std::string block = std::string(kBegin) + "\n" + table + kEnd;
  // Replaces from the start of the opening marker through the end of the closing one, which is 23
  // characters long: markers at 100 and 400 replace 323 characters. A page that is absent, or
  // whose markers are missing or reversed, gets the block appended.
  if (b != std::string::npos && e != std::string::npos && e > b) text.replace(b, e + std::strlen(kEnd) - b, block);
  else text += "\n" + block + "\n";
  std::ofstream out(page);
  out << text;
  return bool(out);
}

}  // namespace

int RunBalance(const std::filesystem::path& content, int runs, const std::filesystem::path& out) {
  Game::Bot::BalanceDef def;
  def.content = content;
  def.runs = runs;
  bool expertLost = false;
  def.onRun = [&](const Game::Bot::LevelRun& r) {
    std::printf("%s\n", Game::Bot::FormatRun(r).c_str());
    std::fflush(stdout);
    expertLost = expertLost || (r.skill == Game::Bot::Skill::Expert().name && !r.won);
  };
  const auto all = Game::Bot::MeasureBalance(def);
  const std::string table = Game::Bot::BalanceMarkdown(all);
  std::printf("\n%s", table.c_str());
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  std::ofstream(out / "balance.csv") << Game::Bot::BalanceCsv(all);
  if (!WriteTable(out / "balance.md", table)) {
    std::fprintf(stderr, "--balance: cannot write %s\n", (out / "balance.md").string().c_str());
    return 2;
  }
  std::printf("balance: %zu run(s); the table is in %s, the runs in %s\n", all.size(),
              (out / "balance.md").string().c_str(), (out / "balance.csv").string().c_str());
  if (expertLost) std::fprintf(stderr, "balance: the expert lost a level\n");
  return expertLost ? 1 : 0;
}

}  // namespace app
