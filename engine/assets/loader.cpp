// Reading content files: the JSON side of the asset database. nlohmann's json is
// used here and in writer.cpp only (its headers are costly to compile).
#include "engine/assets/loader.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/template.h"
#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "engine/reflect/event.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::assets_detail {

// --- the parsed document ---------------------------------------------------------
//
// A parsed file is read once and dropped, so its DOM lives in an arena: nodes are
// bumped from large blocks while parsing and freed all at once with the file's
// work, instead of one malloc and one free per JSON value.

class Arena {
 public:
  void* Allocate(size_t bytes, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || at + bytes > size_) {
      size_ = std::max<size_t>(bytes + align, blocks_.empty() ? 64 * 1024 : size_ * 2);
      if (size_ > 8 * 1024 * 1024) size_ = std::max<size_t>(bytes + align, 8 * 1024 * 1024);
      blocks_.emplace_back(new std::byte[size_]);  // not zeroed: every byte is written before it is read
      at = (reinterpret_cast<uintptr_t>(blocks_.back().get()) % align) ? align - reinterpret_cast<uintptr_t>(blocks_.back().get()) % align : 0;
    }
    used_ = at + bytes;
    return blocks_.back().get() + at;
  }

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  size_t size_ = 0, used_ = 0;
};

// The arena that documents being parsed allocate from (set around each parse).
Arena*& CurrentArena() {
  static Arena* current = nullptr;
  return current;
}

// Every block carries a header saying where it came from, so a value made outside a
// parse (from the heap) is freed while arena blocks are left to their arena.
struct alignas(std::max_align_t) BlockHeader {
  uint64_t fromHeap;
};

template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) {}
  T* allocate(size_t n) {
    size_t bytes = sizeof(BlockHeader) + n * sizeof(T);
    BlockHeader* h;
    if (Arena* a = CurrentArena()) {
      h = static_cast<BlockHeader*>(a->Allocate(bytes, alignof(BlockHeader)));
      h->fromHeap = 0;
    } else {
      h = static_cast<BlockHeader*>(std::malloc(bytes));
      if (!h) throw std::bad_alloc();
      h->fromHeap = 1;
    }
    return reinterpret_cast<T*>(h + 1);
  }
  void deallocate(T* p, size_t) {
    if (!p) return;
    BlockHeader* h = reinterpret_cast<BlockHeader*>(p) - 1;
    if (h->fromHeap) std::free(h);
  }
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const { return true; }
};

using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double,
                                  ArenaAllocator>;

// Parses with `arena` as the current arena, restoring the previous one (parses nest
// when a file being built requires another).
json ParseInArena(Arena& arena, std::string_view text) {
  Arena* previous = CurrentArena();
  CurrentArena() = &arena;
  struct Restore {
    Arena* p;
    ~Restore() { CurrentArena() = p; }
  } restore{previous};
  return json::parse(text.data(), text.data() + text.size(), nullptr, true, /*ignore_comments=*/true);
}
using reflect::FieldInfo;
using reflect::FieldKind;
using reflect::TypeInfo;

// --- pointers ------------------------------------------------------------------

namespace {

void AppendEscaped(std::string& out, std::string_view token) {
  for (char ch : token) {
    if (ch == '~')
      out += "~0";
    else if (ch == '/')
      out += "~1";
    else
      out += ch;
  }
}

}  // namespace

// A JSON pointer kept as tokens and formatted only when an error needs it.
struct Pointer {
  std::string prefix;
  struct Token {
    std::string_view key;
    size_t index;
    bool isIndex;
  };
  std::vector<Token> tokens;
  void Push(std::string_view key) { tokens.push_back({key, 0, false}); }
  void Push(size_t index) { tokens.push_back({{}, index, true}); }
  void Pop() { tokens.pop_back(); }
  std::string Str() const {
    std::string out = prefix;
    for (auto& t : tokens) {
      out += '/';
      if (t.isIndex)
        out += std::to_string(t.index);
      else
        AppendEscaped(out, t.key);
    }
    return out;
  }
};

