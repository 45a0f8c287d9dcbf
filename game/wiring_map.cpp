/*
 * Reads the content files and works out which objects write, raise or read each bank value, event
 * and state event, then prints the result as text or as a Graphviz graph. One Builder goes over
 * each parsed file twice: CollectIds records the local ids, since a call may name an object that
 * comes later, and Walk then hands typed objects to Owner and direct calls to CallOnAsset. Keys
 * gather over all files, while the file name and ids belong to the current one, so both must be
 * set before its walk.
 */
#include "game/wiring_map.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/assets/asset_database.h"
#include "engine/assets/validate_wiring.h"
#include "engine/reflect/type.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"
#include "game/foundation/databank/wiring_checks.h"

namespace Game {
namespace {

using json = nlohmann::json;
using engine::reflect::FieldInfo;
using engine::reflect::FieldKind;
using engine::reflect::Registry;
using engine::reflect::TypeInfo;

// Content nests no deeper than this in practice; a walk stops descending there, as the loader refuses deeper files.
constexpr int kMaxDepth = 256;

// What shares a channel: values by name (or the asset itself) and value type, events by name.
using ChannelId = std::tuple<int /*0 value, 1 event, 2 state event*/, std::string, std::string, const void*>;

// Holds the database by reference, so it must not outlive the content index.
struct Builder {
  const engine::AssetDatabase& db;
  const Registry& registry = Registry::Get();
  // Either type may be unregistered and null; a state reference then gets no state events.
  const TypeInfo* stateType = registry.Find("State");
  const TypeInfo* stateListenerType = registry.Find("BaseStateEventListener");
  // A std::map does not move its elements, so pointers and references to a key stay valid while
  // others are added.
  std::map<ChannelId, WiringKey> keys;
  std::string file;
  std::unordered_map<std::string, std::string> idTypes;  // local id -> registered type (or "node NAME")

  // Turns a reference's text into an asset, or null. Text starting with # is local: #hp inside
  // a.json is looked up as a.json#hp. Text starting with @ names an object in the file, not an
  // asset, and other text must contain .json to count as a path.
  engine::Asset* Resolve(const std::string& text) const {
    if (text.empty() || text[0] == '@') return nullptr;
    if (text[0] == '#') return db.Find(file + text);
    if (text.find(".json") == std::string::npos) return nullptr;
    return db.Find(text);
  }

  // Finds or creates the channel an asset belongs to and adds the asset's path to it. Null means
  // the asset is neither a value nor an event.
  WiringKey* KeyFor(engine::Asset* a, const std::string& path) {
    ChannelId id;
    std::string valueType;
    if (auto* d = dynamic_cast<Data::ScriptableData<>*>(a)) {
      const TypeInfo* t = registry.TypeOf(*a);
      // This name is for display; the channel id below uses the C++ name of the value's type.
      valueType = t ? t->name : d->GetValueType().name();
      // Values that use their name as key share a channel when name and value type agree, so the
      // pointer part is null. Otherwise the asset's address keeps it apart from its namesakes.
      id = {0, d->Name(), d->GetValueType().name(), d->UseNameAsKey ? nullptr : d};
    } else if (dynamic_cast<Data::BaseScriptableEvent*>(a)) {
      id = {1, a->Name(), "", nullptr};
    } else {
      return nullptr;
    }
    WiringKey& k = keys[id];
    // An empty name marks a key just created, so the first asset to reach it fills these in.
    if (k.name.empty()) {
      k.event = std::get<0>(id) == 1;
      k.name = a->Name();
      k.valueType = valueType;
      k.inCode = Data::CodeWriterOf(k.name);
    }
    // Outside the block above, because any asset sharing the channel may be the one with an
    // initial value.
    if (auto* d = dynamic_cast<Data::ScriptableData<>*>(a); d && d->HasInitialisation()) k.initialised = true;
    if (std::find(k.assets.begin(), k.assets.end(), path) == k.assets.end()) k.assets.push_back(path);
    return &k;
  }

