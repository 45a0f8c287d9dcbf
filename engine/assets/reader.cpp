// Reading JSON values into registered fields: numbers, vectors, references,
// polymorphic records and inspector-bound events.
#include "engine/assets/reader.h"

#include <algorithm>
#include <fmt/core.h>

#include <cmath>
#include <limits>

#include "engine/assets/template.h"
#include "engine/reflect/type_listing.h"
#include "engine/core/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::assets_detail {

std::string Pointer::Str() const {
  std::string out = prefix;
  for (auto& t : tokens) {
    out += '/';
    if (t.isIndex) out += std::to_string(t.index);
    else AppendPointerToken(out, t.key);
  }
  return out;
}

const char* JsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unexpected value";
  }
}

// A key is held back only if its bit is set. With 0, as for a plain record, a key named "type" is
// looked up as an ordinary field.
bool IsReserved(const std::string& key, unsigned reserved) {
  if (!reserved) return false;
  return ((reserved & kReservedType) && key == "type") || ((reserved & kReservedId) && key == "id") ||
         ((reserved & kReservedEnabled) && key == "enabled");
}

std::string TypeLabel(const FieldInfo& f) {
  if (f.type) return "'" + f.type->name + "'";
  return "the field's type";
}

std::string ObjectLabel(const Object* o) {
  if (!o) return "nothing";
  if (auto* t = reflect::Registry::Get().TypeOf(*o)) return "'" + t->name + "'";
  if (dynamic_cast<const Template*>(o)) return "a template";
  return "an object of an unregistered type";
}

bool ReadNumber(const json& j, float& out) {
  if (j.is_number_float()) {
    out = static_cast<float>(j.get_ref<const json::number_float_t&>());
    return true;
  }
  if (j.is_number_integer()) {
    out = static_cast<float>(j.get<int64_t>());
    return true;
  }
  if (j.is_number_unsigned()) {
    out = static_cast<float>(j.get<uint64_t>());
    return true;
  }
  return false;
}

// The array must have exactly n entries. They are written one after another from out on, which is
// why callers can pass the address of a vector's x. When a later entry is not a number, the ones
// before it have been written.
bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!ReadNumber(j[i], out[i])) return false;
  return true;
}

// A number written as 3.0 counts as the integer 3, but 3.5 does not: cut to 3 and turned back into
// a double, it no longer equals the original. Booleans and strings are refused.
bool ReadInt(const json& j, int64_t& out) {
  // The library's is_number_integer() is true for unsigned numbers too, so they are sorted out
  // here and get their own range test below.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    out = j.get<int64_t>();
    return true;
  }
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(INT64_MAX)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (d != static_cast<double>(static_cast<int64_t>(d))) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

// The length of the array picks the meaning: ReadFloats fails on a wrong count before it writes,
// so trying 3 first does not disturb the try with 4.
bool ReadRotation(const json& j, Quat& out) {
  float v[4];
  if (ReadFloats(j, v, 3)) {
    out = EulerDegrees(Vec3(v[0], v[1], v[2]));
    return true;
  }
  if (ReadFloats(j, v, 4)) {  // a quaternion [x, y, z, w]
    // Quat takes w first while the file puts it last, hence v[3] in front. The result is scaled to
    // unit length: [0, 0, 0, 2] becomes the identity.
    out = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
    return true;
  }
  return false;
}

bool ReadColor(const json& j, Color& out) {
  float v[4] = {1, 1, 1, 1};
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadNumber(j[i], v[i])) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// --- reading values ------------------------------------------------------------------

