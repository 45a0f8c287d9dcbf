// Phase one of a file: its objects are created (so references to them can be
// taken before any field is read), nodes and template instances built.
#include "engine/assets/node_builder.h"

#include <fmt/core.h>

#include "engine/assets/template.h"
#include "engine/reflect/type_listing.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::assets_detail {

namespace {

// The caller gives the name and path because they differ by file form: a single asset is named by
// StemOf of its file's path, a sub-asset by its key. An error returns before anything reaches the
// entry, so an asset that fails here is in neither owned nor byName.
void CreateAsset(Ctx& c, FileEntry& e, const json& j, std::string name, std::string path) {
  if (!j.is_object()) {
    Reader::Expect(c, "an asset object with a \"type\"", j);
    return;
  }
  auto t = j.find("type");
  if (t == j.end()) {
    c.loader.AddError(c, "an asset needs a \"type\" (its registered type name)");
    return;
  }
  Scope s(c.ptr, "type");
  if (!t->is_string()) return Reader::Expect(c, "a type name", *t);
  const std::string& typeName = t->get_ref<const std::string&>();
  const TypeInfo* type = reflect::Registry::Get().Find(typeName);
  if (!type)
    return c.loader.AddError(
        c, fmt::format("unknown type '{}'{}", typeName,
                       reflect::DidYouMean(
                           typeName, reflect::TypeNames(reflect::Registry::Get(), int(reflect::Category::Asset)))));
  if (type->category != reflect::Category::Asset)
    return c.loader.AddError(c, fmt::format("'{}' is not an asset type", typeName));
  std::unique_ptr<Object> made = type->createObject ? type->createObject() : nullptr;
  auto* asset = dynamic_cast<Asset*>(made.get());
  if (!asset) {
    return c.loader.AddError(
        c, made ? fmt::format("'{}' does not derive from engine::Asset", typeName)
                : fmt::format("'{}' cannot be created (abstract, or no default constructor)", typeName));
  }
  // Ownership passes from made to the entry. Releasing only after the cast succeeded lets made
  // destroy an object of the wrong class on the return above.
  made.release();
  asset->SetName(std::move(name));
  asset->SetPath(std::move(path));
  asset->SetDatabase(&c.loader.Db());
  e.owned.emplace_back(asset);
  // The queued pointer must name the asset, not its "type" key, so the last token is taken off for
  // Str(). Pushing it back leaves the token that the scope takes off when it ends.
  c.ptr.Pop();
  // Keeps the address of j, which lies in the entry's parsed document: that document must stay in
  // place and unchanged until phase two has read the fields.
  e.work->fields.push_back({&j, asset, type, c.ptr.Str(), kReservedType});
  c.ptr.Push("type");
  if (e.multi) e.byName[asset->Name()] = asset;
  else e.single = asset;
}

// Composite ids ("gun1/muzzle", the internals of a nested instance) are made by the loader only.
void RegisterId(Ctx& c, const std::string& id, Object* o, bool composite = false) {
  // A plain id refuses '/' so that an id written in a file as "gun1/muzzle" cannot collide with
  // the composite id of an instance. '@' and '#' are refused in both forms because references are
  // split at them.
  if (id.empty() || id.find_first_of(composite ? "@#" : "/@#") != std::string::npos) {
    c.loader.AddError(c, fmt::format("'{}' is not a valid id (non-empty, without '/', '@' or '#')", id));
    return;
  }
  // The first holder of an id keeps it. A repeat stops here, so the reverse map gets no entry for
  // an id the object does not hold.
  if (!TemplateAccess::Ids(*c.tpl).emplace(id, o).second) {
    c.loader.AddError(c, fmt::format("the id '{}' is used twice in this file", id));
    return;
  }
  TemplateAccess::IdOf(*c.tpl).emplace(o, id);
}

void ReadTransform(Ctx& c, const json& j, Node* n) {
  if (!j.is_object()) return Reader::Expect(c, "an object {\"position\", \"rotation\", \"scale\"}", j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    Scope s(c.ptr, key);
    Vec3 v;
    if (key == "position") {
      if (!ReadFloats(*it, &v.x, 3)) return Reader::Expect(c, "an array of 3 numbers [x, y, z]", *it);
      n->SetLocalPosition(v);
    } else if (key == "rotation") {
      Quat q;
      if (!ReadRotation(*it, q)) return Reader::Expect(c, "an array of 3 Euler angles in degrees [x, y, z]", *it);
      n->SetLocalRotation(q);
    } else if (key == "scale") {
      if (!ReadFloats(*it, &v.x, 3)) return Reader::Expect(c, "an array of 3 numbers [x, y, z]", *it);
      n->SetLocalScale(v);
    } else {
      c.loader.AddError(c, fmt::format("unknown key '{}' in a transform (expected position, rotation, scale)", key));
    }
  }
}

}  // namespace

