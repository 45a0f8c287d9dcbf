/*
 * Turns objects, records, assets and node trees into JSON text by walking the fields their
 * registered types list. Each call makes its own Writer, builds a json value with it and dumps
 * that as text. Fields hands each field to Value, which calls itself for list items and goes back
 * to Fields for records, so the nesting follows the data. Node trees need a fixed order: Collect
 * notes what belongs to the output, NodeJson writes it while ObjectRef hands out ids, and Nodes
 * puts those ids into the finished tree last.
 */
#include "engine/assets/writer.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/asset_database.h"
#include "engine/assets/internal.h"
#include "engine/assets/template.h"
#include "engine/core/curve.h"
#include "engine/reflect/event.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using json = nlohmann::json;
using reflect::FieldInfo;
using reflect::FieldKind;
using reflect::TypeInfo;

// The shortest decimal that reads back to the same float, as a JSON number.
json Num(float f) {
  // Widening the float directly would show its binary error: 0.1f would print as
  // 0.10000000149011612. Its shortest text is "0.1", and strtod turns that into the double that
  // prints as 0.1.
  std::string s = fmt::format("{}", f);
  return json(std::strtod(s.c_str(), nullptr));
}
json Floats(const float* v, size_t n) {
  json a = json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(Num(v[i]));
  return a;
}
json Euler(Quat q) {
  // Rounded to 1/10000 of a degree: the quaternion-to-Euler step is not exact, and
  // rounding makes a second write of a read-back rotation give the same text.
  Vec3 e = ToEulerDegrees(q);
  for (int i = 0; i < 3; ++i) {
    e[i] = static_cast<float>(std::round(double(e[i]) * 10000.0) / 10000.0);
    // Rounding can reach a full turn: 359.99997 becomes 360, which is written as 0 so that one
    // rotation does not get two spellings.
    if (e[i] >= 360.0f || e[i] == 0.0f) e[i] = 0.0f;  // also turns -0 into 0
  }
  return Floats(&e.x, 3);
}

// The state of one output. The id counters and maps are never reset, so a Writer must not be
// reused for a second file. It keeps only a reference to the options, which must outlive it.
struct Writer {
  explicit Writer(const WriteOptions& options) : o(options) {}
  const WriteOptions& o;
  std::unordered_set<const Object*> inSet;
  // An object enters this map when the first reference to it is written, so nodes and components
  // nobody refers to get no "id" in the file.
  std::unordered_map<const Object*, std::string> ids;
  std::unordered_map<const Object*, std::string> where;  // JSON pointer of each written node and component
  int nextNode = 1, nextComponent = 1;

  // Tries the ways to name an object in order: a local id if it is part of this output, then an
  // asset's path, then a path inside a loaded template. What none of them can name becomes null.
  json ObjectRef(const Object* obj) {
    if (!obj) return nullptr;
    if (inSet.count(obj)) {
      // The map lookup creates an empty string on first use, which marks an id still to be made.
      // Nodes and components count separately, so the first of each are "n1" and "c1", and later
      // references reuse the same id.
      auto& id = ids[obj];
      if (id.empty())
        id = dynamic_cast<const Node*>(obj) ? fmt::format("n{}", nextNode++) : fmt::format("c{}", nextComponent++);
      return "@" + id;
    }
    if (auto* a = dynamic_cast<const Asset*>(obj)) return a->Path().empty() ? json() : json(a->Path());
    if (o.db) {
      std::string p = o.db->PathOfTemplateObject(obj);
      if (!p.empty()) return p;
    }
    return nullptr;
  }