namespace {
struct Scope {
  Pointer& p;
  Scope(Pointer& p, std::string_view key) : p(p) { p.Push(key); }
  Scope(Pointer& p, size_t index) : p(p) { p.Push(index); }
  ~Scope() { p.Pop(); }
};
}  // namespace

struct PendingEvent {
  EventBase* event;
  reflect::ArgKind arg;
  std::string pointer;
};

struct FileEntry::Work {
  std::string text;
  Arena arena;  // declared before the document, so the document goes first
  json doc;
  struct Fields {
    const json* j;
    Object* object;
    const TypeInfo* type;
    std::string pointer;
    unsigned reserved;
  };
  std::vector<Fields> fields;
  struct Override {
    const json* j;
    std::string pointer;
    std::unordered_map<std::string, Object*> inner;
  };
  std::vector<Override> overrides;
  std::vector<PendingEvent> events;
};

FileEntry::FileEntry() = default;
FileEntry::~FileEntry() = default;

struct Ctx {
  Loader& loader;
  FileEntry& file;
  Template* tpl;  // local ids: scene and template files only
  std::vector<PendingEvent>* events;
  Pointer ptr;
};

void Loader::AddError(std::string file, std::string pointer, std::string message) {
  errors_.push_back({std::move(file), std::move(pointer), std::move(message)});
}
void Loader::AddError(Ctx& c, std::string message) { AddError(c.file.path, c.ptr.Str(), std::move(message)); }

// --- shared helpers ----------------------------------------------------------------

void EnsureFinalized() {
  static size_t finalized = 0;
  auto& r = reflect::Registry::Get();
  if (r.All().size() == finalized) return;
  std::string error;
  if (!r.Finalize(&error)) log::Warn("type registry: {}", error);
  finalized = r.All().size();
}

const FieldTable& FieldsOf(const TypeInfo& type) {
  static std::unordered_map<const TypeInfo*, std::unique_ptr<FieldTable>> cache;
  auto& slot = cache[&type];
  if (slot && slot->base == type.base) return *slot;
  slot = std::make_unique<FieldTable>();
  slot->base = type.base;
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) {
      slot->ordered.push_back({&f, *it});
      slot->byName[f.name] = {&f, *it};  // a derived field of the same name wins
    }
  return *slot;
}

bool NormalisePath(std::string_view in, std::string& out, std::string& error) {
  out.clear();
  if (in.empty()) {
    error = "an empty content path";
    return false;
  }
  if (in.front() == '/' || in.find('\\') != std::string_view::npos || in.find(':') != std::string_view::npos) {
    error = fmt::format("'{}' is not a content path (use forward slashes, relative to the content folder)", in);
    return false;
  }
  size_t start = 0;
  while (start <= in.size()) {
    size_t slash = in.find('/', start);
    std::string_view part = in.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") {
      error = fmt::format("'{}' leaves the content folder", in);
      return false;
    }
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (out.empty()) {
    error = fmt::format("'{}' names no file", in);
    return false;
  }
  return true;
}

std::string StemOf(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(file.substr(0, file.find('.')));
}

namespace {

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

constexpr unsigned kReservedType = 1, kReservedId = 2, kReservedEnabled = 4;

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

bool ReadFloats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!ReadNumber(j[i], out[i])) return false;
  return true;
}

