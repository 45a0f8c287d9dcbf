/*
 * Builds JSON schemas for the content files from the type registry and returns them as file names
 * with their text. Definitions makes one entry per component, asset and record type, taking each
 * field's schema from ValueSchema, then adds the entries for calls, nodes and the choice of a type
 * by name. The asset, scene and template schemas hold little themselves and refer to those
 * entries. Definition names are joined from a prefix and the type's name in several places, so a
 * prefix must be changed in all of them together.
 */
#include "engine/reflect/json_schema.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/reflect/type.h"
#include "engine/reflect/type_listing.h"

namespace engine::reflect {

namespace {

using json = nlohmann::ordered_json;

json Numbers(size_t n) {
  return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

// The reference resolves inside the document that contains it, so it is meant for schemas placed
// in the definitions file. The other files need the file name in front, as the shared lambda in
// ContentSchemas does.
json Ref(const std::string& def) { return {{"$ref", "#/definitions/" + def}}; }

json Nullable(json s) { return {{"anyOf", json::array({json{{"type", "null"}}, std::move(s)})}}; }

// Every registered type of `category` that derives from `base` (or all, for none) and can be made.
std::vector<const TypeInfo*> Makeable(const Registry& r, Category category, const TypeInfo* base) {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo* t : r.All()) {
    if (t->category != category || (base && !t->IsA(base))) continue;
    // Records and other types have separate creators, so the category decides which one has to be
    // set. A type without its creator can't be named as a "type" in content.
    if (category == Category::Record ? t->createRecord != nullptr : t->createObject != nullptr) out.push_back(t);
  }
  // Sorting by name keeps the listed choices in the same order even if registration order changes.
  std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return out;
}

// A value of "type" picks the definition that checks the rest of the object.
json TypedObject(const std::vector<const TypeInfo*>& types, const std::string& prefix) {
  json names = json::array(), cases = json::array();
  for (const TypeInfo* t : types) {
    names.push_back(t->name);
    // Each case applies only when its own name is given: for a type "A" the "if" for "B" fails and
    // its "then" is ignored. An object with no "type" would pass every "if", but "required"
    // already rejects it.
    cases.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}}}, {"then", Ref(prefix + t->name)}});
  }
  json s = {{"type", "object"}, {"required", {"type"}}, {"properties", {{"type", {{"enum", names}}}}}};
  // Draft-07 requires "allOf" to hold at least one schema, so it is left out when there are no
  // types. The empty "enum" then matches no name.
  if (!cases.empty()) s["allOf"] = cases;
  return s;
}

json ValueSchema(const Registry& r, const FieldInfo& f) {
  json s;
  switch (f.kind) {
    case FieldKind::Bool: s = {{"type", "boolean"}}; break;
    case FieldKind::Int:
    case FieldKind::Float:
      s = {{"type", f.kind == FieldKind::Int ? "integer" : "number"}};
      // An infinite limit means that end is open, and JSON has no way to write infinity, so only
      // finite limits are put in. A range from 0 to infinity gives "minimum" alone.
      if (std::isfinite(f.min)) s["minimum"] = f.min;
      if (std::isfinite(f.max)) s["maximum"] = f.max;
      break;
    case FieldKind::String: s = {{"type", "string"}}; break;
    case FieldKind::Enum: {
      json names = json::array();
      if (f.type)
        for (const Enumerator& e : f.type->enumerators) names.push_back(e.name);
      // An enum may be given by name or as an integer; the integer isn't checked against the
      // registered values.
      s = {{"anyOf", json::array({json{{"enum", names}}, json{{"type", "integer"}}})}};
      break;
    }
    case FieldKind::Vec2: s = Numbers(2); break;
    case FieldKind::Vec3: s = Numbers(3); break;
    case FieldKind::Quat:
      s = {{"type", "array"},
           {"items", {{"type", "number"}}},
           {"minItems", 3},
           {"maxItems", 4},
           {"description", "Euler angles in degrees [x, y, z] (or a quaternion [x, y, z, w])"}};
      break;
    case FieldKind::Color:
      s = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}};
      break;
    case FieldKind::Rect: s = Numbers(4); break;
    case FieldKind::Curve:
      s = {{"type", "array"},
           {"items", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 4}}}};
      break;
    case FieldKind::List:
      // The element goes through this same function, so nested lists and element ranges are
      // handled too. An empty object as the item schema accepts any value.
      s = {{"type", "array"}, {"items", f.element ? ValueSchema(r, *f.element) : json::object()}};
      if (f.minCount > 0) s["minItems"] = f.minCount;
      // The largest size_t stands for no upper limit and is not written out.
      if (f.maxCount != std::numeric_limits<size_t>::max()) s["maxItems"] = f.maxCount;
      break;
    case FieldKind::AssetRef:
      s = {{"type", json::array({"string", "null"})},
           {"description", "an asset path: \"dir/file.json\" or \"dir/file.json#name\""}};
      break;
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
      s = {{"type", json::array({"string", "null"})},
           {"description", "a reference: \"@id\" in this file, or \"dir/file.template.json@id\""}};
      break;
    // A record is referred to by name rather than expanded here, so a record type that contains a
    // list of itself doesn't make this function recurse without end.
    case FieldKind::Record: s = f.type ? Ref("record." + f.type->name) : json{{"type", "object"}}; break;
    case FieldKind::RecordPtr: {
      // Candidates are limited to the field's registered base, or to all makeable records when it
      // has none. Makeable and Definitions both test createRecord, so each "typed." reference made
      // here has its definition.
      std::vector<const TypeInfo*> kinds = Makeable(r, Category::Record, f.type);
      s = Nullable(TypedObject(kinds, "typed."));
      break;
    }
    case FieldKind::Event: s = {{"type", "array"}, {"items", Ref("call")}}; break;
  }
  // Draft-07 ignores keywords beside "$ref", so a description there would have no effect; a
  // description set in the switch is kept.
  if (!s.contains("description") && !s.contains("$ref")) s["description"] = FieldKindText(f);
  return s;
}