// The result tells whether the key belongs here, not whether its value was good. A bad value is
// reported and still gives true; with false, BuildNode would go on to report the same key as
// unknown.
bool NodeProperty(Ctx& c, const std::string& key, const json& v, Node* n) {
  if (key == "name") {
    if (!v.is_string()) return Reader::Expect(c, "a string", v), true;
    n->SetName(v.get<std::string>());
  } else if (key == "tag") {
    if (!v.is_string()) return Reader::Expect(c, "a string", v), true;
    n->SetTag(v.get<std::string>());
  } else if (key == "layer") {
    int64_t layer;
    if (!ReadInt(v, layer)) return Reader::Expect(c, "a layer number 0..31", v), true;
    if (layer < 0 || layer > 31) return c.loader.AddError(c, fmt::format("layer {} is outside 0..31", layer)), true;
    n->SetLayer(static_cast<int>(layer));
  } else if (key == "active") {
    if (!v.is_boolean()) return Reader::Expect(c, "a bool", v), true;
    n->SetActive(v.get<bool>());
  } else if (key == "transform") {
    ReadTransform(c, v, n);
  } else {
    return false;
  }
  return true;
}

namespace {

// The component is attached to its node at once, but only its id and enabled flag are read here.
// The other keys are queued for phase two.
void BuildComponent(Ctx& c, FileEntry& e, const json& j, Node* n) {
  if (!j.is_object()) return Reader::Expect(c, "a component object with a \"type\"", j);
  auto t = j.find("type");
  if (t == j.end()) return c.loader.AddError(c, "a component needs a \"type\" (its registered type name)");
  const TypeInfo* type = nullptr;
  {
    Scope s(c.ptr, "type");
    if (!t->is_string()) return Reader::Expect(c, "a type name", *t);
    const std::string& typeName = t->get_ref<const std::string&>();
    type = reflect::Registry::Get().Find(typeName);
    if (!type)
      return c.loader.AddError(
          c, fmt::format("unknown type '{}'{}", typeName,
                         reflect::DidYouMean(typeName, reflect::TypeNames(reflect::Registry::Get(),
                                                                          int(reflect::Category::Component)))));
    if (type->category != reflect::Category::Component)
      return c.loader.AddError(c, fmt::format("'{}' is not a component type", typeName));
    if (!type->createObject)
      return c.loader.AddError(c,
                               fmt::format("'{}' cannot be created (abstract, or no default constructor)", typeName));
  }
  if (!c.loader.CountObjects(c, 1)) return;
  std::unique_ptr<Object> made = type->createObject();
  auto* comp = dynamic_cast<Component*>(made.get());
  if (!comp) return c.loader.AddError(c, fmt::format("'{}' is not a component", type->name));
  made.release();
  n->Attach(std::unique_ptr<Component>(comp));
  if (auto id = j.find("id"); id != j.end()) {
    Scope s(c.ptr, "id");
    // A bad id or enabled flag does not stop the build: the component stays attached, and its
    // fields are still queued.
    if (!id->is_string()) Reader::Expect(c, "a string id", *id);
    else RegisterId(c, id->get_ref<const std::string&>(), comp);
  }
  if (auto en = j.find("enabled"); en != j.end()) {
    Scope s(c.ptr, "enabled");
    if (!en->is_boolean()) Reader::Expect(c, "a bool", *en);
    else comp->SetEnabled(en->get<bool>());
  }
  // The three flags make Fields skip the keys dealt with here; without them it would look up
  // "type", "id" and "enabled" as fields of the component.
  e.work->fields.push_back({&j, comp, type, c.ptr.Str(), kReservedType | kReservedId | kReservedEnabled});
}

}  // namespace

