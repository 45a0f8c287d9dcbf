/*
 * Polls the content folder from a frame-end hook and applies edits to the running game. Poll
 * compares a fresh Scan with the times kept in Watch and acts by kind of file: assets are read
 * into the loaded objects, the current level's scene is reloaded through the game's flow,
 * templates are only logged. Problems collect in Watch::problems, which Show turns into one panel.
 * Scene errors come separately, from the scene loader's failure list, so they may show up in a
 * later poll.
 */
#include "app/hot_reload.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Watch {
  engine::AssetDatabase* db = nullptr;
  std::map<std::string, fs::file_time_type> seen;
  Clock::time_point next{};
  size_t failuresSeen = 0;                      // scene loads that failed, as the scene loader counts them
  std::map<std::string, std::string> problems;  // file: what is wrong with it now
  engine::Handle<engine::Node> panel;
  engine::Handle<engine::Text> text;
};

// Keys are paths relative to the root with forward slashes, the form ReloadAssets matches against
// asset paths. Errors go to ec instead of being thrown, since an editor may remove or replace a
// file in the middle of the walk.
std::map<std::string, fs::file_time_type> Scan(const fs::path& root) {
  std::map<std::string, fs::file_time_type> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    out[it->path().lexically_relative(root).generic_string()] = fs::last_write_time(it->path(), ec);
  }
  return out;
}

// Reads an asset file again into the assets already loaded from it.
std::string ReloadAssets(engine::AssetDatabase& db, const std::string& rel) {
  std::ifstream in(db.ContentRoot() / rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // The two flags turn off exceptions and accept comments, so a half-saved file comes back as
  // discarded and the loaded assets keep their values.
  const nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false, true);
  if (doc.is_discarded()) return rel + ": not JSON";
  std::vector<engine::LoadError> errors;
  int updated = 0;
  for (engine::Asset* a : db.Assets()) {
    const std::string& path = a->Path();
    nlohmann::json fields;
    if (path == rel && doc.is_object()) {
      fields = doc;
    } else if (path.size() > rel.size() && path.compare(0, rel.size() + 1, rel + "#") == 0 && doc.contains("assets")) {
      // An asset inside a file is named by its key after a '#': for rel "data/bank.json", 14
      // characters long, the path "data/bank.json#currentLevel" matches on its first 15 and yields
      // "currentLevel". Only loaded assets are visited, so one newly written in the file is not
      // created here, and one removed from it keeps its values.
      const std::string name = path.substr(rel.size() + 1);
      if (!doc["assets"].contains(name)) continue;
      fields = doc["assets"][name];
    } else {
      continue;
    }
    if (!fields.is_object()) continue;
    fields.erase("type");
    db.ReadInto(*a, fields.dump(), &errors, path);
    ++updated;
  }
  engine::log::Info("hot reload: {} read again ({} asset(s) updated in place)", rel, updated);
  return errors.empty() ? std::string() : engine::FormatErrors(errors);
}

void Show(engine::Engine& engine, Watch& w) {
  std::string all;
  for (const auto& [file, why] : w.problems) all += (all.empty() ? "" : "\n") + why;
  if (!w.panel && !all.empty()) {
    engine::Node* root = engine.Scenes().PersistentScene()->CreateNode("Hot Reload Errors");
    root->AddComponent<engine::Canvas>()->sortingOrder = 29000;
    engine::Node* panel = root->CreateChild("Panel");
    auto* rt = panel->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({0, 520});
    rt->SetAnchoredPosition({0, 0});
    panel->AddComponent<engine::Image>()->color = {0.45f, 0.02f, 0.02f, 0.85f};
    engine::Node* label = panel->CreateChild("Errors");
    auto* lrt = label->AddComponent<engine::RectTransform>();
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({-40, -40});
    lrt->SetAnchoredPosition({0, 0});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = 24;
    text->wrap = true;
    text->color = {1, 1, 1, 1};
    w.panel = root;
    w.text = text;
  }
  if (engine::Node* p = w.panel.Get()) p->SetActive(!all.empty());
  if (engine::Text* t = w.text.Get()) t->SetText("Content errors (the game goes on as it was):\n" + all);
}