  json Value(const FieldInfo& f, const void* slot) {
    switch (f.kind) {
      case FieldKind::Bool: return *static_cast<const bool*>(slot);
      case FieldKind::Int: return *static_cast<const int32_t*>(slot);
      case FieldKind::Float: return Num(*static_cast<const float*>(slot));
      case FieldKind::String: return *static_cast<const std::string*>(slot);
      case FieldKind::Enum: {
        int64_t v = reflect::ReadEnum(slot, f.enumSize);
        // Enumerators are written by name; a value without a matching one, such as a combination
        // of flags, falls through to its plain number.
        if (f.type)
          if (auto* e = f.type->FindEnumerator(v)) return e->name;
        return v;
      }
      case FieldKind::Vec2: return Floats(&static_cast<const Vec2*>(slot)->x, 2);
      case FieldKind::Vec3: return Floats(&static_cast<const Vec3*>(slot)->x, 3);
      case FieldKind::Quat: return Euler(*static_cast<const Quat*>(slot));
      case FieldKind::Color: return Floats(&static_cast<const Color*>(slot)->r, 4);
      case FieldKind::Rect: return Floats(&static_cast<const Rect*>(slot)->x, 4);
      case FieldKind::Curve: {
        json a = json::array();
        // A key with both tangents zero is shortened to [time, value]; otherwise all four numbers
        // are written. A key at time 1 with value 5 and flat tangents gives [1.0, 5.0].
        for (auto& k : static_cast<const Curve*>(slot)->keys) {
          if (k.inTangent == 0 && k.outTangent == 0) a.push_back({Num(k.time), Num(k.value)});
          else a.push_back({Num(k.time), Num(k.value), Num(k.inTangent), Num(k.outTangent)});
        }
        return a;
      }
      case FieldKind::List: {
        json a = json::array();
        // The list accessor takes a mutable pointer; the items are only read here.
        void* l = const_cast<void*>(slot);
        size_t n = f.listSize(slot);
        for (size_t i = 0; i < n; ++i) a.push_back(Value(*f.element, f.listAt(l, i)));
        return a;
      }
      case FieldKind::AssetRef: {
        const Object* a = f.refGet(slot);
        auto* asset = dynamic_cast<const Asset*>(a);
        return asset && !asset->Path().empty() ? json(asset->Path()) : json();
      }
      case FieldKind::NodeRef:
      case FieldKind::ComponentRef: return ObjectRef(f.refGet(slot));
      case FieldKind::Record: return f.type ? Fields(*f.type, slot) : json::object();
      case FieldKind::RecordPtr: {
        const reflect::Record* r = f.ptrGet(slot);
        return r ? Record(*r) : json();
      }
      case FieldKind::Event: {
        json a = json::array();
        if (!f.eventGet) return a;
        // A call without an argument gets "mode", and one with a constant gets "constant". For
        // other modes neither key is written, so their absence carries the meaning.
        for (auto& c : f.eventGet(const_cast<void*>(slot))->PersistentCalls()) {
          json call = json::object();
          call["target"] = ObjectRef(c.target.Get());
          call["method"] = c.method;
          if (c.mode == PersistentCall::Mode::NoArgument) call["mode"] = "none";
          if (c.mode == PersistentCall::Mode::Constant) call["constant"] = Constant(c.constant);
          a.push_back(std::move(call));
        }
        return a;
      }
    }
    return nullptr;
  }

  // Wraps the constant in an object whose single key names its type, because the bare JSON would
  // be ambiguous: a Vec3 and a rotation are both three numbers.
  json Constant(const reflect::Value& v) {
    switch (reflect::KindOf(v)) {
      case reflect::ArgKind::None: return {{"object", nullptr}};
      case reflect::ArgKind::Bool: return {{"bool", std::get<bool>(v)}};
      case reflect::ArgKind::Int: return {{"int", std::get<int32_t>(v)}};
      case reflect::ArgKind::Float: return {{"float", Num(std::get<float>(v))}};
      case reflect::ArgKind::String: return {{"string", std::get<std::string>(v)}};
      case reflect::ArgKind::Vec2: return {{"vector2", Floats(&std::get<Vec2>(v).x, 2)}};
      case reflect::ArgKind::Vec3: return {{"vector3", Floats(&std::get<Vec3>(v).x, 3)}};
      case reflect::ArgKind::Quat: return {{"rotation", Euler(std::get<Quat>(v))}};
      case reflect::ArgKind::Color: return {{"colour", Floats(&std::get<Color>(v).r, 4)}};
      case reflect::ArgKind::Object: return {{"object", ObjectRef(std::get<Handle<Object>>(v).Get())}};
    }
    return nullptr;
  }

  json Fields(const TypeInfo& type, const void* self) {
    json out = json::object();
    for (auto& e : assets_detail::FieldsOf(type).ordered) {
      // A field's accessor expects the address of the type that declares it. With inherited fields
      // that can differ from the start of the object, so the pointer is converted first.
      void* owner = type.AddressAs(const_cast<void*>(self), e.declaring);
      out[e.field->name] = Value(*e.field, e.field->address(owner));
    }
    return out;
  }

  json Record(const reflect::Record& r) {
    const TypeInfo* t = reflect::Registry::Get().TypeOf(r);
    if (!t || !t->asRecordAddress) return nullptr;
    json out = Fields(*t, t->asRecordAddress(const_cast<reflect::Record*>(&r)));
    // Set after the fields, so the type name wins over a field that is itself called "type". The
    // json object sorts its keys, so this does not decide where it appears in the text.
    out["type"] = t->name;
    return out;
  }

  // Uses the object's registered run-time type, so a caller may pass a base reference. An
  // unregistered type gives null, which NodeJson leaves out of the component list.
  json ObjectJson(const engine::Object& obj) {
    const TypeInfo* t = reflect::Registry::Get().TypeOf(obj);
    if (!t || !t->mostDerived) return nullptr;
    json out = Fields(*t, t->mostDerived(const_cast<engine::Object*>(&obj)));
    out["type"] = t->name;
    if (auto* c = dynamic_cast<const Component*>(&obj))
      if (!c->Enabled()) out["enabled"] = false;
    return out;
  }