// Nodes and components of a prototype subtree, counted without recursion.
static size_t ObjectsIn(const Node& root) {
  // A node counts as one plus its components. A root with 2 components and one child with 1 gives
  // 3 + 2 = 5.
  size_t count = 0;
  std::vector<const Node*> stack{&root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    count += 1 + n->Components().size();
    for (auto& child : n->Children()) stack.push_back(child.get());
  }
  return count;
}

// Builds a node (or a template instance) and its subtree, attached under `parent`
// or as a root of the file's template.
static void BuildNode(Ctx& c, FileEntry& e, const json& j, Node* parent) {
  // A template instance starts as a clone of the other file's tree, any other node starts empty;
  // from there both take the same path through the keys. The recursion for children passes this
  // node as parent, so the tree is built from the top down.
  if (!j.is_object()) return Reader::Expect(c, "a node object", j);
  std::unique_ptr<Node> owned;
  const FileEntry::Work::Override* instance = nullptr;
  std::unordered_map<std::string, Object*> inner;
  bool isInstance = false;
  if (auto t = j.find("template"); t != j.end()) {
    isInstance = true;
    Scope s(c.ptr, "template");
    if (!t->is_string()) return Reader::Expect(c, "a template path", *t);
    FileEntry* te = c.loader.Require(t->get_ref<const std::string&>(), &c);
    if (!te) return;
    if (te->kind != AssetDatabase::FileKind::Template)
      return c.loader.AddError(c, fmt::format("'{}' is not a template file (*.template.json)", te->path));
    if (!c.loader.EnsureComplete(*te, &c)) return;
    auto* tpl = static_cast<Template*>(te->single);
    if (!tpl->Root()) return;
    // The whole subtree is counted in one step before cloning, so an instance that would exceed
    // the limit is not built in part.
    if (!c.loader.CountObjects(c, ObjectsIn(*tpl->Root()))) return;
    CloneMap map;
    std::vector<std::unique_ptr<Node>> out;
    const Node* root = tpl->Root();
    std::string error;
    if (!CloneTrees(&root, 1, out, map, &error)) return c.loader.AddError(c, error);
    owned = std::move(out.front());
    // Translates the template's id table from prototype objects to their clones. Overrides and
    // composite ids below need the copies, because the prototype is shared by its instances.
    for (auto& [id, o] : TemplateAccess::Ids(*tpl)) inner.emplace(id, map.Find(o));
  } else {
    if (!c.loader.CountObjects(c, 1)) return;
    owned = std::make_unique<Node>("Node");
  }
  (void)instance;
  Node* n = owned.get();
  if (parent) parent->AddChild(std::move(owned));
  else TemplateAccess::Roots(*c.tpl).push_back(std::move(owned));

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = *it;
    if (key == "template") continue;
    Scope s(c.ptr, key);
    if (NodeProperty(c, key, v, n)) continue;
    if (key == "id") {
      if (!v.is_string()) {
        Reader::Expect(c, "a string id", v);
        continue;
      }
      const std::string& id = v.get_ref<const std::string&>();
      RegisterId(c, id, n);
      // An instance with id "gun1" whose template has the id "muzzle" registers "gun1/muzzle". If
      // that template holds instances of its own, the inner id may have a slash already, giving
      // "gun1/a/b". The root is skipped, as it has the plain id; without an id on the instance,
      // its internals get none in this file.
      for (auto& [innerId, o] : inner)
        if (o && o != n) RegisterId(c, id + "/" + innerId, o, true);
    } else if (key == "components") {
      if (!v.is_array()) {
        Reader::Expect(c, "an array of components", v);
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        Scope si(c.ptr, i);
        BuildComponent(c, e, v[i], n);
      }
    } else if (key == "children") {
      if (!v.is_array()) {
        Reader::Expect(c, "an array of nodes", v);
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        Scope si(c.ptr, i);
        BuildNode(c, e, v[i], n);
      }
    } else if (key == "overrides") {
      if (!isInstance) {
        c.loader.AddError(c, "\"overrides\" is only used on a template instance (a node with \"template\")");
        continue;
      }
      if (!v.is_object()) {
        Reader::Expect(c, "an object of overrides by id", v);
        continue;
      }
      // Overrides are only queued here, with their own copy of the id table, since inner ends with
      // this call.
      e.work->overrides.push_back({&v, c.ptr.Str(), inner});
    } else {
      c.loader.AddError(c, fmt::format("unknown key '{}' on a node (expected id, name, tag, layer, active, transform, "
                                       "components, children, template, overrides)",
                                       key));
    }
  }
}

