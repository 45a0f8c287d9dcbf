/*
 * Copies field values between two objects of the same registered type, driven by the registry's
 * field descriptions. A copy walks the type's fields, either up the base chain or through a cached
 * flat list of offsets, and hands each pair of slots to one switch on the field's kind. That
 * switch recurses for lists, nested records and cloned records and passes the same remap down, so
 * nested references are treated like top-level ones.
 */
#include "engine/reflect/copy.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/curve.h"
#include "engine/reflect/event.h"

namespace engine::reflect {

void CopyField(const FieldInfo& f, void* d, const void* s, const Remap& remap) {
  switch (f.kind) {
    case FieldKind::Bool: *static_cast<bool*>(d) = *static_cast<const bool*>(s); break;
    case FieldKind::Int: *static_cast<int32_t*>(d) = *static_cast<const int32_t*>(s); break;
    case FieldKind::Float: *static_cast<float*>(d) = *static_cast<const float*>(s); break;
    case FieldKind::String: *static_cast<std::string*>(d) = *static_cast<const std::string*>(s); break;
    case FieldKind::Enum: WriteEnum(d, f.enumSize, ReadEnum(s, f.enumSize)); break;
    case FieldKind::Vec2: *static_cast<Vec2*>(d) = *static_cast<const Vec2*>(s); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(d) = *static_cast<const Vec3*>(s); break;
    case FieldKind::Quat: *static_cast<Quat*>(d) = *static_cast<const Quat*>(s); break;
    case FieldKind::Color: *static_cast<Color*>(d) = *static_cast<const Color*>(s); break;
    case FieldKind::Rect: *static_cast<Rect*>(d) = *static_cast<const Rect*>(s); break;
    case FieldKind::Curve: *static_cast<Curve*>(d) = *static_cast<const Curve*>(s); break;
    // The destination takes the source's count before the loop, so each index has a slot to write
    // to. The cast is there because listAt is also used for writing; the source elements are only
    // read.
    case FieldKind::List: {
      size_t n = f.listSize(s);
      f.listResize(d, n);
      void* sl = const_cast<void*>(s);
      for (size_t i = 0; i < n; ++i) CopyField(*f.element, f.listAt(d, i), f.listAt(sl, i), remap);
      break;
    }
    case FieldKind::AssetRef: f.refSet(d, f.refGet(s)); break;
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: {
      // Null passes through the remap unchanged. If refSet returns false for the mapped object,
      // the original is stored instead.
      Object* o = f.refGet(s);
      Object* m = remap(o);
      if (!f.refSet(d, m)) f.refSet(d, o);
      break;
    }
    case FieldKind::Record:
      if (f.type) CopyFields(*f.type, d, s, remap);
      break;
    case FieldKind::RecordPtr: {
      const Record* r = f.ptrGet(s);
      f.ptrSet(d, r ? CloneRecord(*r, remap) : nullptr);
      break;
    }
    case FieldKind::Event: {
      if (!f.eventGet) break;
      const EventBase* se = f.eventGet(const_cast<void*>(s));
      EventBase* de = f.eventGet(d);
      // The whole call list is assigned first and the handles are then rewritten in the copy, so
      // the source's calls keep their targets. A handle whose Get gives null stays as copied.
      auto& calls = de->PersistentCalls();
      calls = se->PersistentCalls();
      for (auto& c : calls) {
        Object* t = c.target.Get();
        if (t) c.target = Handle<Object>(remap(t));
        if (auto* h = std::get_if<Handle<Object>>(&c.constant))
          if (Object* o = h->Get()) *h = Handle<Object>(remap(o));
      }
      break;
    }
  }
}

void CopyFields(const TypeInfo& type, void* dst, const void* src, const Remap& remap) {
  // Bases first, so a derived field that shadows nothing is copied after its base's.
  if (type.base && type.upcast) CopyFields(*type.base, type.upcast(dst), type.upcast(const_cast<void*>(src)), remap);
  void* s = const_cast<void*>(src);
  for (auto& f : type.fields) CopyField(f, f.address(dst), f.address(s), remap);
}

Record* CloneRecord(const Record& record, const Remap& remap) {
  const TypeInfo* t = Registry::Get().TypeOf(record);
  if (!t || !t->createRecord || !t->asRecordAddress) return nullptr;
  Record* copy = t->createRecord();
  CopyFields(*t, t->asRecordAddress(copy), t->asRecordAddress(const_cast<Record*>(&record)), remap);
  return copy;
}

const FlatLayout& LayoutOf(const TypeInfo& type, Object& object) {
  static std::unordered_map<const TypeInfo*, std::unique_ptr<FlatLayout>> cache;
  auto& slot = cache[&type];
  // A changed base pointer forces a rebuild, which frees the old layout: a reference obtained
  // before it must not be used afterwards.
  if (slot && slot->base == type.base) return *slot;
  slot = std::make_unique<FlatLayout>();
  slot->type = &type;
  slot->base = type.base;
  char* self = static_cast<char*>(type.mostDerived(&object));
  slot->objectToSelf = self - reinterpret_cast<char*>(&object);
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  // The chain was gathered from derived to base, so for C over B over A it holds C, B, A and is
  // walked backwards to list A's fields first. A field 8 bytes into a part that starts 16 bytes
  // after self gets offset 24.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    char* part = static_cast<char*>(type.AddressAs(self, *it));
    if (!part) continue;
    for (auto& f : (*it)->fields) slot->fields.push_back({&f, static_cast<char*>(f.address(part)) - self});
  }
  return *slot;
}

void CopyFields(const FlatLayout& layout, void* dst, const void* src, const Remap& remap) {
  char* d = static_cast<char*>(dst);
  const char* s = static_cast<const char*>(src);
  for (const FlatField& f : layout.fields) CopyField(*f.field, d + f.offset, s + f.offset, remap);
}

// Both type checks come before the first write, so a false result leaves dst unchanged.
bool CopyObjectFields(Object& dst, const Object& src, const Remap& remap) {
  const TypeInfo* t = Registry::Get().TypeOf(src);
  if (!t || t != Registry::Get().TypeOf(dst) || !t->mostDerived) return false;
  CopyFields(*t, t->mostDerived(&dst), t->mostDerived(const_cast<Object*>(&src)), remap);
  return true;
}

}  // namespace engine::reflect