namespace {

std::string Bound(double v) { return fmt::format("{:.10g}", v); }

std::string CountRange(const FieldInfo& f) {
  // The largest size_t stands for no upper limit. A minimum of 2 then reads "at least 2", while 2
  // and 2 read "exactly 2", and 1 and 4 read "1 to 4".
  if (f.maxCount == std::numeric_limits<size_t>::max()) return fmt::format("at least {}", f.minCount);
  if (f.minCount == f.maxCount) return fmt::format("exactly {}", f.minCount);
  return fmt::format("{} to {}", f.minCount, f.maxCount);
}

// True when `o` is a template whose root holds a component of `type` (or of a type derived from it).
bool TemplateHolds(const Object* o, const TypeInfo& type) {
  auto* tpl = dynamic_cast<const Template*>(o);
  if (!tpl || !tpl->Root()) return false;
  for (auto& comp : tpl->Root()->Components()) {
    const TypeInfo* t = reflect::Registry::Get().TypeOf(*comp);
    if (t && t->IsA(&type)) return true;
  }
  return false;
}

}  // namespace

bool Reader::InRange(Ctx& c, const FieldInfo& f, double v) {
  // Both bounds belong to the range. Past this line a bound was broken, so if one side is infinite
  // it must have been the other: with 0 as minimum and no maximum, -1 gives "-1 is below 0, the
  // least this field takes".
  if (v >= f.min && v <= f.max) return true;
  if (std::isinf(f.max))
    c.loader.AddError(c, fmt::format("{} is below {}, the least this field takes", Bound(v), Bound(f.min)));
  else if (std::isinf(f.min))
    c.loader.AddError(c, fmt::format("{} is above {}, the most this field takes", Bound(v), Bound(f.max)));
  else c.loader.AddError(c, fmt::format("{} is outside {}..{}", Bound(v), Bound(f.min), Bound(f.max)));
  return false;
}

// Reads what the JSON object names and leaves other fields as they are, which lets an object keep
// its defaults or cloned values. An unknown key or a bad value is reported and the loop goes on,
// so one pass collects the errors of the whole object. Value calls back into this for nested
// records.
void Reader::Fields(Ctx& c, const TypeInfo& type, void* self, const json& j, unsigned reserved) {
  if (!j.is_object()) {
    c.loader.AddError(c, fmt::format("expected an object of '{}' fields, got {}", type.name, JsonKind(j)));
    return;
  }
  const FieldTable& table = FieldsOf(type);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (IsReserved(key, reserved)) continue;
    Scope s(c.ptr, key);
    auto f = table.byName.find(key);
    if (f == table.byName.end()) {
      std::vector<std::string> names;
      for (const auto& [name, entry] : table.byName) names.emplace_back(name);
      std::sort(names.begin(), names.end());
      c.loader.AddError(c, fmt::format("'{}' has no field '{}'{}", type.name, key, reflect::DidYouMean(key, names)));
      continue;
    }
    // The field may be declared by a base of type, and its address is worked out from that base's
    // part of the object, which need not start where self does.
    void* owner = type.AddressAs(self, f->second.declaring);
    Value(c, *f->second.field, *it, f->second.field->address(owner));
  }
  // A list that must hold something and was not given: its default (or what an
  // instance took from its template) must hold enough.
  for (const FieldEntry& e : table.ordered) {
    const FieldInfo& f = *e.field;
    if (f.kind != FieldKind::List || f.minCount == 0 || j.contains(f.name)) continue;
    size_t n = f.listSize(f.address(type.AddressAs(self, e.declaring)));
    if (n >= f.minCount) continue;
    Scope s(c.ptr, f.name);
    c.loader.AddError(c, fmt::format("missing; it takes {} item(s)", CountRange(f)));
  }
}

void Reader::Expect(Ctx& c, std::string_view what, const json& j) {
  c.loader.AddError(c, fmt::format("expected {}, got {}", what, JsonKind(j)));
}