  // A state event has no asset of its own: it is keyed by its composed name, and the state machine
  // is given as what raises it.
  WiringKey& StateKey(const std::string& name) {
    WiringKey& k = keys[ChannelId{2, name, "", nullptr}];
    if (k.name.empty()) {
      k.event = k.stateEvent = true;
      k.name = name;
      k.inCode = "the state machine";
    }
    return k;
  }

  // Escapes a key for a JSON Pointer, so a slash in it is not read as a new level: a/b~c becomes
  // a~1b~0c. Going character by character keeps one replacement from altering another's output.
  static std::string Token(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
  }

  // First pass: local ids and what they are.
  void CollectIds(const json& v, int depth) {
    if (depth > kMaxDepth) return;
    if (v.is_object()) {
      auto id = v.find("id");
      if (id != v.end() && id->is_string()) {
        auto t = v.find("type");
        auto n = v.find("name");
        // The type text is preferred; without one a node called Door is recorded as "node Door",
        // or as plain "node" when it has no name. A repeated id keeps the last entry met.
        idTypes[id->get<std::string>()] = t != v.end() && t->is_string()   ? t->get<std::string>()
                                          : n != v.end() && n->is_string() ? "node " + n->get<std::string>()
                                                                           : "node";
      }
      for (const auto& item : v.items()) CollectIds(item.value(), depth + 1);
    } else if (v.is_array()) {
      for (const auto& item : v) CollectIds(item, depth + 1);
    }
  }

  // Entries without a string target and method are skipped, so the result may be shorter than the
  // list.
  std::vector<WiringCall> CallsOf(const json& list) const {
    std::vector<WiringCall> calls;
    if (!list.is_array()) return calls;
    for (const json& c : list) {
      if (!c.is_object()) continue;
      auto target = c.find("target");
      auto method = c.find("method");
      if (target == c.end() || method == c.end() || !target->is_string() || !method->is_string()) continue;
      WiringCall call{target->get<std::string>(), "", method->get<std::string>()};
      if (!call.target.empty() && call.target[0] == '@') {
        std::string id = call.target.substr(1);
        // Of a path just the last part is looked up: @door/handle becomes handle. An unknown id
        // leaves the target type empty.
        if (auto slash = id.rfind('/'); slash != std::string::npos) id = id.substr(slash + 1);
        if (auto it = idTypes.find(id); it != idTypes.end()) call.targetType = it->second;
      } else if (engine::Asset* a = Resolve(call.target)) {
        if (const TypeInfo* t = registry.TypeOf(*a)) call.targetType = t->name;
      }
      calls.push_back(std::move(call));
    }
    return calls;
  }

  // The strings of a reference field's value: one, or a list's items.
  static void Strings(const json& v, std::vector<std::string>& out) {
    if (v.is_string()) out.push_back(v.get<std::string>());
    else if (v.is_array())
      for (const json& item : v)
        if (item.is_string()) out.push_back(item.get<std::string>());
  }

