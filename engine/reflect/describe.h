#pragma once
// A listing of every registered type and its fields, for tools that document or
// check content against the registry (a type listing, a JSON schema): each field
// with its kind, its default, the range a number must keep, how many elements a
// list may hold and what a reference must point to.
//
//   for (const auto& t : reflect::Describe(reflect::Registry::Get()))
//     for (const auto& f : t.fields) print(t.name, f.name, f.kind, f.defaultValue, f.min, f.max);
//
// Fields are a type's own, in registration order; `base` names the type whose
// fields come before them.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/reflect/type.h"

namespace engine::reflect {

struct FieldDescription {
  std::string name;
  std::string kind;          // KindName: "int", "float", "list", "asset reference"...
  std::string valueType;     // registered name of the enum, record or referenced type ("" if none or unregistered)
  std::string defaultValue;  // JSON text of a default-constructed instance's value ("" when it cannot be made)
  // Numbers, or the elements of a list of numbers: the allowed values, both ends
  // included; ±infinity for an unbounded end. `ranged` is false for a number
  // whose registration declares no range (which the registry's tests refuse).
  bool isNumber = false;
  bool ranged = false;
  double min = 0, max = 0;
  // Lists: allowed element counts and the element's kind.
  std::string elementKind;
  size_t minCount = 0, maxCount = 0;
  // References to a template: the component type its root must hold ("" if any).
  std::string holds;
};

struct TypeDescription {
  std::string name;
  std::string category;  // "component", "asset", "record", "enum" or "object"
  std::string base;      // registered base ("" if none)
  std::vector<FieldDescription> fields;
  std::vector<std::string> enumerators;  // enums only, in order
};

// Every registered type in registration order (finalize the registry first, so
// referenced types have their names).
std::vector<TypeDescription> Describe(const Registry& registry);

// The value at `slot` of `field` as JSON text ("0.5", "[0, 1, 0]", "\"Ranged\"", "null", "[]"),
// or "" for the kinds with no short written form (records, events, lists that hold items).
std::string ValueText(const FieldInfo& field, const void* slot);

// One field (tests and tools describing a single type).
FieldDescription DescribeField(const FieldInfo& field, const void* defaultSelf);

}  // namespace engine::reflect