// The field's kind picks the case; lists and records lead back here, so they may nest. A wrong
// JSON kind adds an error and returns, and simple kinds such as bool, integer and string then keep
// the value that was in the slot.
void Reader::Value(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
  switch (f.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return Expect(c, "a bool", j);
      *static_cast<bool*>(slot) = j.get<bool>();
      return;
    case FieldKind::Int: {
      int64_t v;
      if (!ReadInt(j, v)) return Expect(c, "an integer", j);
      // Read as 64 bits so that 3000000000 is reported here; cast straight to int32_t it would
      // wrap to -1294967296.
      if (v < INT32_MIN || v > INT32_MAX) {
        c.loader.AddError(c, fmt::format("{} does not fit a 32-bit integer", v));
        return;
      }
      if (!InRange(c, f, double(v))) return;
      *static_cast<int32_t*>(slot) = static_cast<int32_t>(v);
      return;
    }
    case FieldKind::Float: {
      float v;
      if (!ReadNumber(j, v)) return Expect(c, "a number", j);
      if (!InRange(c, f, double(v))) return;
      *static_cast<float*>(slot) = v;
      return;
    }
    case FieldKind::String:
      if (!j.is_string()) return Expect(c, "a string", j);
      *static_cast<std::string*>(slot) = j.get_ref<const std::string&>();
      return;
    case FieldKind::Enum: return Enum(c, f, j, slot);
    case FieldKind::Vec2:
      if (!ReadFloats(j, &static_cast<Vec2*>(slot)->x, 2)) return Expect(c, "an array of 2 numbers [x, y]", j);
      return;
    case FieldKind::Vec3:
      if (!ReadFloats(j, &static_cast<Vec3*>(slot)->x, 3)) return Expect(c, "an array of 3 numbers [x, y, z]", j);
      return;
    case FieldKind::Quat:
      if (!ReadRotation(j, *static_cast<Quat*>(slot)))
        return Expect(c, "an array of 3 Euler angles in degrees [x, y, z]", j);
      return;
    case FieldKind::Color:
      if (!ReadColor(j, *static_cast<Color*>(slot))) return Expect(c, "an array of 3 or 4 numbers [r, g, b, a]", j);
      return;
    case FieldKind::Rect:
      if (!ReadFloats(j, &static_cast<Rect*>(slot)->x, 4))
        return Expect(c, "an array of 4 numbers [x, y, width, height]", j);
      return;
    case FieldKind::Curve: return CurveValue(c, j, *static_cast<Curve*>(slot));
    case FieldKind::List: {
      if (!j.is_array()) return Expect(c, "an array", j);
      size_t n = j.size();
      // The count is tested before the resize, so a list of a wrong length leaves the old items in
      // place. A missing list does not get here; Fields tests that case.
      if (n < f.minCount || n > f.maxCount) {
        c.loader.AddError(c, fmt::format("holds {} item(s); it takes {}", n, CountRange(f)));
        return;
      }
      f.listResize(slot, n);
      for (size_t i = 0; i < n; ++i) {
        Scope s(c.ptr, i);
        Value(c, *f.element, j[i], f.listAt(slot, i));
      }
      return;
    }
    case FieldKind::AssetRef: {
      if (j.is_null()) {
        f.refSet(slot, nullptr);
        return;
      }
      if (!j.is_string()) return Expect(c, "an asset path (\"dir/file.json\" or \"dir/file.json#name\") or null", j);
      const std::string& path = j.get_ref<const std::string&>();
      Object* o = AssetRef(c, path);
      if (!o) return;
      // refSet is also the type test: false means the object is not of the class this field takes.
      if (!f.refSet(slot, o)) {
        c.loader.AddError(c, fmt::format("'{}' is {}, expected {}", path, ObjectLabel(o), TypeLabel(f)));
        return;
      }
      if (f.holds && !TemplateHolds(o, *f.holds)) {
        // The reference was stored by the test above, so it has to be taken out again.
        f.refSet(slot, nullptr);
        c.loader.AddError(c, fmt::format("'{}' is not a template with a '{}' on its root, which this field takes", path,
                                         f.holds->name));
      }
      return;
    }
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: {
      if (j.is_null()) {
        f.refSet(slot, nullptr);
        return;
      }
      if (!j.is_string())
        return Expect(c, "a reference (\"@id\", \"dir/file.template.json\" or \"dir/file.template.json@id\") or null",
                      j);
      const std::string& ref = j.get_ref<const std::string&>();
      Object* o = ObjectRef(c, ref);
      // No error is added for null, because ObjectRef has done so. AssignRef is used instead of a
      // plain refSet since a node may stand for its component and the other way round.
      if (o) AssignRef(c, f, slot, o, ref);
      return;
    }
    case FieldKind::Record:
      if (!f.type) {
        c.loader.AddError(c, "the record type of this field is not registered");
        return;
      }
      Fields(c, *f.type, slot, j, 0);
      return;
    case FieldKind::RecordPtr: return RecordPtr(c, f, j, slot);
    case FieldKind::Event: return Event(c, f, j, slot);
  }
}