void Loader::Build(FileEntry& e) {
  // The entry is on the stack while its nodes are built, so it is there when they require other
  // files. The guard takes it off on any of the returns below.
  stack_.push_back(&e);
  struct Pop {
    std::vector<FileEntry*>& s;
    ~Pop() { s.pop_back(); }
  } pop{stack_};
  auto& work = *e.work;
  if (ParseFailure failure; !ParseInArena(work.arena, work.text, work.doc, failure)) {
    AddError(e.path, std::move(failure.pointer), std::move(failure.message));
    e.failed = true;
    return;
  }
  work.text.clear();
  work.text.shrink_to_fit();
  const json& d = work.doc;

  if (e.kind == AssetDatabase::FileKind::Asset) {
    Ctx c{*this, e, nullptr, &work.events, {}};
    if (!d.is_object()) {
      Reader::Expect(c, "an object with \"type\" (one asset) or \"assets\" (named sub-assets)", d);
      return;
    }
    // "type" is tested first: a file with both keys is one asset, and "assets" is then read as one
    // of its fields.
    if (d.contains("type")) {
      CreateAsset(c, e, d, StemOf(e.path), e.path);
      return;
    }
    auto a = d.find("assets");
    if (a == d.end()) {
      AddError(c, "expected \"type\" (a file of one asset) or \"assets\" (a file of named sub-assets)");
      return;
    }
    // Must be set before the loop below, because CreateAsset goes by it to store an asset under
    // its name or as the file's single one.
    e.multi = true;
    for (auto it = d.begin(); it != d.end(); ++it) {
      if (it.key() == "assets") continue;
      Scope s(c.ptr, it.key());
      AddError(c, fmt::format("unknown key '{}' in a file of sub-assets (expected only \"assets\")", it.key()));
    }
    Scope s(c.ptr, "assets");
    if (!a->is_object()) return Reader::Expect(c, "an object of named assets", *a);
    for (auto it = a->begin(); it != a->end(); ++it) {
      Scope si(c.ptr, it.key());
      // The path takes the form used in references: "ui/sounds.json" with the key "click" gives
      // "ui/sounds.json#click".
      CreateAsset(c, e, *it, it.key(), e.path + "#" + it.key());
    }
    return;
  }

  auto tpl = std::make_unique<Template>();
  Template* t = tpl.get();
  t->SetName(StemOf(e.path));
  t->SetPath(e.path);
  TemplateAccess::SetScene(*t, e.kind == AssetDatabase::FileKind::Scene);
  e.owned.push_back(std::move(tpl));
  e.single = t;
  Ctx c{*this, e, t, &work.events, {}};
  if (!d.is_object()) return Reader::Expect(c, "an object {\"nodes\": [...]}", d);
  for (auto it = d.begin(); it != d.end(); ++it) {
    if (it.key() == "nodes") continue;
    Scope s(c.ptr, it.key());
    AddError(c, fmt::format("unknown key '{}' (expected \"nodes\")", it.key()));
  }
  auto nodes = d.find("nodes");
  if (nodes == d.end()) return AddError(c, "expected \"nodes\": an array of nodes");
  Scope s(c.ptr, "nodes");
  if (!nodes->is_array()) return Reader::Expect(c, "an array of nodes", *nodes);
  // Not a reason to stop: the nodes are still built so that their errors are reported as well, and
  // the added error makes the load fail as a whole.
  if (e.kind == AssetDatabase::FileKind::Template && nodes->size() != 1)
    AddError(c, fmt::format("a template file holds exactly one root node (found {})", nodes->size()));
  for (size_t i = 0; i < nodes->size(); ++i) {
    Scope si(c.ptr, i);
    BuildNode(c, e, (*nodes)[i], nullptr);
  }
}

}  // namespace engine::assets_detail
