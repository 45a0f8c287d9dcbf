#pragma once
// Copying registered field values from one object to another of the same type,
// field by field through the registry. Template instantiation and live-subtree
// copies are built on it.

#include <cstddef>
#include <vector>

#include "engine/reflect/type.h"

namespace engine::reflect {

// Maps a node, component or event target referenced by a copied field to the
// object the copy must reference (the copy of it, or the same object).
struct Remap {
  Object* (*fn)(Object* original, void* context) = nullptr;
  void* context = nullptr;
  Object* operator()(Object* o) const { return fn && o ? fn(o, context) : o; }
};

// Copies every registered field of `type` (bases first) from `src` to `dst`, both
// addresses of an object of exactly `type`. Node and component references, event
// targets and object constants go through `remap`; asset references are shared;
// lists are resized; polymorphic records are deep-copied with their dynamic type;
// listeners added in code are not copied.
void CopyFields(const TypeInfo& type, void* dst, const void* src, const Remap& remap = {});
// Copies one field's value between two slots of that field.
void CopyField(const FieldInfo& field, void* dstSlot, const void* srcSlot, const Remap& remap = {});
// A new record of the dynamic type of `record` with its fields copied; null if
// that type is not registered or cannot be created.
Record* CloneRecord(const Record& record, const Remap& remap = {});
// Copies the registered fields of `src` into `dst`; false if their dynamic types
// differ or are not registered.
bool CopyObjectFields(Object& dst, const Object& src, const Remap& remap = {});

// Every field of a type (bases first) with its byte offset from the address of
// an object of exactly that type, computed once per type from a first object.
// Copies and loaders that handle many objects of one type walk this instead of
// the upcast chain (no virtual inheritance among registered types).
struct FlatField {
  const FieldInfo* field;
  std::ptrdiff_t offset;
};
struct FlatLayout {
  const TypeInfo* type = nullptr;
  const TypeInfo* base = nullptr;   // the base it was built with (rebuilt if the registry resolved a new one)
  std::ptrdiff_t objectToSelf = 0;  // from the Object* of an object of this dynamic type to its own address
  std::vector<FlatField> fields;
};
// The layout of `type`, built from `object` (of exactly that dynamic type) the first time.
const FlatLayout& LayoutOf(const TypeInfo& type, Object& object);
// Copies through a layout: `dst` and `src` are addresses of objects of exactly layout.type.
void CopyFields(const FlatLayout& layout, void* dst, const void* src, const Remap& remap = {});

}  // namespace engine::reflect