  // One typed object: its reference fields that name bank keys, and what its events call.
  void Owner(const json& v, const TypeInfo& type, const std::string& pointer, const std::string& node) {
    // References are set aside until all fields have been seen, because an event field may come
    // after them and a reader needs the complete list of calls.
    std::vector<std::pair<const FieldInfo*, const json*>> refs;
    std::vector<WiringCall> calls;
    std::map<std::string, std::vector<WiringCall>> callsByField;
    for (const auto& item : v.items()) {
      const FieldInfo* f = type.FindField(item.key());
      if (!f) continue;
      // A list field is judged by what it holds, so a list of assets counts as references.
      const FieldInfo& slot = f->element ? *f->element : *f;
      if (slot.kind == FieldKind::Event) {
        auto c = CallsOf(item.value());
        // Kept both by field and joined: a state listener needs its enter and exit calls apart,
        // while other readers get them all.
        callsByField[item.key()] = c;
        calls.insert(calls.end(), c.begin(), c.end());
      } else if (slot.kind == FieldKind::AssetRef) {
        refs.push_back({f, &item.value()});
      }
    }
    const bool stateListener = stateListenerType && type.IsA(stateListenerType);
    for (auto& [f, value] : refs) {
      std::vector<std::string> texts;
      Strings(*value, texts);
      for (const std::string& text : texts) {
        engine::Asset* a = Resolve(text);
        if (!a) continue;
        WiringEnd end{type.name, node, file, pointer, f->name, "", {}};
        const TypeInfo* assetType = registry.TypeOf(*a);
        if (stateListener && stateType && assetType && assetType->IsA(stateType)) {
          // A state's entry and exit reach this listener's two events, as named events of the bank.
          end.access = "reads";
          // A state named Play gives the keys OnPlayEnter and OnPlayExit, each with the calls of
          // its own event. An event field the object lacks gives an empty list.
          end.calls = callsByField["onEnterState"];
          StateKey("On" + a->Name() + "Enter").readers.push_back(end);
          end.calls = callsByField["onExitState"];
          StateKey("On" + a->Name() + "Exit").readers.push_back(end);
          continue;
        }
        // A local reference is expanded to its full path, so an asset reached from its own file
        // and from another is listed once.
        WiringKey* key = KeyFor(a, text[0] == '#' ? file + text : text);
        if (!key) continue;
        const auto access = Data::AccessOf(type.name, f->name);
        end.access = engine::reflect::AccessName(access);
        // Anything but a plain read is listed as a writer, and ReadsAndWrites is listed on both
        // sides. The calls are attached for a plain read alone.
        if (access == engine::reflect::Access::Reads) {
          end.calls = calls;
          key->readers.push_back(end);
        } else {
          key->writers.push_back(end);
          if (access == engine::reflect::Access::ReadsAndWrites) key->readers.push_back(end);
        }
      }
    }
  }

  // The typed object a walk is inside: calls written in it are its own.
  struct Holder {
    std::string type, pointer;
  };

  // An inspector-bound or timed call whose target is a value or event asset writes or raises it.
  void CallOnAsset(const json& v, const Holder& holder, const std::string& node, const std::string& field) {
    // Walk tries this on each object it visits, so most of the checks here simply sort out objects
    // that are not calls on a bank asset.
    auto target = v.find("target");
    auto method = v.find("method");
    if (target == v.end() || method == v.end() || !target->is_string() || !method->is_string()) return;
    const std::string text = target->get<std::string>();
    engine::Asset* a = Resolve(text);
    if (!a) return;
    WiringKey* key = KeyFor(a, text[0] == '#' ? file + text : text);
    if (!key) return;
    // The method stands in for the access: a call to SetValue is reported as "calls .SetValue".
    key->writers.push_back(
        {holder.type, node, file, holder.pointer, field, "calls ." + method->get<std::string>(), {}});
  }

