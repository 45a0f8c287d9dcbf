/*
 * Checks the game's content in two separate ways. CheckGameContent reads scene and template files
 * as raw JSON, walks their node trees and reports through one ContentReport, while the checks that
 * AddGameContentChecks registers look at assets already loaded in the index and append to an error
 * list. The JSON path collects and sorts the files, skips what the format's check refuses, then
 * applies rules to each component by its type name. Wallets and paid currencies are gathered
 * during the walk and compared only when the whole file has been seen.
 */
#include "game/content_checks.h"
#include "game/content_report.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/limits.h"
#include "engine/assets/template.h"
#include "engine/assets/validate_wiring.h"
#include "game/flow/game_params.h"
#include "game/flow/state_machine.h"
#include "game/foundation/pooling/pooling.h"
#include "game/foundation/save/save_data.h"
#include "game/kit/level_info.h"
#include "game/kit/wallet.h"

namespace Game {

namespace {

using json = nlohmann::json;
using Report = ContentReport;

// Matched against the "type" string of a component in the JSON, so a new ranged weapon type gets
// the tuning checks only once its name is added here.
const std::set<std::string> kRangedWeapons{"RangedWeapon", "SniperWeapon"};
const std::set<std::string> kColliders{"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"};

// A number the record must carry, not below zero.
void RequireNonNegative(Report& r, const std::string& file, const std::string& at, const json& record,
                        const char* field) {
  // A record that is not an object is reported like a missing field. A value that is present but
  // not a number passes here without a report.
  if (!record.is_object() || !record.contains(field)) {
    r.Add(file, at + "/" + field, "missing; a weapon needs it set");
    return;
  }
  const json& v = record[field];
  if (v.is_number() && v.get<double>() < 0) r.Add(file, at + "/" + field, "must not be negative");
}
// The optional counterpart of RequireNonNegative: a missing field is fine, and only a number below
// zero is reported.
void NotNegative(Report& r, const std::string& file, const std::string& at, const json& record, const char* field) {
  if (record.is_object() && record.contains(field) && record[field].is_number() && record[field].get<double>() < 0)
    r.Add(file, at + "/" + field, "must not be negative");
}

// Gathered over one file's walk. A win screen may come before the wallet it pays into, so the two
// lists can be compared only after the last node.
struct FileState {
  std::vector<std::string> walletCurrencies;
  std::vector<std::pair<std::string, std::string>> paidCurrencies;  // (pointer, currency)
};

void CheckComponents(Report& r, const std::string& file, const std::string& at, const json& node, FileState& fs) {
  if (!node.contains("components") || !node["components"].is_array()) { return; }
  const json& comps = node["components"];
  // The types are collected before any rule runs, so an Enemy listed ahead of its Health or
  // collider is not reported just because of the order.
  std::set<std::string> types;
  for (const json& c : comps)
    if (c.is_object() && c.contains("type") && c["type"].is_string()) types.insert(c["type"].get<std::string>());
  for (size_t i = 0; i < comps.size(); ++i) {
    const json& c = comps[i];
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
    const std::string type = c["type"].get<std::string>();
    // Uses the index in the full array, counting entries the loop skips, so the pointer leads to
    // the right element: the third component of the first node is /nodes/0/components/2.
    const std::string p = at + "/components/" + std::to_string(i);
    if (kRangedWeapons.count(type)) {
      if (!c.contains("data")) {
        r.Add(file, p + "/data", "missing; a ranged weapon needs its tuning (power, fireRate)");
      } else {
        const json& d = c["data"];
        RequireNonNegative(r, file, p + "/data", d, "power");
        RequireNonNegative(r, file, p + "/data", d, "fireRate");
        // These three are optional, unlike power and fireRate above, and only a negative number is
        // wrong.
        for (const char* f : {"projectileSpeed", "projectileLifeTime", "raycastRange"})
          NotNegative(r, file, p + "/data", d, f);
      }
    } else if (type == "ThrowableWeapon") {
      // A throwable may leave out its whole data record, but one that has a record must set power
      // in it.
      if (c.contains("data")) {
        RequireNonNegative(r, file, p + "/data", c["data"], "power");
        NotNegative(r, file, p + "/data", c["data"], "timeBetweenThrow");
      }
    } else if (type == "Enemy") {
      // Looks at this node's own components only: a Damageable on a child does not satisfy the
      // rule. Each missing part gets its own line, so a bare Enemy yields four problems.
      if (!types.count("Damageable")) r.Add(file, p, "an Enemy needs a Damageable on its own node");
      if (!types.count("Health")) r.Add(file, p, "an Enemy's Damageable needs a Health");
      if (!types.count("NavMeshAgent")) r.Add(file, p, "an Enemy needs a NavMeshAgent on its own node");
      bool collider = false;
      for (const auto& t : types) collider = collider || kColliders.count(t);
      if (!collider) r.Add(file, p, "an Enemy needs a collider on its own node");
    } else if (type == "Damageable") {
      if (!c.contains("health") || c["health"].is_null())
        r.Add(file, p + "/health", "missing; a Damageable needs its Health");
    } else if (type == "PoolManager") {
      if (!c.contains("templateAsset") || c["templateAsset"].is_null())
        r.Add(file, p + "/templateAsset", "missing; a pool needs the template it copies");
      NotNegative(r, file, p, c, "capacity");
      NotNegative(r, file, p, c, "preload");
    } else if (type == "Wallet") {
      if (!c.contains("currency") || c["currency"].is_null())
        r.Add(file, p + "/currency", "missing; a wallet shows one currency");
      else if (c["currency"].is_string()) fs.walletCurrencies.push_back(c["currency"].get<std::string>());
    } else if (type == "UIWinScreen") {
      // The pointer is kept with the currency because the problem is reported after the walk, when
      // this node is no longer at hand.
      if (c.contains("moneyCurrency") && c["moneyCurrency"].is_string())
        fs.paidCurrencies.emplace_back(p + "/moneyCurrency", c["moneyCurrency"].get<std::string>());
    }
  }
}

// What the run logs as wrong when these components wake, as rules on their data:
// a field that must be set (not missing nor null) for the component to do its job.
struct RequiredField {
  const char* type;
  const char* field;
  const char* message;
};
// To require another field, add a row: CheckRunLogged reports it when it is missing or null, and
// puts the field's name at the end of the pointer.
const RequiredField kRunLoggedFields[] = {
    {"JumpWayPoint", "destination", "missing; a jump needs the platform it lands on, else the chain ends here"},
    {"GameManager", "stateMachine", "missing; without its state machine the game stays in the menu"},
    {"SplashScreenController", "m_levelCollection", "missing; without a level list the main scene is never loaded"},
    {"ThrowableWeaponControls", "damageableHit", "missing; without a hit point nothing is thrown"},
};

// Numbers inside a component's record that the run needs above 0, where 0 is in the
// field's range for other uses (a ranged weapon's projectile speed is unused when it casts rays).
struct PositiveField {
  const char* type;
  const char* record;
  const char* field;
  const char* message;
};
const PositiveField kRunLoggedPositive[] = {
    {"ThrowableWeapon", "data", "projectileSpeed", "must be above 0; a grenade thrown at 0 drops where it is"},
};

void CheckRunLogged(Report& r, const std::string& file, const std::string& at, const json& node) {
  if (!node.contains("components") || !node["components"].is_array()) return;
  const json& comps = node["components"];
  for (size_t i = 0; i < comps.size(); ++i) {
    const json& c = comps[i];
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
    // A reference into the document rather than a copy; get_ref throws on a type mismatch, which
    // the is_string test above rules out.
    const std::string& type = c["type"].get_ref<const std::string&>();
    for (const RequiredField& rule : kRunLoggedFields)
      if (type == rule.type && (!c.contains(rule.field) || c[rule.field].is_null()))
        r.Add(file, at + "/components/" + std::to_string(i) + "/" + rule.field, rule.message);
    for (const PositiveField& rule : kRunLoggedPositive) {
      // A component without the record is passed over here, so these rules bite only where the
      // record exists as an object.
      if (type != rule.type || !c.contains(rule.record) || !c[rule.record].is_object()) continue;
      const json& record = c[rule.record];
      // A missing field counts as a problem, as does 0 or less. A value that is not a number is
      // left alone.
      if (!record.contains(rule.field) || (record[rule.field].is_number() && record[rule.field].get<double>() <= 0))
        r.Add(file, at + "/components/" + std::to_string(i) + "/" + rule.record + "/" + rule.field, rule.message);
    }
  }
}

// Checks a node and its children. Files nested past the loader's limit are refused
// before this walk (see Nesting), and the depth is bounded here too.
void Walk(Report& r, const std::string& file, const std::string& at, const json& node, FileState& fs,
          size_t depth = 0) {
  // The roots start at depth 0 and each level of children adds 1, so the recursion stays bounded
  // whatever the tree looks like.
  if (!node.is_object() || depth > engine::kMaxContentJsonDepth) return;
  CheckComponents(r, file, at, node, fs);
  CheckRunLogged(r, file, at, node);
  // Each child's index extends the pointer, as in /nodes/0/children/2, and the same FileState goes
  // down so that the whole tree fills one pair of lists.
  if (node.contains("children") && node["children"].is_array())
    for (size_t i = 0; i < node["children"].size(); ++i)
      Walk(r, file, at + "/children/" + std::to_string(i), node["children"][i], fs, depth + 1);
}

// The deepest nesting of objects and arrays in a JSON text (strings skipped), read
// without building anything, so a file nested a hundred thousand deep costs nothing.
size_t Nesting(const std::string& text) {
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so an escaped quote does not end the string and a
      // brace after it is not counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      // Braces inside a string are text: {"a": "[["} has a nesting of 1, not 3.
      inString = true;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {  // a comment, to the end of its line
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t close = text.find("*/", i + 2);
      // Leaves i on the closing slash, which the loop's ++i then steps past. A comment that never
      // closes ends the scan.
      i = close == std::string::npos ? text.size() : close + 1;
    } else if (c == '{' || c == '[') {
      // The depth is raised before it is compared, so {"a": [{}]} gives 3 and a text with no
      // brackets gives 0.
      deepest = std::max(deepest, ++depth);
    } else if ((c == '}' || c == ']') && depth > 0) {
      // A stray closing bracket at depth 0 is ignored, since the unsigned depth would wrap round
      // to a huge number.
      --depth;
    }
  }
  return deepest;
}

// --- checks of loaded assets ------------------------------------------------------------

// Where an asset stands, as an error begins: its file and the pointer of one field.
engine::LoadError At(const engine::Asset& a, const std::string& field, std::string message) {
  std::string where = a.FieldLocation(field);  // "file: /pointer"
  // Splits at the first ": ", so "data/bank.json: /key" becomes the file data/bank.json and the
  // pointer /key.
  size_t colon = where.find(": ");
  // With no separator there is nothing to split, so the whole location goes in front of the
  // message and file and pointer stay empty.
  if (colon == std::string::npos) return {"", "", where + ": " + message};
  return {where.substr(0, colon), where.substr(colon + 2), std::move(message)};
}

// Keys the settings store holds for the game, each with who writes it: a currency
// sharing a key with another value writes its money over it (the level counter).
void CheckStoredKeys(const engine::ContentIndex& index, std::vector<engine::LoadError>& errors) {
  // Filled with emplace, which keeps the first owner of a key. A value that both saves and loads
  // under one key is therefore entered once and does not clash with itself.
  std::map<std::string, std::string> owners;  // key -> "the level counter 'currentLevel' (data/bank.json)"
  for (engine::Asset* a : index.db->Assets()) {
    auto* data = dynamic_cast<Data::ScriptableData<int32_t>*>(a);
    if (!data) continue;
    for (auto* p : data->Preprocessors())
      if (auto* save = dynamic_cast<Data::SaveIntDataToSettings*>(p); save && !save->key.empty())
        owners.emplace(save->key, "the value '" + a->Name() + "'");
    if (auto* load = dynamic_cast<Data::LoadIntFromSettings*>(data->Initialisation()); load && !load->key.empty())
      owners.emplace(load->key, "the value '" + a->Name() + "'");
  }
  // A second pass, so every integer value's key is known before a currency is tested, whatever the
  // order of the assets.
  for (engine::Asset* a : index.db->Assets()) {
    auto* currency = dynamic_cast<Kit::CurrencyData*>(a);
    if (!currency) continue;
    const std::string& key = currency->StorageKey();
    // When the key is taken, `it` points at the earlier owner, which the message names. Currencies
    // are entered too, so of two that share a key the second is reported.
    auto [it, fresh] = owners.emplace(key, "the currency '" + a->Name() + "'");
    if (!fresh)
      errors.push_back(At(
          *a, "key",
          "the stored key '" + key + "' is already the key of " + it->second + "; the money would be written over it"));
  }
}

// A level list the run could not play through: empty, an entry missing, a scene
// name missing or naming no scene file.
void CheckLevelLists(const engine::ContentIndex& index, std::vector<engine::LoadError>& errors) {
  for (engine::Asset* a : index.db->Assets()) {
    if (auto* info = dynamic_cast<Game::LevelInfo*>(a)) {
      // An empty name is reported as missing; otherwise the scene may be either in the database or
      // on disk under the content root, and is reported only when both lack it.
      if (info->SceneName().empty())
        errors.push_back(At(*a, "m_sceneName", "missing; a level names the scene it loads"));
      else if (!index.db->Find("scenes/" + info->SceneName() + ".scene.json") &&
               !std::filesystem::exists(index.db->ContentRoot() / ("scenes/" + info->SceneName() + ".scene.json")))
        errors.push_back(
            At(*a, "m_sceneName",
               "'" + info->SceneName() + "' names no scene (no scenes/" + info->SceneName() + ".scene.json)"));
    }
    if (auto* list = dynamic_cast<Game::LevelCollection*>(a)) {
      if (list->Levels().empty()) errors.push_back(At(*a, "m_levels", "empty; a level list needs a level"));
      // Each empty slot gets its own error with its index, so a list with holes at 1 and 3 yields
      // m_levels/1 and m_levels/3.
      for (size_t i = 0; i < list->Levels().size(); ++i)
        if (!list->Levels()[i])
          errors.push_back(At(*a, "m_levels/" + std::to_string(i), "missing; no level is loaded"));
    }
    if (auto* params = dynamic_cast<Game::GameParams*>(a); params && !params->LevelCollection())
      errors.push_back(At(*a, "levelCollection", "missing; without a level list no level is loaded"));
    if (auto* machine = dynamic_cast<Game::StateMachineDescription*>(a); machine && !machine->StartingState())
      errors.push_back(At(*a, "_startingState", "missing; a state machine needs a starting state"));
  }
}

// A pool copies its template as it wakes; a template that a pool inside it copies
// again would be copied without end.
void CheckPoolCycles(const engine::ContentIndex& index, std::vector<engine::LoadError>& errors) {
  for (engine::Asset* a : index.db->Assets()) {
    auto* start = dynamic_cast<engine::Template*>(a);
    // Scenes are not used as starting points; the search begins once from each other template.
    if (!start || start->IsScene()) continue;
    std::vector<const engine::Template*> seen{start};
    std::vector<const engine::Template*> todo{start};
    bool loops = false;
    // The bound on `seen` limits the work for one starting template; when it is passed the search
    // ends with `loops` still false.
    while (!todo.empty() && !loops && seen.size() <= engine::kMaxInstantiateDepth * 4) {
      const engine::Template* t = todo.back();
      todo.pop_back();
      // An explicit stack instead of recursion, so a deep node tree inside the template does not
      // use up the call stack.
      std::vector<const engine::Node*> nodes;
      for (auto& r : t->Roots()) nodes.push_back(r.get());
      while (!nodes.empty() && !loops) {
        const engine::Node* n = nodes.back();
        nodes.pop_back();
        for (auto& c : n->Components())
          if (auto* pool = dynamic_cast<const Pooling::PoolManager*>(c.get()); pool && pool->templateAsset) {
            // Only a way back to `start` counts. If A pools B, B pools C and C pools B, then B and
            // C are each reported from their own search, while A, which merely leads into the
            // loop, is not.
            if (pool->templateAsset == start) loops = true;
            else if (std::find(seen.begin(), seen.end(), pool->templateAsset) == seen.end()) {
              seen.push_back(pool->templateAsset);
              todo.push_back(pool->templateAsset);
            }
          }
        for (auto& child : n->Children()) nodes.push_back(child.get());
      }
    }
    // The pointer is left empty because the loop may run through several templates and belongs to
    // no single field.
    if (loops)
      errors.push_back(
          {start->Path(), "", "a pool inside this template copies it again: it would be copied without end"});
  }
}

}  // namespace

