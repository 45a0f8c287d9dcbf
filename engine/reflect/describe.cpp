/*
 * Turns the registry into plain descriptions made of strings and numbers. For each registered type
 * a default instance is made where possible, and each field is described from its registration
 * plus the value found in that instance. The value text is JSON; kinds with no short form give an
 * empty string, which is also what a field gets when there is no instance.
 */
#include "engine/reflect/describe.h"

#include <fmt/core.h>

#include <cmath>

namespace engine::reflect {
namespace {

// The shortest text that reads back as the same float.
std::string Number(float v) { return fmt::format("{}", v); }

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string Floats(const float* v, size_t n) {
  std::string out = "[";
  for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + Number(v[i]);
  return out + "]";
}

}  // namespace

std::string ValueText(const FieldInfo& f, const void* slot) {
  switch (f.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(slot) ? "true" : "false";
    case FieldKind::Int: return std::to_string(*static_cast<const int32_t*>(slot));
    case FieldKind::Float: return Number(*static_cast<const float*>(slot));
    case FieldKind::String: return Quoted(*static_cast<const std::string*>(slot));
    case FieldKind::Enum: {
      int64_t v = ReadEnum(slot, f.enumSize);
      // A value without a registered enumerator, or an enum without a registered type, is written
      // as its bare number.
      const Enumerator* e = f.type ? f.type->FindEnumerator(v) : nullptr;
      return e ? Quoted(e->name) : std::to_string(v);
    }
    case FieldKind::Vec2: return Floats(&static_cast<const Vec2*>(slot)->x, 2);
    case FieldKind::Vec3: return Floats(&static_cast<const Vec3*>(slot)->x, 3);
    case FieldKind::Quat: {
      // Written as Euler degrees, as content gives rotations; a whole turn reads as none.
      Vec3 e = ToEulerDegrees(*static_cast<const Quat*>(slot));
      // Conversion leaves small errors, so 0.0004 and 359.9995 are both written as 0. This also
      // keeps a tiny negative angle from showing up as a negative number.
      for (int i = 0; i < 3; ++i)
        if (std::abs(e[i]) < 1e-3f || std::abs(e[i] - 360) < 1e-3f) e[i] = 0;
      return Floats(&e.x, 3);
    }
    case FieldKind::Color: return Floats(&static_cast<const Color*>(slot)->r, 4);
    case FieldKind::Rect: return Floats(&static_cast<const Rect*>(slot)->x, 4);
    case FieldKind::List: return f.listSize(slot) == 0 ? "[]" : "";
    case FieldKind::AssetRef:
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef: return f.refGet(slot) ? "" : "null";
    case FieldKind::RecordPtr: return f.ptrGet(slot) ? "" : "null";
    default: return "";
  }
}

FieldDescription DescribeField(const FieldInfo& f, const void* self) {
  FieldDescription d;
  d.name = f.name;
  d.kind = KindName(f.kind);
  if (f.type) d.valueType = f.type->name;
  if (self) d.defaultValue = ValueText(f, f.address(const_cast<void*>(self)));
  // For a list, the range describes its elements, so the limits are read from the element's
  // registration and not from the list's own.
  const FieldInfo& number = f.element ? *f.element : f;
  d.isNumber = number.kind == FieldKind::Int || number.kind == FieldKind::Float;
  if (d.isNumber) {
    d.ranged = number.ranged;
    d.min = number.min;
    d.max = number.max;
  }
  if (f.element) {
    d.elementKind = KindName(f.element->kind);
    // The list's own type name wins; the element's fills in only when that is empty.
    if (d.valueType.empty() && f.element->type) d.valueType = f.element->type->name;
    d.minCount = f.minCount;
    d.maxCount = f.maxCount;
  }
  const FieldInfo& ref = f.element ? *f.element : f;
  if (ref.holds) d.holds = ref.holds->name;
  return d;
}

std::vector<TypeDescription> Describe(const Registry& registry) {
  std::vector<TypeDescription> out;
  for (const TypeInfo* t : registry.All()) {
    TypeDescription td;
    td.name = t->name;
    td.category = CategoryName(t->category);
    if (t->base) td.base = t->base->name;
    // The shared pointer keeps the instance alive while its fields are read. A type without
    // makeDefault gives null here, and its fields are still listed, with empty defaults.
    std::shared_ptr<void> instance = t->makeDefault ? t->makeDefault() : nullptr;
    for (const FieldInfo& f : t->fields) {
      // The instance is of exactly this type: its address is the declaring one.
      td.fields.push_back(DescribeField(f, instance.get()));
    }
    for (const Enumerator& e : t->enumerators) td.enumerators.push_back(e.name);
    out.push_back(std::move(td));
  }
  return out;
}

}  // namespace engine::reflect