bool ReadInt(const json& j, int64_t& out) {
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

bool ReadRotation(const json& j, Quat& out) {
  float v[4];
  if (ReadFloats(j, v, 3)) {
    out = EulerDegrees(Vec3(v[0], v[1], v[2]));
    return true;
  }
  if (ReadFloats(j, v, 4)) {  // a quaternion [x, y, z, w]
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

}  // namespace

// --- reading values ------------------------------------------------------------------

struct Reader {
  static void Fields(Ctx& c, const TypeInfo& type, void* self, const json& j, unsigned reserved) {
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
        c.loader.AddError(c, fmt::format("'{}' has no field '{}'", type.name, key));
        continue;
      }
      void* owner = type.AddressAs(self, f->second.declaring);
      Value(c, *f->second.field, *it, f->second.field->address(owner));
    }
  }

  static void Expect(Ctx& c, std::string_view what, const json& j) {
    c.loader.AddError(c, fmt::format("expected {}, got {}", what, JsonKind(j)));
  }

  static void Value(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
    switch (f.kind) {
      case FieldKind::Bool:
        if (!j.is_boolean()) return Expect(c, "a bool", j);
        *static_cast<bool*>(slot) = j.get<bool>();
        return;
      case FieldKind::Int: {
        int64_t v;
        if (!ReadInt(j, v)) return Expect(c, "an integer", j);
        if (v < INT32_MIN || v > INT32_MAX) {
          c.loader.AddError(c, fmt::format("{} does not fit a 32-bit integer", v));
          return;
        }
        *static_cast<int32_t*>(slot) = static_cast<int32_t>(v);
        return;
      }
      case FieldKind::Float:
        if (!ReadNumber(j, *static_cast<float*>(slot))) return Expect(c, "a number", j);
        return;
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
        if (!f.refSet(slot, o))
          c.loader.AddError(c, fmt::format("'{}' is {}, expected {}", path, ObjectLabel(o), TypeLabel(f)));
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

  static void Enum(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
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
      for (auto& en : f.type->enumerators) names += (names.empty() ? "" : ", ") + en.name;
      c.loader.AddError(c, fmt::format("'{}' has no value {} (expected one of: {})", f.type->name, j.dump(), names));
      return;
    }
    reflect::WriteEnum(slot, f.enumSize, e->value);
  }

  static void CurveValue(Ctx& c, const json& j, Curve& out) {
    if (!j.is_array()) return Expect(c, "an array of keys [time, value] or [time, value, inTangent, outTangent]", j);
    out.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
      Scope s(c.ptr, i);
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

  static void RecordPtr(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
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
      c.loader.AddError(c, fmt::format("unknown type '{}'", name));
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
    c.ptr.Pop();
    reflect::Record* r = type->createRecord();
    Fields(c, *type, type->asRecordAddress(r), j, kReservedType);
    c.ptr.Push("type");
    if (!f.ptrSet(slot, r)) c.loader.AddError(c, fmt::format("'{}' does not fit this field", name));
  }

  // Resolves "dir/file.json", "dir/file.json#name", "#name" (same file) or a template path.
  static Object* AssetRef(Ctx& c, std::string_view ref) {
    std::string_view file = ref, name;
    size_t hash = ref.find('#');
    if (hash != std::string_view::npos) {
      file = ref.substr(0, hash);
      name = ref.substr(hash + 1);
    }
    FileEntry* e = file.empty() ? &c.file : c.loader.Require(file, &c);
    if (!e) return nullptr;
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
      c.loader.AddError(c, fmt::format("'{}' has no asset named '{}'", e->path, name));
      return nullptr;
    }
    return it->second;
  }

  // Resolves "@id" (this file), "dir/file.template.json" (its root) or "dir/file.template.json@id".
  static Object* ObjectRef(Ctx& c, std::string_view ref) {
    size_t at = ref.find('@');
    std::string_view file = at == std::string_view::npos ? ref : ref.substr(0, at);
    std::string_view id = at == std::string_view::npos ? std::string_view{} : ref.substr(at + 1);
    if (file.empty()) {
      if (!c.tpl) {
        c.loader.AddError(c, fmt::format("'{}': a local reference can only be used in a scene or template file", ref));
        return nullptr;
      }
      Object* o = c.tpl->FindById(id);
      if (!o) c.loader.AddError(c, fmt::format("no node or component with id '{}' in this file", id));
      return o;
    }
    FileEntry* e = c.loader.Require(file, &c);
    if (!e) return nullptr;
    if (e->kind != AssetDatabase::FileKind::Template) {
      c.loader.AddError(c, fmt::format("'{}' is not a template file (*.template.json)", e->path));
      return nullptr;
    }
    if (e->state == FileEntry::State::Building) {
      c.loader.AddError(c, fmt::format("'{}' cannot be referenced while it is being built (it instantiates this file)",
                                       e->path));
      return nullptr;
    }
    auto* tpl = static_cast<Template*>(e->single);
    Object* o = id.empty() ? tpl->Root() : tpl->FindById(id);
    if (!o) c.loader.AddError(c, fmt::format("'{}' has no node or component with id '{}'", e->path, id));
    return o;
  }

  static void AssignRef(Ctx& c, const FieldInfo& f, void* slot, Object* o, std::string_view ref) {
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

  static Object* CallTarget(Ctx& c, std::string_view ref) {
    if (ref.find('@') != std::string_view::npos) return ObjectRef(c, ref);
    return AssetRef(c, ref);
  }

  static bool Constant(Ctx& c, const json& j, reflect::Value& out) {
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

  static void Event(Ctx& c, const FieldInfo& f, const json& j, void* slot) {
    if (!f.eventGet) return;
    if (!j.is_array()) return Expect(c, "an array of persistent calls", j);
    EventBase* e = f.eventGet(slot);
    auto& calls = e->PersistentCalls();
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
          if (m == "none")
            call.mode = PersistentCall::Mode::NoArgument;
          else if (m == "event")
            call.mode = PersistentCall::Mode::EventArgument;
          else if (m == "constant")
            call.mode = PersistentCall::Mode::Constant;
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
      bool hasConstant = cj.contains("constant");
      if (!haveMode && hasConstant) call.mode = PersistentCall::Mode::Constant;
      if (call.mode == PersistentCall::Mode::Constant && !hasConstant) {
        c.loader.AddError(c, "a call in \"constant\" mode needs a \"constant\"");
        ok = false;
      } else if (call.mode != PersistentCall::Mode::Constant && hasConstant) {
        Scope k(c.ptr, "constant");
        c.loader.AddError(c, "a \"constant\" is only used in \"constant\" mode");
        ok = false;
      }
      if (!haveMethod && ok) {
        c.loader.AddError(c, "a persistent call needs a \"method\"");
        ok = false;
      }
      if (!ok) call.method.clear();  // already reported: not resolved again
      calls.push_back(std::move(call));
    }
    if (c.events) c.events->push_back({e, f.eventArg, c.ptr.Str()});
  }
};

// --- loader --------------------------------------------------------------------------

Loader::Loader(AssetDatabase& db, std::vector<LoadError>& errors)
    : db_(db), errors_(errors), errorsAtStart_(errors.size()) {
  EnsureFinalized();
}

Loader::~Loader() = default;

FileEntry* Loader::Require(std::string_view path, Ctx* from) {
  std::string norm, why;
  if (!NormalisePath(path, norm, why)) {
    if (from)
      AddError(*from, why);
    else
      AddError(std::string(path), "", why);
    return nullptr;
  }
  auto it = db_.files_.find(norm);
  if (it != db_.files_.end()) {
    FileEntry* e = it->second.get();
    if (e->kind == AssetDatabase::FileKind::Scene && from) {
      AddError(*from, fmt::format("'{}' is a scene file and cannot be referenced", norm));
      return nullptr;
    }
    return e->failed ? nullptr : e;
  }
  auto kind = AssetDatabase::KindOfPath(norm);
  if (kind == AssetDatabase::FileKind::Scene && from) {
    AddError(*from, fmt::format("'{}' is a scene file and cannot be referenced", norm));
    return nullptr;
  }
  std::filesystem::path full = db_.root_ / norm;
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    if (from)
      AddError(*from, fmt::format("'{}' not found", norm));
    else
      AddError(norm, "", fmt::format("file not found (under '{}')", db_.root_.string()));
    return nullptr;
  }
  auto entry = std::make_unique<FileEntry>();
  FileEntry* e = entry.get();
  e->path = norm;
  e->kind = kind;
  e->work = std::make_unique<FileEntry::Work>();
  std::ostringstream text;
  text << in.rdbuf();
  e->work->text = std::move(text).str();
  db_.files_.emplace(norm, std::move(entry));
  created_.push_back(e);
  Build(*e);
  if (e->failed) return nullptr;
  e->state = FileEntry::State::Created;
  pending_.push_back(e);
  return e;
}

namespace {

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
  if (!type) return c.loader.AddError(c, fmt::format("unknown type '{}'", typeName));
  if (type->category != reflect::Category::Asset)
    return c.loader.AddError(c, fmt::format("'{}' is not an asset type", typeName));
  std::unique_ptr<Object> made = type->createObject ? type->createObject() : nullptr;
  auto* asset = dynamic_cast<Asset*>(made.get());
  if (!asset) {
    return c.loader.AddError(c, made ? fmt::format("'{}' does not derive from engine::Asset", typeName)
                                     : fmt::format("'{}' cannot be created (abstract, or no default constructor)",
                                                   typeName));
  }
  made.release();
  asset->SetName(std::move(name));
  asset->SetPath(std::move(path));
  e.owned.emplace_back(asset);
  c.ptr.Pop();
  e.work->fields.push_back({&j, asset, type, c.ptr.Str(), kReservedType});
  c.ptr.Push("type");
  if (e.multi)
    e.byName[asset->Name()] = asset;
  else
    e.single = asset;
}

// Composite ids ("gun1/muzzle", the internals of a nested instance) are made by the loader only.
void RegisterId(Ctx& c, const std::string& id, Object* o, bool composite = false) {
  if (id.empty() || id.find_first_of(composite ? "@#" : "/@#") != std::string::npos) {
    c.loader.AddError(c, fmt::format("'{}' is not a valid id (non-empty, without '/', '@' or '#')", id));
    return;
  }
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

// name, tag, layer, active, transform: true if the key was one of them.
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
    if (!type) return c.loader.AddError(c, fmt::format("unknown type '{}'", typeName));
    if (type->category != reflect::Category::Component)
      return c.loader.AddError(c, fmt::format("'{}' is not a component type", typeName));
    if (!type->createObject)
      return c.loader.AddError(c, fmt::format("'{}' cannot be created (abstract, or no default constructor)",
                                              typeName));
  }
  std::unique_ptr<Object> made = type->createObject();
  auto* comp = dynamic_cast<Component*>(made.get());
  if (!comp) return c.loader.AddError(c, fmt::format("'{}' is not a component", type->name));
  made.release();
  n->Attach(std::unique_ptr<Component>(comp));
  if (auto id = j.find("id"); id != j.end()) {
    Scope s(c.ptr, "id");
    if (!id->is_string())
      Reader::Expect(c, "a string id", *id);
    else
      RegisterId(c, id->get_ref<const std::string&>(), comp);
  }
  if (auto en = j.find("enabled"); en != j.end()) {
    Scope s(c.ptr, "enabled");
    if (!en->is_boolean())
      Reader::Expect(c, "a bool", *en);
    else
      comp->SetEnabled(en->get<bool>());
  }
  e.work->fields.push_back({&j, comp, type, c.ptr.Str(), kReservedType | kReservedId | kReservedEnabled});
}

}  // namespace