  // The node name and holder are copied before being changed, so a change reaches the object's own
  // subtree and not its siblings. The order of the visit is also the order in which readers are
  // numbered.
  void Walk(const json& v, const std::string& pointer, const std::string& node, const Holder& holder,
            const std::string& field, int depth) {
    if (depth > kMaxDepth) return;
    if (v.is_array()) {
      // Items keep the field name of their list: the third call in onRaised is still reported
      // under onRaised, with its index 2 in the pointer.
      for (size_t i = 0; i < v.size(); ++i)
        Walk(v[i], pointer + "/" + std::to_string(i), node, holder, field, depth + 1);
      return;
    }
    if (!v.is_object()) return;
    std::string here = node;
    Holder inside = holder;
    auto components = v.find("components");
    // Any one of these three keys is enough to mark an object as a node.
    const bool isNode = components != v.end() || v.contains("children") || v.contains("template");
    if (isNode) {
      auto n = v.find("name");
      auto id = v.find("id");
      if (n != v.end() && n->is_string()) here = n->get<std::string>();
      else if (id != v.end() && id->is_string()) here = id->get<std::string>();
      // The node answers for calls written directly in it, until a registered typed object further
      // in takes over.
      inside = {v.contains("template") ? "template instance" : "node", pointer};
    }
    if (auto t = v.find("type"); t != v.end() && t->is_string())
      if (const TypeInfo* type = registry.Find(t->get<std::string>())) {
        // An unregistered type does not get here, so its calls stay credited to the enclosing
        // holder.
        Owner(v, *type, pointer, here);
        inside = {type->name, pointer};
      }
    CallOnAsset(v, inside, here, field);
    // A node's components are created before its children's.
    if (components != v.end()) Walk(*components, pointer + "/components", here, inside, "components", depth + 1);
    // Components were walked above and must not be counted twice. In this loop alone they would
    // follow children, since nlohmann::json keeps object keys sorted.
    for (const auto& item : v.items())
      if (item.key() != "components" && item.key() != "type")
        Walk(item.value(), pointer + "/" + Token(item.key()), here, inside, item.key(), depth + 1);
  }
};

// The main scene subscribes first; then the files in name order.
bool SubscribesEarlier(const std::string& a, const std::string& b) {
  const bool mainA = a == "scenes/Main.scene.json", mainB = b == "scenes/Main.scene.json";
  // Differing flags mean exactly one name is the main scene. Equal names give false both ways, as
  // std::sort requires.
  if (mainA != mainB) return mainA;
  return a < b;
}

std::string Describe(const WiringEnd& e) {
  std::string s = e.ownerType;
  if (!e.node.empty()) s += " on '" + e.node + "'";
  // An empty pointer means the root of the document and is shown as a slash.
  s += "  " + e.file + " " + (e.pointer.empty() ? "/" : e.pointer) + "  ." + e.field;
  return s;
}

std::string DescribeCall(const WiringCall& c) {
  return c.target + (c.targetType.empty() ? "" : " (" + c.targetType + ")") + " ." + c.method;
}

// Escapes text for a quoted DOT string. The line break ownerLabel puts between type and node name
// becomes a backslash and n, which Graphviz draws as a new line.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s)
    out += c == '"'    ? std::string("\\\"")
           : c == '\\' ? std::string("\\\\")
           : c == '\n' ? std::string("\\n")
                       : std::string(1, c);
  return out + "\"";
}

}  // namespace

WiringMap BuildWiringMap(const std::filesystem::path& dir, const engine::ContentIndex& index) {
  Builder b{*index.db};
  std::vector<std::string> files;
  // The index has an entry per reference, so a file may come up many times and is taken once.
  for (const engine::ContentReference& r : index.references)
    if (std::find(files.begin(), files.end(), r.file) == files.end()) files.push_back(r.file);
  // The file order decides the order in which readers are added, and so the numbers printed beside
  // them.
  std::sort(files.begin(), files.end(), SubscribesEarlier);
  for (const std::string& f : files) {
    std::string text, reason;
    // A file that cannot be read is left out and the others are still mapped.
    if (!engine::AssetDatabase::ReadContentFile(dir, f, text, reason)) continue;
    json doc;
    try {
      doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception&) {
      continue;  // the validator reports why
    }
    b.file = f;
    // Ids left over from the previous file could give a call the type of an unrelated object.
    b.idTypes.clear();
    b.CollectIds(doc, 0);
    b.Walk(doc, "", "", {}, "", 0);
  }
  WiringMap map;
  for (auto& [id, key] : b.keys) map.keys.push_back(std::move(key));
  std::stable_sort(map.keys.begin(), map.keys.end(), [](const WiringKey& a, const WiringKey& b) {
    // The sum ranks values 0, events 1 and state events 2, since a state event sets both flags.
    // Equal names keep the order of their channel ids because the sort is stable.
    return std::tuple(a.event + a.stateEvent, a.name) < std::tuple(b.event + b.stateEvent, b.name);
  });
  return map;
}

