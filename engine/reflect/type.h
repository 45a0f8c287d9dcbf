#pragma once
// The registry of the engine's and the game's types: registered names, bases,
// named fields and named methods. The data files, the inspector and the
// inspector-bound events are all fed from it.
//
// A type registers itself in a short block beside it (see builder.h):
//
//   void Collider::Reflect(reflect::TypeBuilder<Collider>& t) {
//     t.Base<Component>().Field<&Collider::isTrigger>("isTrigger").Method<&Collider::Toggle>("Toggle");
//   }
//
// and its folder's RegisterXTypes() lists it: `r.Add<Collider>("Collider");`.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class EventBase;
}

namespace engine::reflect {

enum class Category : uint8_t { Component, Asset, Record, Enum, Object };
// "component", "asset", "record", "enum" or "object", as listings and schemas name them.
const char* CategoryName(Category category);

enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vec2,
  Vec3,
  Quat /* written as Euler degrees */,
  Color,
  Rect,
  Curve,
  List,
  AssetRef,
  NodeRef,
  ComponentRef,
  Record /* embedded by value */,
  RecordPtr /* polymorphic, owned */,
  Event
};
const char* KindName(FieldKind kind);

// Argument kinds of registered methods and inspector-bound events.
enum class ArgKind : uint8_t { None, Bool, Int, Float, String, Vec2, Vec3, Quat, Color, Object };
const char* ArgKindName(ArgKind kind);

// Base of records held polymorphically by base type (a state's behaviour list).
struct Record {
  virtual ~Record() = default;
};

// A method argument or an event constant.
using Value = std::variant<std::monostate, bool, int32_t, float, std::string, Vec2, Vec3, Quat, Color, Handle<Object>>;
ArgKind KindOf(const Value& v);

struct TypeInfo;

// What a component does with the shared value or event a reference field names: the wiring
// map and the validator's check of values read but never written are fed from it.
enum class Access : uint8_t { Unstated, Reads, Writes, ReadsAndWrites };
const char* AccessName(Access access);

struct FieldInfo {
  std::string name;
  FieldKind kind{};
  const std::type_info* valueType = nullptr;  // enum, record, referenced or event type
  const TypeInfo* type = nullptr;             // valueType resolved by Registry::Finalize (null for basic kinds)
  void* (*address)(void* self) = nullptr;     // member address in an object of the declaring type

  // Lists: the element descriptor (its `address` is unused) and operations on the vector.
  std::unique_ptr<FieldInfo> element;
  size_t (*listSize)(const void* list) = nullptr;
  void (*listResize)(void* list, size_t n) = nullptr;
  void* (*listAt)(void* list, size_t i) = nullptr;

  // References (asset, node, component): read and assign through Object*.
  // Assign returns false when the object is not of the referenced type.
  Object* (*refGet)(const void* slot) = nullptr;
  bool (*refSet)(void* slot, Object* object) = nullptr;

  // Polymorphic records: the held record (most-derived address and its dynamic type), and replacement.
  Record* (*ptrGet)(const void* slot) = nullptr;
  bool (*ptrSet)(void* slot, Record* owned) = nullptr;  // takes ownership; false (and deletes) on a wrong type

  // Numbers (int and float fields, and list elements of them): the values content may
  // give, both ends included; the loader refuses any other. `ranged` says the
  // registration declared them (`Range`, or `AnyFinite` for the whole finite line).
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool ranged = false;

  // Lists: how many elements content may give, both ends included.
  size_t minCount = 0;
  size_t maxCount = std::numeric_limits<size_t>::max();

  // References to a template: the component type its root must hold (a projectile
  // template holds a Projectile). Resolved by Registry::Finalize.
  const std::type_info* holdsType = nullptr;
  const TypeInfo* holds = nullptr;

  Access access = Access::Unstated;  // references to shared values and events: read, written or both