// The names given here label the checks; the functions run later over the loaded index, not during
// this call.
void AddGameContentChecks() {
  engine::AddContentCheck("stored keys", CheckStoredKeys);
  engine::AddContentCheck("level lists", CheckLevelLists);
  engine::AddContentCheck("pool cycles", CheckPoolCycles);
}

int CheckGameContent(const std::filesystem::path& dir, std::ostream& out) {
  namespace fs = std::filesystem;
  ContentReport r{out};
  std::vector<fs::path> files;
  std::error_code ec;
  // Links are not followed and every file-system call reports instead of throwing: a
  // link that loops or a folder that cannot be read is the format check's to report.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const auto& p = it->path();
    const std::string name = p.filename().string();
    // Kept apart from `ec`, which the loop condition reads: a failed status on one entry must skip
    // that entry and not end the whole listing.
    std::error_code sec;
    // The suffix ".scene.json" alone is 11 characters, so the length test leaves out a file that
    // has nothing in front of it.
    if (it->is_regular_file(sec) && !sec &&
        (name.size() > 11 && (name.ends_with(".scene.json") || name.ends_with(".template.json"))))
      files.push_back(p);
  }
  // A directory listing has no set order; sorting makes the report come out the same for the same
  // content.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    // Relative to `dir` and with forward slashes, so the printed paths do not depend on where the
    // content lies or on the platform.
    const std::string file = p.lexically_relative(dir).generic_string();
    // An exception from one file becomes one problem for that file, and the files after it are
    // still checked.
    try {
      std::error_code sec;
      auto size = fs::file_size(p, sec);
      if (sec || size > engine::AssetDatabase::kMaxContentFileBytes) continue;  // the format's check reports it
      std::ifstream in(p, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      // Measured on the text before parsing, so a tree nested too deep is never built.
      if (Nesting(s) > engine::kMaxContentJsonDepth) continue;  // refused by the format's check
      // The `false` turns parse exceptions off: broken JSON comes back as a discarded value, which
      // the next line skips without a report.
      json doc = json::parse(s.data(), s.data() + s.size(), nullptr, false, /*ignore_comments=*/true);
      if (doc.is_discarded() || !doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) continue;
      // A new state for each file: a wallet in one scene does not cover a win screen in another.
      FileState fs;
      for (size_t i = 0; i < doc["nodes"].size(); ++i)
        Walk(r, file, "/nodes/" + std::to_string(i), doc["nodes"][i], fs);
      // Runs once the walk has filled both lists. A file with no win screen currency adds nothing
      // here, whether it has wallets or not.
      for (const auto& [pointer, currency] : fs.paidCurrencies) {
        bool found = false;
        for (const auto& w : fs.walletCurrencies) found = found || w == currency;
        if (!found)
          r.Add(file, pointer, "no Wallet in this file shows '" + currency + "': the money could not be paid");
      }
    } catch (const std::exception& e) { r.Add(file, "", std::string("cannot be checked: ") + e.what()); }
  }
  // Written straight to `out` and not through Add, so the summary line does not count itself.
  out << "game checks: " << r.count << " problem(s)\n";
  return r.count;
}

}  // namespace Game