// The fields of a type (inherited ones first), and the format's own keys.
json ObjectOf(const Registry& r, const TypeInfo& t, std::initializer_list<std::pair<const char*, json>> own) {
  // Inherited fields are written into the same object instead of referring to the base's
  // definition, because "additionalProperties": false only sees the properties beside it and would
  // reject the base's fields. The format's own keys must be listed for the same reason. No field
  // is required, so content may leave any of them out.
  json props = json::object();
  for (auto& [key, schema] : own) props[key] = schema;
  for (const FieldInfo* f : t.AllFields()) props[f->name] = ValueSchema(r, *f);
  return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

json Definitions(const Registry& r) {
  json defs = json::object();
  for (const TypeInfo* t : r.All()) {
    const json typeKey = {{"const", t->name}};
    switch (t->category) {
      case Category::Component:
        defs["component." + t->name] =
            ObjectOf(r, *t, {{"type", typeKey}, {"id", {{"type", "string"}}}, {"enabled", {{"type", "boolean"}}}});
        break;
      case Category::Asset: defs["asset." + t->name] = ObjectOf(r, *t, {{"type", typeKey}}); break;
      case Category::Record:
        defs["record." + t->name] = ObjectOf(r, *t, {});
        // The "record." form is for a field whose type is fixed, so a "type" key is refused there
        // unless the record has a field of that name. The "typed." form admits the key, for places
        // where the content picks the type.
        if (t->createRecord) defs["typed." + t->name] = ObjectOf(r, *t, {{"type", typeKey}});
        break;
      // Enums and plain objects get no definition; enum names are written out at each field that
      // uses them.
      default: break;
    }
  }
  defs["call"] = {{"type", "object"},
                  {"required", {"method"}},
                  {"properties",
                   {{"target", {{"type", json::array({"string", "null"})}}},
                    {"method", {{"type", "string"}}},
                    {"mode", {{"enum", {"none", "event", "constant"}}}},
                    {"constant", json::object()}}},
                  {"additionalProperties", false}};
  defs["asset"] = TypedObject(Makeable(r, Category::Asset, nullptr), "asset.");
  defs["component"] = TypedObject(Makeable(r, Category::Component, nullptr), "component.");
  // Nodes are described by hand because they have their own shape in the files. The definition
  // refers to itself through "children", which allows any depth. The contents of "overrides" are
  // not checked beyond being an object.
  defs["node"] = {
      {"type", "object"},
      {"properties",
       {{"id", {{"type", "string"}}},
        {"name", {{"type", "string"}}},
        {"tag", {{"type", "string"}}},
        {"layer", {{"type", json::array({"integer", "string"})}}},
        {"active", {{"type", "boolean"}}},
        {"transform",
         {{"type", "object"},
          {"properties",
           {{"position", Numbers(3)},
            {"rotation", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}}},
            {"scale", Numbers(3)}}},
          {"additionalProperties", false}}},
        {"components", {{"type", "array"}, {"items", Ref("component")}}},
        {"children", {{"type", "array"}, {"items", Ref("node")}}},
        {"template", {{"type", "string"}, {"description", "a template file this node is an instance of"}}},
        {"overrides", {{"type", "object"}, {"description", "fields of the template's nodes and components, by id"}}}}},
      {"additionalProperties", false}};
  return defs;
}

std::string Text(const json& j) { return j.dump(1) + "\n"; }

}  // namespace

std::vector<SchemaFile> ContentSchemas(const Registry& r) {
  const std::string draft = "http://json-schema.org/draft-07/schema#";
  // The kinds' files are small and point into the shared definitions.
  auto shared = [](const std::string& def) { return json{{"$ref", "definitions.schema.json#/definitions/" + def}}; };
  json definitions = {{"$schema", draft},
                      {"title", "Railstrike content: the registered types"},
                      {"description", "Made by railstrike --schema from the type registry; the other schemas use it."},
                      {"definitions", Definitions(r)}};
  json asset = {
      {"$schema", draft},
      {"title", "Railstrike asset file"},
      {"description", "One asset {\"type\": ...} or named sub-assets {\"assets\": {name: {\"type\": ...}}}"},
      {"anyOf",
       json::array({shared("asset"),
                    json{{"type", "object"},
                         {"required", {"assets"}},
                         {"properties", {{"assets", {{"type", "object"}, {"additionalProperties", shared("asset")}}}}},
                         {"additionalProperties", false}}})}};
  auto nodes = [&](const char* title, bool one) {
    json list = {{"type", "array"}, {"items", shared("node")}};
    // Equal limits of 1 demand exactly one root for a template. A scene gets no limits, so its
    // list may be empty or hold many nodes.
    if (one) list["minItems"] = list["maxItems"] = 1;
    return json{{"$schema", draft},
                {"title", title},
                {"type", "object"},
                {"required", {"nodes"}},
                {"properties", {{"nodes", list}}},
                {"additionalProperties", false}};
  };
  return {{"definitions.schema.json", Text(definitions)},
          {"asset.schema.json", Text(asset)},
          {"scene.schema.json", Text(nodes("Railstrike scene file", false))},
          {"template.schema.json", Text(nodes("Railstrike template file (one root node)", true))}};
}

}  // namespace engine::reflect