// A name or a number is accepted, but both must belong to a registered enumerator: a number that
// none has is an error, not a raw value to store.
void Reader::Enum(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
  if (!f.type) {
    c.loader.AddError(c, "the enumeration type of this field is not registered");
    return;
  }
  const reflect::Enumerator* e = nullptr;
  int64_t v;
  if (j.is_string()) {
    e = f.type->FindEnumerator(j.get_ref<const std::string&>());
  } else if (ReadInt(j, v)) {
    e = f.type->FindEnumerator(v);
  } else {
    return Expect(c, fmt::format("a value name of '{}'", f.type->name), j);
  }
  if (!e) {
    std::string names;
    std::vector<std::string> list;
    for (auto& en : f.type->enumerators) names += (names.empty() ? "" : ", ") + en.name, list.push_back(en.name);
    const std::string near = j.is_string() ? reflect::DidYouMean(j.get_ref<const std::string&>(), list) : "";
    c.loader.AddError(c,
                      fmt::format("'{}' has no value {}{} (expected one of: {})", f.type->name, j.dump(), near, names));
    return;
  }
  reflect::WriteEnum(slot, f.enumSize, e->value);
}

void Reader::CurveValue(Ctx& c, const json& j, Curve& out) {
  if (!j.is_array()) return Expect(c, "an array of keys [time, value] or [time, value, inTangent, outTangent]", j);
  // The keys in the file replace the curve's old ones and keep the file's order. A bad key is
  // reported and left out while the rest are still read.
  out.keys.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    Scope s(c.ptr, i);
    // A key of two numbers leaves both tangents at 0: [1, 5] becomes time 1, value 5, tangents 0
    // and 0.
    float v[4] = {0, 0, 0, 0};
    const json& k = j[i];
    bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
    for (size_t n = 0; ok && n < k.size(); ++n) ok = ReadNumber(k[n], v[n]);
    if (!ok) {
      Expect(c, "a key [time, value] or [time, value, inTangent, outTangent]", k);
      continue;
    }
    out.keys.push_back({v[0], v[1], v[2], v[3]});
  }
}

// The "type" key picks the class to create, so the field can hold a registered record derived from
// its own type. These checks come before the creation, and a refused type leaves the pointer as it
// was.
void Reader::RecordPtr(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
  if (j.is_null()) {
    f.ptrSet(slot, nullptr);
    return;
  }
  if (!j.is_object()) return Expect(c, "an object with a \"type\" or null", j);
  auto t = j.find("type");
  if (t == j.end()) {
    c.loader.AddError(c, fmt::format("this record needs a \"type\" (a registered type derived from {})", TypeLabel(f)));
    return;
  }
  Scope s(c.ptr, "type");
  if (!t->is_string()) return Expect(c, "a type name", *t);
  const std::string& name = t->get_ref<const std::string&>();
  const TypeInfo* type = reflect::Registry::Get().Find(name);
  if (!type) {
    c.loader.AddError(c, fmt::format("unknown type '{}'{}", name,
                                     reflect::DidYouMean(name, reflect::TypeNames(reflect::Registry::Get(),
                                                                                  int(reflect::Category::Record)))));
    return;
  }
  if (type->category != reflect::Category::Record || (f.type && !type->IsA(f.type))) {
    c.loader.AddError(c, fmt::format("'{}' is not a record derived from {}", name, TypeLabel(f)));
    return;
  }
  if (!type->createRecord || !type->asRecordAddress) {
    c.loader.AddError(c, fmt::format("'{}' cannot be created (abstract, or not derived from reflect::Record)", name));
    return;
  }
  // Errors inside the record must point at its fields, such as "/next/speed" and not
  // "/next/type/speed". The token is put back afterwards for the scope that will remove it.
  c.ptr.Pop();
  reflect::Record* r = type->createRecord();
  // Fields works on a void pointer to the concrete type, and the Record base need not sit at that
  // address, so asRecordAddress converts it first. The record is filled before the field takes it.
  Fields(c, *type, type->asRecordAddress(r), j, kReservedType);
  c.ptr.Push("type");
  if (!f.ptrSet(slot, r)) c.loader.AddError(c, fmt::format("'{}' does not fit this field", name));
}