void Poll(engine::Engine& engine, Watch& w) {
  const fs::path root = w.db->ContentRoot();
  auto now = Scan(root);
  for (const auto& [rel, time] : now) {
    auto old = w.seen.find(rel);
    if (old != w.seen.end() && old->second == time) continue;
    // InstallHotReload has already filled seen, so this skip matters only when its scan found
    // nothing: the first files to appear then become the baseline and do not count as changes.
    if (old == w.seen.end() && w.seen.empty()) continue;  // the first scan
    // Nothing is loaded on the side to check it first: a second load of the content would
    // run its values' initialisations again into the shared data bank (the level counter
    // among them). What fails to load says so, and the game goes on.
    std::string why;
    {
      const auto kind = engine::AssetDatabase::KindOfPath(rel);
      if (kind == engine::AssetDatabase::FileKind::Scene) {
        std::string name = fs::path(rel).filename().string();
        // Cuts the 11-character ending, so "Level3.scene.json" gives "Level3". The subtraction
        // relies on a path of kind Scene having that ending.
        name = name.substr(0, name.size() - std::string(".scene.json").size());
        w.db->ForgetScene(name);
        for (auto it = w.problems.begin(); it != w.problems.end();)  // the level's earlier failures
          it = it->first.rfind("scene ", 0) == 0 ? w.problems.erase(it) : std::next(it);
        Game::LevelManager* levels = Game::LevelManager::Instance();
        if (levels && levels->CurrentLevelSceneName() == name) {
          engine::log::Info("hot reload: {} changed: the level is loaded again", rel);
          // In the menu the level manager loads it again at once; from a run, the game goes
          // back to the menu (the curtain closes), which loads it.
          Game::GameManager* gm = Game::GameManager::Instance();
          if (gm && gm->State() != Game::GameManager::GameState::Menu) {
            gm->Reload();
          } else {
            if (gm) gm->OnMenuEnter();
            levels->OnMenuEnter();
          }
        } else {
          engine::log::Info("hot reload: {} changed: read again at its next load", rel);
        }
      } else if (kind == engine::AssetDatabase::FileKind::Asset) {
        why = ReloadAssets(*w.db, rel);
      } else {
        engine::log::Info("hot reload: {} changed: templates are read again at the next start", rel);
      }
    }
    // Scene and template changes leave why empty; a scene's load errors are picked up after the
    // loop.
    if (why.empty()) {
      w.problems.erase(rel);
    } else {
      engine::log::Error("hot reload: {}", why);
      w.problems[rel] = why;
    }
    Show(engine, w);
  }
  // Replaced only after the loop, which compares against the old times. Files that failed are
  // recorded too, so a broken one is tried again at its next edit, not every second.
  w.seen = std::move(now);
  // A reloaded level that does not load: its errors, as the scene loader reported them.
  const auto& failures = engine::SceneLoadFailures(engine);
  // failuresSeen marks how much of the list is already reported: with 2 seen and 4 now, entries 2
  // and 3 are added as "scene 2" and "scene 3". A later scene change clears entries by that
  // prefix.
  if (failures.size() > w.failuresSeen) {
    for (size_t i = w.failuresSeen; i < failures.size(); ++i) {
      engine::log::Error("hot reload: {}", failures[i]);
      w.problems["scene " + std::to_string(i)] = failures[i];
    }
    w.failuresSeen = failures.size();
    Show(engine, w);
  }
}

}  // namespace

void InstallHotReload(engine::Engine& engine, engine::AssetDatabase& db) {
  auto w = std::make_shared<Watch>();
  w->db = &db;
  // Both baselines are taken before the hook is added, so earlier content and load failures are
  // not reported as news. The hook refers to engine and db without owning them, so both must
  // outlive it; its copy of w keeps the Watch alive.
  w->seen = Scan(db.ContentRoot());
  w->failuresSeen = engine::SceneLoadFailures(engine).size();
  engine.AddPhaseHook(
      engine::Phase::FrameEnd, 950,
      [&engine, w](float) {
        const auto now = Clock::now();
        if (now < w->next) return;
        w->next = now + std::chrono::seconds(1);
        Poll(engine, *w);
      },
      "hot reload");
}

}  // namespace app
