/*
 * Reads scene and template files as plain JSON and prints a line for each rule of the game they
 * break. CheckGameContent gathers and sorts the files, then Walk goes down each node tree and
 * hands each node to CheckComponents. One Report counts problems across the run, while a FileState
 * collects the currencies of a single file. Those are compared after the whole file has been
 * walked, because a wallet may come later than the screen that pays into it.
 */
#include "game/content_checks.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Game {

namespace {

using json = nlohmann::json;

// Add is the one place that prints a problem and counts it, so the total matches the lines
// written.
struct Report {
  std::ostream& out;
  int count = 0;
  void Add(const std::string& file, const std::string& pointer, const std::string& message) {
    out << file << ": " << pointer << ": " << message << '\n';
    ++count;
  }
};

// Component types whose tuning record is mandatory; a new ranged weapon type has to be added here
// to be checked.
const std::set<std::string> kRangedWeapons{"RangedWeapon", "SniperWeapon"};
const std::set<std::string> kColliders{"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"};

// A number the record must carry, not below zero.
void RequireNonNegative(Report& r, const std::string& file, const std::string& at, const json& record, const char* field) {
  // A record that isn't an object is reported as if the field were missing.
  if (!record.is_object() || !record.contains(field)) {
    r.Add(file, at + "/" + field, "missing; a weapon needs it set");
    return;
  }
  const json& v = record[field];
  // Zero passes and -1 is reported. A value that isn't a number passes here as well.
  if (v.is_number() && v.get<double>() < 0) r.Add(file, at + "/" + field, "must not be negative");
}
// The optional counterpart of RequireNonNegative: an absent field passes without a report.
void NotNegative(Report& r, const std::string& file, const std::string& at, const json& record, const char* field) {
  if (record.is_object() && record.contains(field) && record[field].is_number() && record[field].get<double>() < 0)
    r.Add(file, at + "/" + field, "must not be negative");
}

// Made afresh for each file, so a wallet in one file can't satisfy a win screen in another.
struct FileState {
  std::vector<std::string> walletCurrencies;
  std::vector<std::pair<std::string, std::string>> paidCurrencies;  // (pointer, currency)
};

// `at` is the JSON pointer of the node. The second component of the first root node is reported as
// "/nodes/0/components/1", followed by the field.
void CheckComponents(Report& r, const std::string& file, const std::string& at, const json& node, FileState& fs) {
  if (!node.contains("components") || !node["components"].is_array()) {
    return;
  }
  const json& comps = node["components"];
  // The node's type names are gathered before any rule runs, so an Enemy finds its Health even
  // when that is listed after it.
  std::set<std::string> types;
  for (const json& c : comps)
    if (c.is_object() && c.contains("type") && c["type"].is_string()) types.insert(c["type"].get<std::string>());
  for (size_t i = 0; i < comps.size(); ++i) {
    const json& c = comps[i];
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
    const std::string type = c["type"].get<std::string>();
    const std::string p = at + "/components/" + std::to_string(i);
    if (kRangedWeapons.count(type)) {
      if (!c.contains("data")) {
        // One report stands for the whole record; the single fields are looked at when it exists.
        r.Add(file, p + "/data", "missing; a ranged weapon needs its tuning (power, fireRate)");
      } else {
        const json& d = c["data"];
        RequireNonNegative(r, file, p + "/data", d, "power");
        RequireNonNegative(r, file, p + "/data", d, "fireRate");
        for (const char* f : {"projectileSpeed", "projectileLifeTime", "raycastRange"}) NotNegative(r, file, p + "/data", d, f);
      }
    } else if (type == "ThrowableWeapon") {
      // Unlike a ranged weapon, a throwable one may leave out its data, but data that is present
      // must hold power.
      if (c.contains("data")) {
        RequireNonNegative(r, file, p + "/data", c["data"], "power");
        NotNegative(r, file, p + "/data", c["data"], "timeBetweenThrow");
      }
    } else if (type == "Enemy") {
      if (!types.count("Damageable")) r.Add(file, p, "an Enemy needs a Damageable on its own node");
      if (!types.count("Health")) r.Add(file, p, "an Enemy's Damageable needs a Health");
      if (!types.count("NavMeshAgent")) r.Add(file, p, "an Enemy needs a NavMeshAgent on its own node");
      bool collider = false;
      // One collider of any listed kind is enough.
      for (const auto& t : types) collider = collider || kColliders.count(t);
      if (!collider) r.Add(file, p, "an Enemy needs a collider on its own node");
    } else if (type == "Damageable") {
      if (!c.contains("health") || c["health"].is_null()) r.Add(file, p + "/health", "missing; a Damageable needs its Health");
    } else if (type == "PoolManager") {
      if (!c.contains("templateAsset") || c["templateAsset"].is_null())
        r.Add(file, p + "/templateAsset", "missing; a pool needs the template it copies");
      NotNegative(r, file, p, c, "capacity");
      NotNegative(r, file, p, c, "preload");
    } else if (type == "Wallet") {
      if (!c.contains("currency") || c["currency"].is_null()) r.Add(file, p + "/currency", "missing; a wallet shows one currency");
      else if (c["currency"].is_string()) fs.walletCurrencies.push_back(c["currency"].get<std::string>());
    } else if (type == "UIWinScreen") {
      if (c.contains("moneyCurrency") && c["moneyCurrency"].is_string())
        fs.paidCurrencies.emplace_back(p + "/moneyCurrency", c["moneyCurrency"].get<std::string>());
    }
  }
}

// Depth-first, parent before children, extending the pointer at each level, as in
// "/nodes/0/children/2".
void Walk(Report& r, const std::string& file, const std::string& at, const json& node, FileState& fs) {
  if (!node.is_object()) return;
  CheckComponents(r, file, at, node, fs);
  if (node.contains("children") && node["children"].is_array())
    for (size_t i = 0; i < node["children"].size(); ++i)
      Walk(r, file, at + "/children/" + std::to_string(i), node["children"][i], fs);
}

}  // namespace

int CheckGameContent(const std::filesystem::path& dir, std::ostream& out) {
  Report r{out};
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // The error code overloads end the listing on a failure where the plain ones would throw.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it); it.increment(ec)) {
    const auto& p = it->path();
    const std::string name = p.filename().string();
    // ".scene.json" is 11 characters long, so a file with exactly that name is passed over.
    if (it->is_regular_file() &&
        (name.size() > 11 && (name.ends_with(".scene.json") || name.ends_with(".template.json"))))
      files.push_back(p);
  }
  // Directory order is unspecified; sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests for.
    json doc = json::parse(s.data(), s.data() + s.size(), nullptr, false, /*ignore_comments=*/true);
    if (doc.is_discarded() || !doc.contains("nodes") || !doc["nodes"].is_array()) continue;  // the format's check reports it
    const std::string file = std::filesystem::relative(p, dir).generic_string();
    FileState fs;
    for (size_t i = 0; i < doc["nodes"].size(); ++i) Walk(r, file, "/nodes/" + std::to_string(i), doc["nodes"][i], fs);
    for (const auto& [pointer, currency] : fs.paidCurrencies) {
      bool found = false;
      for (const auto& w : fs.walletCurrencies) found = found || w == currency;
      if (!found) r.Add(file, pointer, "no Wallet in this file shows '" + currency + "': the money could not be paid");
    }
  }
  out << "game checks: " << r.count << " problem(s)\n";
  return r.count;
}

}  // namespace Game