void PrintWiring(const WiringMap& map, std::ostream& out) {
  size_t values = 0, events = 0, states = 0;
  // The state flag is tested first because a state event also counts as an event.
  for (const WiringKey& k : map.keys) (k.stateEvent ? states : k.event ? events : values)++;
  out << "wiring: " << values << " value(s), " << events << " event(s), " << states << " state event(s)\n";
  for (const WiringKey& k : map.keys) {
    out << "\n" << (k.stateEvent ? "state event " : k.event ? "event " : "value ") << k.name;
    if (!k.valueType.empty()) out << " (" << k.valueType << ")";
    // Two assets print as [a.json, b.json]; an empty list, as state events have, prints no
    // brackets at all.
    for (size_t i = 0; i < k.assets.size(); ++i)
      out << (i ? ", " : "  [") << k.assets[i] << (i + 1 == k.assets.size() ? "]" : "");
    out << "\n";
    if (!k.inCode.empty()) out << "  " << (k.event ? "raised" : "written") << " in code by " << k.inCode << "\n";
    if (k.initialised) out << "  written as it loads: its initial value\n";
    for (const WiringEnd& w : k.writers) out << "  " << w.access << ": " << Describe(w) << "\n";
    if (k.writers.empty() && k.inCode.empty() && !k.initialised)
      out << "  (nothing in content " << (k.event ? "raises" : "writes") << " it)\n";
    // Numbering starts again at 1 for each key and follows the order in which the readers were
    // found.
    int order = 0;
    for (const WiringEnd& r : k.readers) {
      out << "  " << ++order << ". " << r.access << ": " << Describe(r) << "\n";
      for (const WiringCall& c : r.calls) out << "       -> " << DescribeCall(c) << "\n";
    }
  }
}

void PrintWiringDot(const WiringMap& map, std::ostream& out) {
  out << "digraph wiring {\n  rankdir=LR;\n  node [fontname=\"DejaVu Sans\", fontsize=10];\n";
  // Remember which nodes have been declared, so an object with many edges gets one declaration.
  std::set<std::string> owners, methods;
  // File and pointer together tell apart objects that share a type and node name.
  auto ownerId = [](const WiringEnd& e) { return e.file + e.pointer; };
  auto ownerLabel = [](const WiringEnd& e) { return e.ownerType + (e.node.empty() ? "" : "\n" + e.node); };
  for (const WiringKey& k : map.keys) {
    // The prefix keeps a value and an event of the same name as two nodes.
    const std::string keyId = std::string(k.stateEvent ? "state:" : k.event ? "event:" : "value:") + k.name;
    out << "  " << Quote(keyId) << " [shape=" << (k.event ? "diamond" : "ellipse") << ", style=filled, fillcolor="
        << (k.stateEvent ? "\"#f6d6a8\""
            : k.event    ? "\"#f4b6b6\""
                         : "\"#b6d4f4\"")
        << ", label=" << Quote(k.name) << "];\n";
    if (!k.inCode.empty()) {
      const std::string codeId = "code:" + k.inCode;
      if (owners.insert(codeId).second)
        out << "  " << Quote(codeId) << " [shape=note, label=" << Quote(k.inCode) << "];\n";
      out << "  " << Quote(codeId) << " -> " << Quote(keyId) << " [style=dashed];\n";
    }
    for (const WiringEnd& w : k.writers) {
      if (owners.insert(ownerId(w)).second)
        out << "  " << Quote(ownerId(w)) << " [shape=box, label=" << Quote(ownerLabel(w)) << "];\n";
      out << "  " << Quote(ownerId(w)) << " -> " << Quote(keyId) << ";\n";
    }
    int order = 0;
    for (const WiringEnd& r : k.readers) {
      if (owners.insert(ownerId(r)).second)
        out << "  " << Quote(ownerId(r)) << " [shape=box, label=" << Quote(ownerLabel(r)) << "];\n";
      out << "  " << Quote(keyId) << " -> " << Quote(ownerId(r)) << " [label=" << Quote(std::to_string(++order))
          << "];\n";
      for (const WiringCall& c : r.calls) {
        // The reader's file is part of the id because a target starting with @ has meaning just
        // within its file.
        const std::string callId = r.file + c.target + "." + c.method;
        if (methods.insert(callId).second)
          out << "  " << Quote(callId)
              << " [shape=plaintext, label=" << Quote((c.targetType.empty() ? c.target : c.targetType) + "." + c.method)
              << "];\n";
        out << "  " << Quote(ownerId(r)) << " -> " << Quote(callId) << " [color=gray];\n";
      }
    }
  }
  out << "}\n";
}

}  // namespace Game