// Resolves "dir/file.json", "dir/file.json#name", "#name" (same file) or a template path.
Object* Reader::AssetRef(Ctx& c, std::string_view ref) {
  std::string_view file = ref, name;
  size_t hash = ref.find('#');
  if (hash != std::string_view::npos) {
    file = ref.substr(0, hash);
    name = ref.substr(hash + 1);
  }
  // "#x" has no file part and means the file being read, which needs no Require.
  FileEntry* e = file.empty() ? &c.file : c.loader.Require(file, &c);
  if (!e) return nullptr;
  // A file of several assets has no default one, so the reference must name it. This branch also
  // serves templates, whose single asset is the Template object.
  if (name.empty()) {
    if (e->multi) {
      c.loader.AddError(c, fmt::format("'{}' holds several assets: name one with \"{}#name\"", e->path, e->path));
      return nullptr;
    }
    if (!e->single) c.loader.AddError(c, fmt::format("'{}' holds no asset", e->path));
    return e->single;
  }
  auto it = e->byName.find(std::string(name));
  if (it == e->byName.end()) {
    std::vector<std::string> names;
    for (const auto& [n, asset] : e->byName) names.push_back(n);
    c.loader.AddError(c,
                      fmt::format("'{}' has no asset named '{}'{}", e->path, name, reflect::DidYouMean(name, names)));
    return nullptr;
  }
  return it->second;
}

// Resolves "@id" (this file), "dir/file.template.json" (its root) or "dir/file.template.json@id".
Object* Reader::ObjectRef(Ctx& c, std::string_view ref) {
  // Split at the first '@'. In "@gun1/muzzle" it stands at 0, so the file is empty and the id is
  // the composite "gun1/muzzle"; without an '@' the id is empty and the file's root is meant.
  size_t at = ref.find('@');
  std::string_view file = at == std::string_view::npos ? ref : ref.substr(0, at);
  std::string_view id = at == std::string_view::npos ? std::string_view{} : ref.substr(at + 1);
  if (file.empty()) {
    if (!c.tpl) {
      c.loader.AddError(c, fmt::format("'{}': a local reference can only be used in a scene or template file", ref));
      return nullptr;
    }
    // Phase one has registered the ids of the whole file by the time its fields are read, so an id
    // further down the file is found too.
    Object* o = c.tpl->FindById(id);
    if (!o)
      c.loader.AddError(c, fmt::format("no node or component with id '{}' in this file{}", id,
                                       reflect::DidYouMean(id, c.tpl->Ids())));
    return o;
  }
  FileEntry* e = c.loader.Require(file, &c);
  if (!e) return nullptr;
  if (e->kind != AssetDatabase::FileKind::Template) {
    c.loader.AddError(c, fmt::format("'{}' is not a template file (*.template.json)", e->path));
    return nullptr;
  }
  // A file in this state may have only part of its nodes and ids. It is met when file A
  // instantiates B, which must be complete at once, and B refers back to A.
  if (e->state == FileEntry::State::Building) {
    c.loader.AddError(
        c, fmt::format("'{}' cannot be referenced while it is being built (it instantiates this file)", e->path));
    return nullptr;
  }
  auto* tpl = static_cast<Template*>(e->single);
  Object* o = id.empty() ? tpl->Root() : tpl->FindById(id);
  if (!o) c.loader.AddError(c, fmt::format("'{}' has no node or component with id '{}'", e->path, id));
  return o;
}

