/*
 * Checks level content without running the game: that the level list names real level scenes and
 * that a run can get through each of them. CheckLevels follows the list from the game parameters
 * to scene names, then walks the scene files on disk and gives those with a Level component to
 * CheckLevelScene. LoadScene flattens the JSON tree into a Scene, whose nodes and components refer
 * to each other by index and carry world matrices. Findings go to a ContentReport as file, pointer
 * and message. The parsed JSON must outlive the Scene, which points into it.
 */
#include "game/level_checks.h"
#include "game/content_report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/math.h"
#include "engine/reflect/type.h"

namespace Game {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Report = ContentReport;

// How far off a collider's top an enemy may stand and still have its agent put on the
// navigation ground: the crowd places an agent within 4 m across and 3 m up or down, and
// the mesh keeps half a metre off each edge. Further off, the enemy stands still.
constexpr float kGroundReachSide = 3.5f;
constexpr float kGroundReachUp = 3.0f;
// The player's eyes over a waypoint and the half of the portrait view's width (90 degrees
// high at 9:16): an enemy outside it is off screen when the battle begins.
constexpr float kEyeHeight = 1.6f;
constexpr float kHalfViewDegrees = 29.0f;

// Comments in the file are accepted. A file that cannot be opened and one that does not parse both
// give nullopt, so callers cannot tell the two apart.
std::optional<json> ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  json j = json::parse(ss.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// A missing key, a value that is no string and a parent that is no object all read as empty, so
// callers treat a wrong type like an absent field.
std::string Str(const json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Whether a registered type is, or derives from, `base`; types the registry does not know
// fall back to the names content uses today.
bool IsA(const std::string& type, const char* base, std::initializer_list<const char*> known) {
  // The registry decides first, which lets newly derived types pass without touching the name
  // lists. The names matter when either type is not registered or the registry finds no relation.
  const auto& registry = engine::reflect::Registry::Get();
  const engine::reflect::TypeInfo* t = registry.Find(type);
  const engine::reflect::TypeInfo* b = registry.Find(base);
  if (t && b && t->IsA(b)) return true;
  if (type == base) return true;
  for (const char* k : known)
    if (type == k) return true;
  return false;
}

bool IsWayPoint(const std::string& type) {
  return IsA(type, "WayPoint", {"DefaultWayPoint", "JumpWayPoint", "BattleWayPoint"});
}

// Anything but an array of exactly three numbers gives the fallback as a whole; a partly valid
// vector is not mixed with it.
glm::vec3 Vec(const json& j, glm::vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const json& e : j)
    if (!e.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

glm::mat4 LocalMatrix(const json& node) {
  glm::mat4 m(1.0f);
  if (!node.contains("transform") || !node["transform"].is_object()) return m;
  const json& t = node["transform"];
  glm::vec3 p = t.contains("position") ? Vec(t["position"], glm::vec3(0)) : glm::vec3(0);
  glm::vec3 r = t.contains("rotation") ? Vec(t["rotation"], glm::vec3(0)) : glm::vec3(0);
  glm::vec3 s = t.contains("scale") ? Vec(t["scale"], glm::vec3(1)) : glm::vec3(1);
  // Applied from right to left: scale, then rotation, then translation. Missing parts default to
  // scale 1, no rotation and no offset, so a node without a transform coincides with its parent.
  return glm::translate(m, p) * glm::mat4_cast(engine::EulerDegrees(r)) * glm::scale(glm::mat4(1.0f), s);
}

// One component of a flattened scene: node indexes Scene::nodes, and j points into the parsed
// document rather than holding a copy.
struct Comp {
  int node = -1;
  std::string type;
  const json* j = nullptr;
  std::string pointer;
};

// One node of a flattened scene. The parent, children and comps are indices, which stay valid
// while the vectors grow; parent is -1 at the root. Forward turns the local +Z axis with w = 0, so
// the node's translation has no part in it.
struct Node {
  std::string name;
  std::string pointer;
  const json* j = nullptr;
  int parent = -1;
  std::vector<int> children;
  std::vector<int> comps;
  glm::mat4 world{1.0f};
  glm::vec3 Position() const { return glm::vec3(world[3]); }
  glm::vec3 Forward() const { return glm::normalize(glm::vec3(world * glm::vec4(0, 0, 1, 0))); }
};

// One scene file, flattened: every node and component with its named pointer and its
// world placement, and the ids content references with "@id".
struct Scene {
  std::vector<Node> nodes;
  std::vector<Comp> comps;
  std::map<std::string, int> nodeIds, compIds;

  // Adds a node, its components and then its subtree, depth first. A parent is stored before its
  // children, so its world matrix is ready when they multiply theirs onto it.
  void Add(const json& j, const std::string& pointer, int parent, const glm::mat4& parentWorld) {
    const int index = int(nodes.size());
    nodes.push_back({});
    {
      // The reference lives in this block alone: the recursion below pushes more nodes, which may
      // move the vector's storage and leave it dangling.
      Node& n = nodes.back();
      n.name = Str(j, "name");
      n.pointer = pointer;
      n.j = &j;
      n.parent = parent;
      n.world = parentWorld * LocalMatrix(j);
    }
    if (parent >= 0) nodes[size_t(parent)].children.push_back(index);
    // When an id occurs twice, the later node replaces the earlier one in the map.
    if (std::string id = Str(j, "id"); !id.empty()) nodeIds[id] = index;
    if (j.contains("components") && j["components"].is_array()) {
      const json& list = j["components"];
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string type = Str(list[i], "type");
        const int c = int(comps.size());
        comps.push_back({index, type, &list[i],
                         pointer + "/components/" + std::to_string(i) + (type.empty() ? "" : " (" + type + ")")});
        nodes[size_t(index)].comps.push_back(c);
        if (std::string id = Str(list[i], "id"); !id.empty()) compIds[id] = c;
      }
    }
    if (j.contains("children") && j["children"].is_array()) {
      const json& list = j["children"];
      // A copy for the same reason: a reference into nodes would not survive the recursive calls
      // that take it as parentWorld.
      const glm::mat4 world = nodes[size_t(index)].world;
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string name = Str(list[i], "name");
        Add(list[i], pointer + "/children/" + std::to_string(i) + (name.empty() ? "" : " (" + name + ")"), index,
            world);
      }
    }
  }

  // The node a "@id" reference names (a node's id, or a component's: its node); -1 if none.
  int Resolve(const json& ref) const {
    if (!ref.is_string()) return -1;
    std::string s = ref.get<std::string>();
    if (s.size() < 2 || s[0] != '@') return -1;
    s = s.substr(1);
    // Node ids are looked up before component ids, so a node wins when both carry the same id.
    if (auto it = nodeIds.find(s); it != nodeIds.end()) return it->second;
    if (auto it = compIds.find(s); it != compIds.end()) return comps[size_t(it->second)].node;
    return -1;
  }

  const Comp* Find(int node, const std::function<bool(const std::string&)>& pred) const {
    // Accepts the -1 of a failed Resolve, so lookups can be chained without a test in between.
    if (node < 0) return nullptr;
    for (int c : nodes[size_t(node)].comps)
      if (pred(comps[size_t(c)].type)) return &comps[size_t(c)];
    return nullptr;
  }
  const Comp* Find(int node, const char* type) const {
    return Find(node, [type](const std::string& t) { return t == type; });
  }
  const Comp* WayPointOf(int node) const { return Find(node, IsWayPoint); }
  std::vector<const Comp*> All(const char* type) const {
    std::vector<const Comp*> out;
    // Matches the exact type name: unlike WayPointOf, this does not return components of derived
    // types. The pointers refer into comps and hold as long as nothing is added.
    for (const Comp& c : comps)
      if (c.type == type) out.push_back(&c);
    return out;
  }
};

// A collider's box in its node's frame, for the ground and line-of-sight tests.
struct Box {
  glm::mat4 world, inverse;
  glm::vec3 center, half;
  int node;
};

std::vector<Box> SolidBoxes(const Scene& s) {
  std::vector<Box> out;
  for (const Comp& c : s.comps) {
    // Triggers are passed over since they do not count as solid. A missing center reads as the
    // origin and a missing size as 1 on each axis.
    if (c.type != "BoxCollider" || (c.j->contains("isTrigger") && (*c.j)["isTrigger"] == true)) continue;
    Box b;
    b.world = s.nodes[size_t(c.node)].world;
    // The box stays axis-aligned in its node's frame, and points are brought into that frame
    // through the inverse, so rotated colliders need no special case.
    b.inverse = glm::inverse(b.world);
    b.center = c.j->contains("center") ? Vec((*c.j)["center"], glm::vec3(0)) : glm::vec3(0);
    b.half = 0.5f * (c.j->contains("size") ? Vec((*c.j)["size"], glm::vec3(1)) : glm::vec3(1));
    b.node = c.node;
    out.push_back(b);
  }
  return out;
}

// What hides an enemy from view: solid colliders, and drawn cubes (covers, crates) too.
std::vector<Box> SightBlockers(const Scene& s, std::vector<Box> solid) {
  // The list came in by value, so appending drawn cubes leaves the caller's ground boxes alone; a
  // cube without a collider hides an enemy but does not carry one.
  for (const Comp& c : s.comps) {
    if (c.type != "MeshRenderer" || Str(*c.j, "mesh") != "Cube") continue;
    Box b;
    b.world = s.nodes[size_t(c.node)].world;
    b.inverse = glm::inverse(b.world);
    b.center = glm::vec3(0);
    b.half = glm::vec3(0.5f);
    b.node = c.node;
    solid.push_back(b);
  }
  return solid;
}

// Whether `p` stands on the top of a box: over its top face (within reach of its edge)
// and near its height.
bool StandsOn(const Box& b, glm::vec3 p) {
  // Height is compared in world space, against the centre of the top face.
  glm::vec3 top = glm::vec3(b.world * glm::vec4(b.center.x, b.center.y + b.half.y, b.center.z, 1));
  if (std::abs(p.y - top.y) > kGroundReachUp) return false;
  glm::vec3 local = glm::vec3(b.inverse * glm::vec4(p, 1)) - b.center;
  // The lengths of the matrix's X and Z columns are the node's scale, which turns local distances
  // into world ones so that the reach stays in metres. A half size of 0.5 at scale 10 covers 5 m,
  // or 8.5 m from the centre with the reach. The Y entry is not used.
  glm::vec3 scale(glm::length(glm::vec3(b.world[0])), 1, glm::length(glm::vec3(b.world[2])));
  return std::abs(local.x) * scale.x <= b.half.x * scale.x + kGroundReachSide &&
         std::abs(local.z) * scale.z <= b.half.z * scale.z + kGroundReachSide;
}

// Whether the segment a-b passes through the box (slab test in the box's frame).
bool Blocks(const Box& box, glm::vec3 a, glm::vec3 b) {
  glm::vec3 la = glm::vec3(box.inverse * glm::vec4(a, 1)) - box.center;
  glm::vec3 lb = glm::vec3(box.inverse * glm::vec4(b, 1)) - box.center;
  glm::vec3 d = lb - la;
  // t0 to t1 is the part of the segment inside all slabs tested so far, 0 being a and 1 being b.
  // It can only shrink; once empty, the segment misses the box. An end that lies inside the box
  // counts as blocked.
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    // Almost parallel to this pair of faces: dividing by d would blow up, so the segment is either
    // between them over its whole length or misses the box.
    if (std::abs(d[i]) < 1e-6f) {
      if (std::abs(la[i]) > box.half[i]) return false;
      continue;
    }
    // For a half size of 0.5, a start at -2 and a step of 4, the segment enters at 0.375 and
    // leaves at 0.625. A negative step yields them in reverse, hence the swap.
    float u = (-box.half[i] - la[i]) / d[i], v = (box.half[i] - la[i]) / d[i];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

std::string Label(const Scene& s, int node) {
  const std::string& name = s.nodes[size_t(node)].name;
  return name.empty() ? s.nodes[size_t(node)].pointer : "'" + name + "'";
}

std::string PosText(glm::vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
  return buf;
}

// Runs the checks of one level scene in turn: start waypoint, jumps, battles, then the chain. A
// bad start is reported and the jump and battle checks still run; only the chain, which needs it,
// is left out.
void CheckLevelScene(Report& r, const std::string& file, const Scene& s, const Comp& level) {
  // The start waypoint.
  int start = -1;
  if (level.j->contains("startWayPoint")) start = s.Resolve((*level.j)["startWayPoint"]);
  if (start < 0 || !s.WayPointOf(start)) {
    r.Add(file, level.pointer + "/startWayPoint",
          start < 0 ? "the level has no start waypoint: set startWayPoint to \"@id\" of a waypoint where the run begins"
                    : "names " + Label(s, start) + ", which has no waypoint component");
    // A node without a waypoint is treated like no start from here on, so the chain is not walked
    // from it.
    start = -1;
  }

  // Jumps land on a start waypoint of their platform.
  for (const Comp* jump : s.All("JumpWayPoint")) {
    const json& j = *jump->j;
    int dest = j.contains("destination") ? s.Resolve(j["destination"]) : -1;
    const Comp* platform = s.Find(dest, "Platform");
    // A missing destination, an unknown id and a node without a Platform all end up here and share
    // one message.
    if (!platform) {
      r.Add(file, jump->pointer + "/destination", "a jump needs a destination: \"@id\" of a node with a Platform");
      continue;
    }
    // The conditional makes a temporary, either a copy of the list or a null value, and binding it
    // to a const reference keeps it alive to the end of the loop body.
    const json& starts = (*platform->j).contains("startWayPoints") ? (*platform->j)["startWayPoints"] : json();
    bool any = false;
    // One usable landing point is enough; entries that resolve to no waypoint are not reported
    // singly.
    if (starts.is_array())
      for (const json& w : starts) any = any || s.WayPointOf(s.Resolve(w));
    if (!any)
      r.Add(file, platform->pointer + "/startWayPoints",
            "the platform " + Label(s, dest) + " is reached by the jump " + Label(s, jump->node) +
                " but has no start waypoint to land on");
  }

  // Battles have something to fight; enemies stand on the ground in view of their waypoint.
  const std::vector<Box> boxes = SolidBoxes(s);
  const std::vector<Box> blockers = SightBlockers(s, boxes);
  for (const Comp* battle : s.All("WayPointBattle")) {
    const json& j = *battle->j;
    int enemies = j.contains("enemies") ? s.Resolve(j["enemies"]) : -1;
    int obstacles = j.contains("obstacles") ? s.Resolve(j["obstacles"]) : -1;
    // The group node alone does not count: it needs at least one child to be fought or broken.
    const bool hasEnemies = enemies >= 0 && !s.nodes[size_t(enemies)].children.empty();
    const bool hasObstacles = obstacles >= 0 && !s.nodes[size_t(obstacles)].children.empty();
    if (!hasEnemies && !hasObstacles)
      r.Add(file, battle->pointer,
            "the battle " + Label(s, battle->node) +
                " has no enemies and no obstacles: it would be over as it begins (set enemies to \"@id\" of an "
                "EnemyGroup with enemies below it, or obstacles)");
    if (!hasEnemies) continue;
    // The battle's waypoint: the nearest waypoint at or above the battle's node.
    int wp = battle->node;
    while (wp >= 0 && !s.WayPointOf(wp)) wp = s.nodes[size_t(wp)].parent;
    // The view direction comes from the battle's own node, while the eye below is placed at the
    // waypoint found above it.
    const glm::vec3 facing = s.nodes[size_t(battle->node)].Forward();
    for (int e : s.nodes[size_t(enemies)].children) {
      const Node& enemy = s.nodes[size_t(e)];
      const glm::vec3 at = enemy.Position();
      bool grounded = false;
      for (const Box& b : boxes) grounded = grounded || StandsOn(b, at);
      if (!grounded)
        r.Add(file, enemy.pointer,
              "the enemy " + Label(s, e) + " stands on no navigation ground (the top of a solid collider) at " +
                  PosText(at));
      // Without a waypoint there is no eye to look from, so the ground test is all this enemy
      // gets.
      if (wp < 0) continue;
      const glm::vec3 eye = s.nodes[size_t(wp)].Position() + glm::vec3(0, kEyeHeight, 0);
      const glm::vec3 chest = at + glm::vec3(0, 1, 0), head = at + glm::vec3(0, 1.6f, 0);
      // Heights are dropped, so the angle is purely sideways. An enemy 10 m ahead and 5 m aside is
      // 26.6 degrees off and passes; at 6 m aside it is 31 degrees off and is reported.
      glm::vec3 flat(chest.x - eye.x, 0, chest.z - eye.z);
      glm::vec3 flatFacing(facing.x, 0, facing.z);
      // A zero vector cannot be normalised, so an enemy right at the waypoint or a battle facing
      // straight up or down skips the angle test.
      if (glm::length(flat) > 1e-3f && glm::length(flatFacing) > 1e-3f) {
        float cosAngle = glm::dot(glm::normalize(flat), glm::normalize(flatFacing));
        // Rounding can push the dot product slightly past 1, where acos would give NaN; the clamp
        // prevents that.
        float degrees = glm::degrees(std::acos(std::clamp(cosAngle, -1.0f, 1.0f)));
        if (degrees > kHalfViewDegrees) {
          r.Add(file, enemy.pointer,
                "the enemy " + Label(s, e) + " is out of view from its battle waypoint " + Label(s, wp) + ": " +
                    std::to_string(int(std::lround(degrees))) + " degrees off the battle's direction (at most " +
                    std::to_string(int(kHalfViewDegrees)) + ")");
          // An enemy out of view is not tested for cover as well, so it gets one view message at
          // most.
          continue;
        }
      }
      for (const Box& b : blockers) {
        // Hidden when nothing of it shows: a platform's edge may cover the body and not the head.
        if (Blocks(b, eye, chest) &&
            std::any_of(blockers.begin(), blockers.end(), [&](const Box& o) { return Blocks(o, eye, head); })) {
          r.Add(file, enemy.pointer,
                "the enemy " + Label(s, e) + " is hidden from its battle waypoint " + Label(s, wp) + " by " +
                    Label(s, b.node));
          break;
        }
      }
    }
  }

  // The chain from the start: it ends, and it passes every battle waypoint.
  if (start < 0) return;
  // The chain keeps the order for the loop message, while seen answers whether a node was visited.
  std::vector<int> chain;
  std::set<int> seen;
  for (int at = start; at >= 0;) {
    if (seen.count(at)) {
      std::string path;
      for (int n : chain) path += Label(s, n) + " -> ";
      r.Add(file, s.WayPointOf(chain.back())->pointer + "/next",
            "the waypoint chain loops back to " + Label(s, at) + ": " + path + Label(s, at) +
                "; the last waypoint must have no next");
      // The walk was cut short, so the test for battle waypoints left out would not be meaningful
      // and is skipped.
      return;
    }
    seen.insert(at);
    chain.push_back(at);
    const Comp* w = s.WayPointOf(at);
    if (!w) break;
    int next = -1;
    // A jump's own next is ignored, since the run continues from the platform it lands on.
    if (w->type == "JumpWayPoint" || IsA(w->type, "JumpWayPoint", {})) {
      // Lands on the destination's start waypoint nearest the jump.
      const json& j = *w->j;
      const Comp* platform = s.Find(j.contains("destination") ? s.Resolve(j["destination"]) : -1, "Platform");
      if (platform && platform->j->contains("startWayPoints") && (*platform->j)["startWayPoints"].is_array()) {
        float best = 1e30f;
        for (const json& ref : (*platform->j)["startWayPoints"]) {
          int c = s.Resolve(ref);
          if (!s.WayPointOf(c)) continue;
          float d = glm::length(s.nodes[size_t(c)].Position() - s.nodes[size_t(at)].Position());
          // The strict comparison keeps the first listed waypoint when two are equally near. If
          // none resolves, next stays -1 and the chain ends here.
          if (d < best) best = d, next = c;
        }
      }
    } else if (w->j->contains("next") && (*w->j)["next"].is_array() && !(*w->j)["next"].empty()) {
      // Only the first entry is followed; waypoints reachable through later entries do not count
      // as visited.
      next = s.Resolve((*w->j)["next"][0]);
      if (next < 0 || !s.WayPointOf(next)) {
        r.Add(file, w->pointer + "/next/0", "names no waypoint of this scene: the chain would stop here");
        // Ends the walk, so battle waypoints beyond the broken link are reported as unreached too.
        next = -1;
      }
    }
    at = next;
  }
  for (const Comp* battle : s.All("BattleWayPoint"))
    if (!seen.count(battle->node))
      r.Add(file, battle->pointer,
            "the battle waypoint " + Label(s, battle->node) +
                " is never reached by the chain from the start waypoint " + Label(s, start));
}

// Gives the first Level in depth-first order, or null. The pointer refers into the scene and must
// not outlive it.
const Comp* LevelOf(const Scene& s) {
  for (const Comp& c : s.comps)
    if (c.type == "Level") return &c;
  return nullptr;
}

bool LoadScene(const fs::path& file, json& root, Scene& s) {
  auto j = ReadJson(file);
  if (!j || !j->is_object() || !j->contains("nodes") || !(*j)["nodes"].is_array()) return false;
  // The document has to reach its final place before Add runs, because Add stores addresses inside
  // it. Callers therefore declare root before the Scene and leave it unchanged while they use the
  // scene.
  root = std::move(*j);
  const json& nodes = root["nodes"];
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string name = Str(nodes[i], "name");
    s.Add(nodes[i], "/nodes/" + std::to_string(i) + (name.empty() ? "" : " (" + name + ")"), -1, glm::mat4(1.0f));
  }
  return true;
}

// "file#id" or "#id" (in `here`): the file and the id.
std::pair<std::string, std::string> SplitRef(const std::string& ref, const std::string& here) {
  // "data/A.json#x" splits into "data/A.json" and "x", while "#x" takes the file from here.
  // Without a hash the whole text is the file and the id is empty.
  size_t hash = ref.find('#');
  if (hash == std::string::npos) return {ref, {}};
  return {hash == 0 ? here : ref.substr(0, hash), ref.substr(hash + 1)};
}

// One entry of the level list. The why text is filled when scene is empty, and CheckLevels reports
// it at file and pointer.
struct LevelEntry {
  std::string scene;  // empty: the entry names no scene
  std::string file, pointer, why;
};

// The level list's entries, each with where it is written; false (with `error`) when
// the list itself cannot be found.
bool ReadLevelList(const fs::path& dir, std::vector<LevelEntry>& out, std::string& listPath, std::string& error) {
  // Follows the references from the parameters to the list and on to each level info. A broken
  // link up to the list fails the whole read, while a broken entry is kept with its reason so that
  // the others are still checked.
  const std::string paramsFile = "data/GameParams.json";
  auto params = ReadJson(dir / paramsFile);
  if (!params) {
    error = paramsFile + " cannot be read";
    return false;
  }
  listPath = Str(*params, "levelCollection");
  if (listPath.empty()) {
    error = paramsFile + ": /levelCollection: missing; the game has no level list";
    return false;
  }
  auto [listFile, listId] = SplitRef(listPath, paramsFile);
  auto list = ReadJson(dir / listFile);
  if (!list || !list->contains("assets") || !(*list)["assets"].contains(listId)) {
    error = paramsFile + ": /levelCollection: '" + listPath + "' names no asset";
    return false;
  }
  const json& levels = (*list)["assets"][listId]["m_levels"];
  // A list asset without an m_levels array counts as an empty list, not as an error.
  if (!levels.is_array()) return true;
  for (size_t i = 0; i < levels.size(); ++i) {
    LevelEntry e;
    e.file = listFile;
    e.pointer = "/assets/" + listId + "/m_levels/" + std::to_string(i);
    // A relative "#id" is resolved against the list's file, not the parameters' file. An entry
    // that is no string becomes an empty reference and so ends up without a scene.
    auto [infoFile, infoId] = SplitRef(levels[i].is_string() ? levels[i].get<std::string>() : "", listFile);
    // Infos kept in the list's own file reuse the parsed document instead of reading it again.
    auto info = infoFile == listFile ? list : ReadJson(dir / infoFile);
    if (info && info->contains("assets") && (*info)["assets"].contains(infoId))
      e.scene = Str((*info)["assets"][infoId], "m_sceneName");
    if (e.scene.empty()) e.why = "names no level info with a scene (m_sceneName)";
    out.push_back(e);
  }
  return true;
}

std::string ScenePath(const std::string& scene) { return "scenes/" + scene + ".scene.json"; }

}  // namespace

// Scene names in list order. Entries without a scene stay in as empty strings, so an index here
// matches the index in the list. On failure the result is empty and only error is written;
// listPath is set on success.
std::vector<std::string> LevelListScenes(const fs::path& dir, std::string* listPath, std::string* error) {
  std::vector<LevelEntry> entries;
  std::string path, why;
  std::vector<std::string> out;
  if (!ReadLevelList(dir, entries, path, why)) {
    if (error) *error = why;
    return out;
  }
  if (listPath) *listPath = path;
  for (const LevelEntry& e : entries) out.push_back(e.scene);
  return out;
}

bool IsLevelScene(const fs::path& dir, const std::string& sceneName) {
  json root;
  Scene s;
  // False both for a scene that cannot be loaded and for one without a Level.
  return LoadScene(dir / ScenePath(sceneName), root, s) && LevelOf(s);
}

// Checks the list first and the scene files second, so a level scene is examined even if no list
// entry names it. Returns the report's count.
int CheckLevels(const fs::path& dir, std::ostream& out) {
  ContentReport r{out};
  std::vector<LevelEntry> entries;
  std::string listPath, why;
  // A folder without game parameters (a fixture of one scene) has no list to check.
  if (fs::exists(dir / "data/GameParams.json") && !ReadLevelList(dir, entries, listPath, why)) r.Add("data", "", why);
  for (const LevelEntry& e : entries) {
    if (e.scene.empty()) {
      r.Add(e.file, e.pointer, e.why);
      continue;
    }
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined reads as
    // missing.
    if (!fs::exists(dir / ScenePath(e.scene), ec)) {
      r.Add(e.file, e.pointer, "the level '" + e.scene + "' has no scene file (" + ScenePath(e.scene) + ")");
    } else if (!IsLevelScene(dir, e.scene)) {
      r.Add(e.file, e.pointer,
            "'" + e.scene + "' is not a level scene: it has no Level component (a level list names level scenes only)");
    }
  }
  std::error_code ec;
  std::vector<fs::path> files;
  // A missing scenes folder sets ec and the loop is not entered, leaving no files to check.
  for (auto it = fs::recursive_directory_iterator(dir / "scenes", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().string().ends_with(".scene.json")) files.push_back(it->path());
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    // Both are fresh for each file, and root comes first so that it is destroyed after the scene
    // pointing into it.
    json root;
    Scene s;
    if (!LoadScene(f, root, s)) continue;  // the format's own check reports it
    if (const Comp* level = LevelOf(s)) CheckLevelScene(r, fs::relative(f, dir).generic_string(), s, *level);
  }
  return r.count;
}

}  // namespace Game