  uint8_t enumSize = 0;              // bytes of an enum's underlying type
  ArgKind eventArg = ArgKind::None;  // argument of an Event field
  // Events: the event object in a slot (its persistent calls are read, copied and written through it).
  EventBase* (*eventGet)(void* slot) = nullptr;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  const std::type_info* argObjectType = nullptr;  // for Object arguments: the pointee type
  const TypeInfo* argType = nullptr;              // resolved by Finalize when registered
  // `self` is the address of an object of the declaring type.
  void (*invoke)(void* self, const Value& arg) = nullptr;
  // The same without boxing: `arg` points at the argument in its canonical C++ type
  // (bool, int32_t, float, std::string, Vec2, Vec3, Quat, Color; Object* for objects;
  // ignored for none). Events use it to pass their own argument straight through.
  void (*invokeRaw)(void* self, const void* arg) = nullptr;
};

struct Enumerator {
  std::string name;
  int64_t value;
};

// What a content check reports: a problem with one field of the checked object
// ("connectedBody", "parts/3/collider"; empty for the object as a whole).
struct CheckIssue {
  std::string field;
  std::string message;
};
// A type's own check of a built object, run by the loader once every file of the
// load is read; it appends what is wrong. Objects are complete, nodes and
// components in place, but no hook has run.
using CheckFn = void (*)(const Object& object, std::vector<CheckIssue>& issues);

struct TypeInfo {
  std::string name;
  Category category = Category::Record;
  const std::type_info* cppType = nullptr;
  const std::type_info* baseCppType = nullptr;
  const TypeInfo* base = nullptr;
  void* (*upcast)(void* self) = nullptr;                // own address to the base's address
  void* (*mostDerived)(Object* object) = nullptr;       // Object* to this type's address (objects only)
  std::unique_ptr<Object> (*createObject)() = nullptr;  // components and assets
  Record* (*createRecord)() = nullptr;                  // polymorphic records
  void* (*asRecordAddress)(Record* r) = nullptr;        // Record* to this type's address
  std::vector<FieldInfo> fields;                        // own fields, in declaration order
  std::vector<MethodInfo> methods;                      // own methods
  std::vector<Enumerator> enumerators;
  CheckFn check = nullptr;  // own check; the loader also runs the bases' checks
  // A default-constructed instance (null when T has no default constructor), for
  // listing the defaults of fields (see describe.h).
  std::shared_ptr<void> (*makeDefault)() = nullptr;

  bool IsA(const TypeInfo* other) const;
  // Own or inherited; `selfToDeclaring` (if given) receives the upcast chain length.
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name, ArgKind arg) const;
  const MethodInfo* FindMethodAnyArg(std::string_view name) const;
  // Every field, bases first.
  std::vector<const FieldInfo*> AllFields() const;
  // Address of `declaring`'s part inside an object whose own-type address is `self`.
  void* AddressAs(void* self, const TypeInfo* declaring) const;
  const Enumerator* FindEnumerator(std::string_view name) const;
  const Enumerator* FindEnumerator(int64_t value) const;
};

class Registry {
 public:
  static Registry& Get();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const std::type_info& type) const;
  template <class T>
  const TypeInfo* Of() const {
    return Find(typeid(T));
  }
  // The registered type of an object's dynamic type, or of its nearest registered base
  // is not searched: unregistered types yield null.
  const TypeInfo* TypeOf(const Object& object) const { return Find(typeid(object)); }
  const TypeInfo* TypeOf(const Record& record) const { return Find(typeid(record)); }
  const std::vector<const TypeInfo*>& All() const { return order_; }

  // Resolves type references of every field and base; reports the first missing one.
  bool Finalize(std::string* error = nullptr);

  // Registration (see builder.h for Add<T>).
  TypeInfo& Insert(std::unique_ptr<TypeInfo> type);

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::vector<const TypeInfo*> order_;
};

// Invokes a method on an object; returns false (with a reason) if the argument kind does not match.
bool Invoke(Object& target, const MethodInfo& method, const Value& arg, std::string* error = nullptr);
// Address of the part of `object` declared by `declaring`, or null if it is not of that type.
void* AddressOf(Object& object, const TypeInfo* declaring);

}  // namespace engine::reflect

namespace engine::reflect {
// Enum fields are stored with their own underlying size; these read and write them as int64.
int64_t ReadEnum(const void* address, uint8_t size);
void WriteEnum(void* address, uint8_t size, int64_t value);
}  // namespace engine::reflect