// Builds a node (or a template instance) and its subtree, attached under `parent`
// or as a root of the file's template.
static void BuildNode(Ctx& c, FileEntry& e, const json& j, Node* parent) {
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
    CloneMap map;
    std::vector<std::unique_ptr<Node>> out;
    const Node* root = tpl->Root();
    std::string error;
    if (!CloneTrees(&root, 1, out, map, &error)) return c.loader.AddError(c, error);
    owned = std::move(out.front());
    for (auto& [id, o] : TemplateAccess::Ids(*tpl)) inner.emplace(id, map.Find(o));
  } else {
    owned = std::make_unique<Node>("Node");
  }
  (void)instance;
  Node* n = owned.get();
  if (parent)
    parent->AddChild(std::move(owned));
  else
    TemplateAccess::Roots(*c.tpl).push_back(std::move(owned));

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
      e.work->overrides.push_back({&v, c.ptr.Str(), inner});
    } else {
      c.loader.AddError(c, fmt::format("unknown key '{}' on a node (expected id, name, tag, layer, active, transform, "
                                       "components, children, template, overrides)",
                                       key));
    }
  }
}

void Loader::Build(FileEntry& e) {
  stack_.push_back(&e);
  struct Pop {
    std::vector<FileEntry*>& s;
    ~Pop() { s.pop_back(); }
  } pop{stack_};
  auto& work = *e.work;
  try {
    work.doc = ParseInArena(work.arena, work.text);
  } catch (const json::exception& ex) {
    std::string what = ex.what();
    if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    AddError(e.path, "", "invalid JSON: " + what);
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
    if (d.contains("type")) {
      CreateAsset(c, e, d, StemOf(e.path), e.path);
      return;
    }
    auto a = d.find("assets");
    if (a == d.end()) {
      AddError(c, "expected \"type\" (a file of one asset) or \"assets\" (a file of named sub-assets)");
      return;
    }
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
  if (e.kind == AssetDatabase::FileKind::Template && nodes->size() != 1)
    AddError(c, fmt::format("a template file holds exactly one root node (found {})", nodes->size()));
  for (size_t i = 0; i < nodes->size(); ++i) {
    Scope si(c.ptr, i);
    BuildNode(c, e, (*nodes)[i], nullptr);
  }
}

void Loader::Complete(FileEntry& e) {
  if (e.failed || e.state != FileEntry::State::Created) return;
  e.state = FileEntry::State::Completing;
  stack_.push_back(&e);
  auto& work = *e.work;
  Template* tpl = e.kind == AssetDatabase::FileKind::Asset ? nullptr : static_cast<Template*>(e.single);
  // Indexed: reading may append to these lists (never for this file, but stay safe).
  for (size_t i = 0; i < work.fields.size(); ++i) {
    auto f = work.fields[i];
    Ctx c{*this, e, tpl, &work.events, {}};
    c.ptr.prefix = f.pointer;
    void* self = f.type->mostDerived ? f.type->mostDerived(f.object) : nullptr;
    if (self) Reader::Fields(c, *f.type, self, *f.j, f.reserved);
    for (const TypeInfo* t = f.type; t; t = t->base)
      if (t->check) {
        checks_.push_back({e.path, f.pointer, f.object, f.type});
        break;
      }
  }
  for (size_t i = 0; i < work.overrides.size(); ++i) {
    auto& o = work.overrides[i];
    Ctx c{*this, e, tpl, &work.events, {}};
    c.ptr.prefix = o.pointer;
    for (auto it = o.j->begin(); it != o.j->end(); ++it) {
      Scope s(c.ptr, it.key());
      auto target = o.inner.find(it.key());
      if (target == o.inner.end() || !target->second) {
        AddError(c, fmt::format("the template has no node or component with id '{}'", it.key()));
        continue;
      }
      const json& v = *it;
      if (!v.is_object()) {
        Reader::Expect(c, "an object of overridden values", v);
        continue;
      }
      if (auto* n = dynamic_cast<Node*>(target->second)) {
        for (auto p = v.begin(); p != v.end(); ++p) {
          Scope k(c.ptr, p.key());
          if (!NodeProperty(c, p.key(), *p, n))
            AddError(c, fmt::format("'{}' cannot be overridden on a node (name, tag, layer, active, transform)",
                                    p.key()));
        }
      } else if (auto* comp = dynamic_cast<Component*>(target->second)) {
        const TypeInfo* type = reflect::Registry::Get().TypeOf(*comp);
        if (auto en = v.find("enabled"); en != v.end()) {
          Scope k(c.ptr, "enabled");
          if (!en->is_boolean())
            Reader::Expect(c, "a bool", *en);
          else
            comp->SetEnabled(en->get<bool>());
        }
        if (type && type->mostDerived) Reader::Fields(c, *type, type->mostDerived(comp), v, kReservedEnabled);
      }
    }
  }
  for (auto& pe : work.events) {
    auto& calls = pe.event->PersistentCalls();
    for (size_t i = 0; i < calls.size(); ++i) {
      Object* target = calls[i].target.Get();
      if (!target || calls[i].method.empty()) continue;
      if (!reflect::Registry::Get().TypeOf(*target)) {
        AddError(e.path, pe.pointer + "/" + std::to_string(i) + "/target", "the target's type is not registered");
        continue;
      }
      std::string error;
      if (!EventBase::ResolveCall(calls[i], pe.arg, &error))
        AddError(e.path, pe.pointer + "/" + std::to_string(i) + "/method", error);
    }
  }
  e.work.reset();
  e.state = FileEntry::State::Complete;
  stack_.pop_back();
}

bool Loader::EnsureComplete(FileEntry& e, Ctx* from) {
  if (e.failed) return false;
  if (e.state == FileEntry::State::Complete) return true;
  if (e.state == FileEntry::State::Created) {
    Complete(e);
    return e.state == FileEntry::State::Complete;
  }
  std::string chain;
  bool on = false;
  for (FileEntry* s : stack_) {
    if (s == &e) on = true;
    if (on) chain += s->path + " -> ";
  }
  chain += e.path;
  std::string message = fmt::format("'{}' instantiates itself ({})", e.path, chain);
  if (from)
    AddError(*from, message);
  else
    AddError(e.path, "", message);
  return false;
}

void Loader::RunChecks() {
  std::vector<reflect::CheckIssue> issues;
  for (const PendingCheck& pc : checks_) {
    issues.clear();
    // Bases first, so a derived type's findings follow its base's.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = pc.type; t; t = t->base)
      if (t->check) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->check(*pc.object, issues);
    for (auto& issue : issues)
      AddError(pc.file, issue.field.empty() ? pc.pointer : pc.pointer + "/" + issue.field, std::move(issue.message));
  }
  checks_.clear();
}

bool Loader::Finish() {
  while (!pending_.empty()) {
    FileEntry* e = pending_.front();
    pending_.pop_front();
    Complete(*e);
  }
  RunChecks();
  if (errors_.size() != errorsAtStart_) {
    // Newest first: later files may hold copies that refer into earlier ones.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) db_.files_.erase((*it)->path);
    created_.clear();
    return false;
  }
  std::vector<Asset*> enable;
  for (FileEntry* e : created_) {
    e->committed = true;
    e->work.reset();
    for (auto& a : e->owned) {
      db_.order_.push_back(a.get());
      enable.push_back(a.get());
    }
  }
  created_.clear();
  // After the commit, so an OnEnable that loads more starts a load of its own.
  for (Asset* a : enable) a->OnEnable();
  return true;
}

void Loader::ReadInto(Object& object, std::string_view text, std::string_view label) {
  const TypeInfo* type = reflect::Registry::Get().TypeOf(object);
  if (!type || !type->mostDerived) {
    AddError(std::string(label), "", "the object's type is not registered");
    return;
  }
  ReadRecordInto(*type, type->mostDerived(&object), text, label);
  if (auto* comp = dynamic_cast<Component*>(&object)) {
    // "enabled" is the component's own flag, not a registered field.
    try {
      Arena arena;
      json j = ParseInArena(arena, text);
      if (auto en = j.find("enabled"); en != j.end() && en->is_boolean()) comp->SetEnabled(en->get<bool>());
    } catch (const json::exception&) {
    }
  }
}

void Loader::ReadRecordInto(const TypeInfo& type, void* record, std::string_view text, std::string_view label) {
  FileEntry scratch;
  scratch.path = std::string(label);
  scratch.work = std::make_unique<FileEntry::Work>();
  try {
    scratch.work->doc = ParseInArena(scratch.work->arena, text);
  } catch (const json::exception& ex) {
    AddError(scratch.path, "", std::string("invalid JSON: ") + ex.what());
    return;
  }
  Ctx c{*this, scratch, nullptr, &scratch.work->events, {}};
  Reader::Fields(c, type, record, scratch.work->doc, kReservedType | kReservedId | kReservedEnabled);
  for (auto& pe : scratch.work->events) {
    auto& calls = pe.event->PersistentCalls();
    for (size_t i = 0; i < calls.size(); ++i) {
      std::string error;
      if (!EventBase::ResolveCall(calls[i], pe.arg, &error))
        AddError(scratch.path, pe.pointer + "/" + std::to_string(i) + "/method", error);
    }
  }
}

}  // namespace engine::assets_detail