void Reader::AssignRef(Ctx& c, const FieldInfo& f, void* slot, Object* o, std::string_view ref) {
  // The object itself is tried first. If it does not fit, a node stands for its first component
  // that the field takes, and a component stands for its node.
  if (f.refSet(slot, o)) return;
  if (auto* n = dynamic_cast<Node*>(o)) {
    if (f.kind == FieldKind::ComponentRef) {
      for (auto& comp : n->Components())
        if (f.refSet(slot, comp.get())) return;
      c.loader.AddError(c, fmt::format("the node '{}' has no component of type {}", ref, TypeLabel(f)));
      return;
    }
  } else if (auto* comp = dynamic_cast<Component*>(o)) {
    if (f.kind == FieldKind::NodeRef && f.refSet(slot, comp->GetNode())) return;
  }
  c.loader.AddError(c, fmt::format("'{}' is {}, expected {}", ref, ObjectLabel(o), TypeLabel(f)));
}

// The '@' decides. "a.template.json@" reaches the root node, while "a.template.json" goes to
// AssetRef and yields the Template itself, not its root as ObjectRef would.
Object* Reader::CallTarget(Ctx& c, std::string_view ref) {
  if (ref.find('@') != std::string_view::npos) return ObjectRef(c, ref);
  return AssetRef(c, ref);
}

// The kind is written out because the JSON value alone does not settle it: {"int": 3} stores an
// int32_t and {"float": 3} a float. When false is returned, the error has been added and out is
// unchanged.
bool Reader::Constant(Ctx& c, const json& j, reflect::Value& out) {
  if (!j.is_object() || j.size() != 1) {
    Expect(c, "an object with one typed value, such as {\"int\": 3} or {\"object\": \"@id\"}", j);
    return false;
  }
  auto it = j.begin();
  const std::string& kind = it.key();
  const json& v = *it;
  Scope s(c.ptr, kind);
  if (kind == "bool") {
    if (!v.is_boolean()) return Expect(c, "a bool", v), false;
    out = v.get<bool>();
  } else if (kind == "int") {
    int64_t i;
    if (!ReadInt(v, i) || i < INT32_MIN || i > INT32_MAX) return Expect(c, "a 32-bit integer", v), false;
    out = static_cast<int32_t>(i);
  } else if (kind == "float") {
    float x;
    if (!ReadNumber(v, x)) return Expect(c, "a number", v), false;
    out = x;
  } else if (kind == "string") {
    if (!v.is_string()) return Expect(c, "a string", v), false;
    out = v.get<std::string>();
  } else if (kind == "vector2") {
    Vec2 x;
    if (!ReadFloats(v, &x.x, 2)) return Expect(c, "an array of 2 numbers", v), false;
    out = x;
  } else if (kind == "vector3") {
    Vec3 x;
    if (!ReadFloats(v, &x.x, 3)) return Expect(c, "an array of 3 numbers", v), false;
    out = x;
  } else if (kind == "rotation") {
    Quat q;
    if (!ReadRotation(v, q)) return Expect(c, "an array of 3 Euler angles in degrees", v), false;
    out = q;
  } else if (kind == "colour" || kind == "color") {
    Color x;
    if (!ReadColor(v, x)) return Expect(c, "an array of 3 or 4 numbers", v), false;
    out = x;
  } else if (kind == "object") {
    if (v.is_null()) {
      // A null target is still an object value: the empty handle is stored, and the constant
      // counts as given.
      out = Handle<Object>();
    } else if (v.is_string()) {
      Object* o = CallTarget(c, v.get_ref<const std::string&>());
      if (!o) return false;
      out = Handle<Object>(o);
    } else {
      return Expect(c, "a reference or null", v), false;
    }
  } else {
    c.loader.AddError(c, fmt::format("unknown constant kind '{}' (expected bool, int, float, string, vector2, "
                                     "vector3, rotation, colour or object)",
                                     kind));
    return false;
  }
  return true;
}