  // Must run over all the roots before any JSON is made: a reference in the first node may point
  // to the last one, and ObjectRef can only give it a local id if it is already in the set.
  void Collect(const Node& n) {
    inSet.insert(&n);
    for (auto& c : n.Components()) inSet.insert(c.get());
    for (auto& child : n.Children()) Collect(*child);
  }

  // Writes a node and, recursively, its children, leaving out whatever has its default value.
  // `pointer` is the place this node will have in the finished document. The node itself is not
  // tested for pending destruction; callers do that.
  json NodeJson(const Node& n, const std::string& pointer) {
    where[&n] = pointer;
    json out = json::object();
    out["name"] = n.Name();
    if (n.Tag() != "Untagged") out["tag"] = n.Tag();
    if (n.Layer() != 0) out["layer"] = n.Layer();
    if (!n.ActiveSelf()) out["active"] = false;
    json t = json::object();
    Vec3 p = n.LocalPosition(), s = n.LocalScale();
    if (p != Vec3(0)) t["position"] = Floats(&p.x, 3);
    if (n.LocalRotation() != Quat(1, 0, 0, 0)) t["rotation"] = Euler(n.LocalRotation());
    if (s != Vec3(1)) t["scale"] = Floats(&s.x, 3);
    if (!t.empty()) out["transform"] = std::move(t);
    json comps = json::array();
    for (auto& c : n.Components()) {
      if (!c->IsAlive() || c->IsDestroyPending()) continue;
      where[c.get()] = fmt::format("{}/components/{}", pointer, comps.size());
      json cj = ObjectJson(*c);
      if (!cj.is_null()) comps.push_back(std::move(cj));
    }
    if (!comps.empty()) out["components"] = std::move(comps);
    json children = json::array();
    for (auto& child : n.Children()) {
      if (!child->IsAlive() || child->IsDestroyPending()) continue;
      // The index is the count of children written so far, not the position in the node. With A, B
      // and C where B is about to be destroyed, C is recorded at "/children/1", matching the
      // array.
      children.push_back(NodeJson(*child, fmt::format("{}/children/{}", pointer, children.size())));
    }
    if (!children.empty()) out["children"] = std::move(children);
    return out;
  }

  json Nodes(const std::vector<const Node*>& roots) {
    for (const Node* r : roots) Collect(*r);
    json nodes = json::array();
    for (const Node* r : roots) nodes.push_back(NodeJson(*r, fmt::format("/nodes/{}", nodes.size())));
    json out = {{"nodes", std::move(nodes)}};
    // Ids can only be added now, since a node may be written long before something refers to it.
    // The recorded JSON pointers lead back to the finished objects.
    for (auto& [obj, id] : ids) {
      auto w = where.find(obj);
      if (w != where.end()) out[json::json_pointer(w->second)]["id"] = id;
    }
    return out;
  }

  // The json library throws here if a string is not valid UTF-8.
  std::string Dump(const json& j) const { return j.dump(o.indent); }
};

}  // namespace

// Nothing is collected, so ObjectRef makes no local ids for a lone object.
std::string WriteObject(const Object& object, const WriteOptions& options) {
  Writer w(options);
  return w.Dump(w.ObjectJson(object));
}

std::string WriteRecord(const reflect::TypeInfo& type, const void* record, const WriteOptions& options) {
  Writer w(options);
  json out = w.Fields(type, record);
  if (type.asRecordAddress) out["type"] = type.name;
  return w.Dump(out);
}

// Null entries are skipped. The names are the keys, so of two assets with the same name the later
// one is kept.
std::string WriteAssetFile(const std::vector<const Asset*>& assets, const WriteOptions& options) {
  Writer w(options);
  json all = json::object();
  for (const Asset* a : assets)
    if (a) all[a->Name()] = w.ObjectJson(*a);
  return w.Dump(json{{"assets", std::move(all)}});
}

std::string WriteNodes(const std::vector<const Node*>& roots, const WriteOptions& options) {
  Writer w(options);
  return w.Dump(w.Nodes(roots));
}

// Roots being destroyed are filtered here because NodeJson only checks the children and components
// below the node it is given.
std::string WriteScene(const Scene& scene, const WriteOptions& options) {
  std::vector<const Node*> roots;
  for (auto& r : scene.Roots())
    if (r->IsAlive() && !r->IsDestroyPending()) roots.push_back(r.get());
  return WriteNodes(roots, options);
}

}  // namespace engine
