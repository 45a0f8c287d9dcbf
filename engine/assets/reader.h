#pragma once
// Internal to engine/assets: reading JSON values into registered fields. A load
// context (Ctx) carries the file being read and the JSON pointer of the value at
// hand, so every error names both.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/internal.h"
#include "engine/assets/json_arena.h"
#include "engine/assets/loader.h"
#include "engine/core/math.h"
#include "engine/reflect/event.h"

namespace engine {
struct Curve;
}

namespace engine::assets_detail {

using reflect::FieldInfo;
using reflect::FieldKind;
using reflect::TypeInfo;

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
  std::string Str() const;
};

struct Scope {
  Pointer& p;
  Scope(Pointer& p, std::string_view key) : p(p) { p.Push(key); }
  Scope(Pointer& p, size_t index) : p(p) { p.Push(index); }
  ~Scope() { p.Pop(); }
};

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

struct Ctx {
  Loader& loader;
  FileEntry& file;
  Template* tpl;  // local ids: scene and template files only
  std::vector<PendingEvent>* events;
  Pointer ptr;
};

const char* JsonKind(const json& j);

constexpr unsigned kReservedType = 1, kReservedId = 2, kReservedEnabled = 4;
bool IsReserved(const std::string& key, unsigned reserved);

std::string TypeLabel(const FieldInfo& f);
std::string ObjectLabel(const Object* o);

bool ReadNumber(const json& j, float& out);
bool ReadFloats(const json& j, float* out, size_t n);
bool ReadInt(const json& j, int64_t& out);
bool ReadRotation(const json& j, Quat& out);
bool ReadColor(const json& j, Color& out);

struct Reader {
  static void Fields(Ctx& c, const TypeInfo& type, void* self, const json& j, unsigned reserved);
  static void Expect(Ctx& c, std::string_view what, const json& j);
  // Within the field's registered range; else an error and false.
  static bool InRange(Ctx& c, const FieldInfo& f, double v);
  static void Value(Ctx& c, const FieldInfo& f, const json& j, void* slot);
  static void Enum(Ctx& c, const FieldInfo& f, const json& j, void* slot);
  static void CurveValue(Ctx& c, const json& j, Curve& out);
  static void RecordPtr(Ctx& c, const FieldInfo& f, const json& j, void* slot);
  static Object* AssetRef(Ctx& c, std::string_view ref);
  static Object* ObjectRef(Ctx& c, std::string_view ref);
  static void AssignRef(Ctx& c, const FieldInfo& f, void* slot, Object* o, std::string_view ref);
  static Object* CallTarget(Ctx& c, std::string_view ref);
  static bool Constant(Ctx& c, const json& j, reflect::Value& out);
  static void Event(Ctx& c, const FieldInfo& f, const json& j, void* slot);
};

}  // namespace engine::assets_detail