// Fills the event's persistent calls and then queues the event. Method names are stored as text
// here and are not checked against the target's type.
void Reader::Event(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
  if (!f.eventGet) return;
  if (!j.is_array()) return Expect(c, "an array of persistent calls", j);
  EventBase* e = f.eventGet(slot);
  auto& calls = e->PersistentCalls();
  // Calls in the file replace those present, such as the ones an instance took from its template;
  // they are not appended.
  calls.clear();
  calls.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    Scope s(c.ptr, i);
    const json& cj = j[i];
    if (!cj.is_object()) {
      Expect(c, "a call {\"target\": ..., \"method\": ...}", cj);
      continue;
    }
    PersistentCall call;
    bool haveMode = false, haveMethod = false, ok = true;
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& key = it.key();
      Scope k(c.ptr, key);
      const json& v = *it;
      if (key == "target") {
        if (v.is_null()) continue;
        if (!v.is_string()) {
          Expect(c, "a reference (\"@id\", an asset path or a template path) or null", v);
          ok = false;
          continue;
        }
        Object* o = CallTarget(c, v.get_ref<const std::string&>());
        if (!o) ok = false;
        call.target = Handle<Object>(o);
      } else if (key == "method") {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
          Expect(c, "a method name", v);
          ok = false;
          continue;
        }
        call.method = v.get<std::string>();
        haveMethod = true;
      } else if (key == "mode") {
        std::string m = v.is_string() ? v.get<std::string>() : std::string();
        if (m == "none") call.mode = PersistentCall::Mode::NoArgument;
        else if (m == "event") call.mode = PersistentCall::Mode::EventArgument;
        else if (m == "constant") call.mode = PersistentCall::Mode::Constant;
        else {
          Expect(c, "\"none\", \"event\" or \"constant\"", v);
          ok = false;
          continue;
        }
        haveMode = true;
      } else if (key == "constant") {
        if (!Constant(c, v, call.constant)) ok = false;
      } else {
        c.loader.AddError(c, fmt::format("unknown key '{}' in a persistent call (expected target, method, mode, "
                                         "constant)",
                                         key));
        ok = false;
      }
    }
    // Asks whether the key is there, not whether it could be read, so a bad constant is not
    // reported a second time as missing.
    bool hasConstant = cj.contains("constant");
    // A call may leave out the mode when it has a constant: {"method": "Open", "constant": {"int":
    // 1}} gets constant mode. This also covers a mode that was refused above.
    if (!haveMode && hasConstant) call.mode = PersistentCall::Mode::Constant;
    if (call.mode == PersistentCall::Mode::Constant && !hasConstant) {
      c.loader.AddError(c, "a call in \"constant\" mode needs a \"constant\"");
      ok = false;
    } else if (call.mode != PersistentCall::Mode::Constant && hasConstant) {
      Scope k(c.ptr, "constant");
      c.loader.AddError(c, "a \"constant\" is only used in \"constant\" mode");
      ok = false;
    }
    // Skipped when something was reported already, so a method of the wrong kind does not also
    // count as missing.
    if (!haveMethod && ok) {
      c.loader.AddError(c, "a persistent call needs a \"method\"");
      ok = false;
    }
    if (!ok) call.method.clear();  // already reported: not resolved again
    calls.push_back(std::move(call));
  }
  // By now the scopes of the calls have ended, so the pointer names the event field itself. The
  // queue holds the event's address, so the object must stay where it is until the queue is worked
  // through.
  if (c.events) c.events->push_back({e, f.eventArg, c.ptr.Str()});
}

}  // namespace engine::assets_detail
