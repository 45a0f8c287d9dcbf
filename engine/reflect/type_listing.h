#pragma once
// What the registry holds, for people: `railstrike --types [TYPE]` and docs/types.md list
// each registered type with its base, its fields (kind, default, range) and its methods;
// `Suggest` finds the registered names nearest a misspelt one ("did you mean").

#include <string>
#include <string_view>
#include <vector>

namespace engine::reflect {

class Registry;
struct TypeInfo;
struct FieldInfo;

// The field's kind as content writes it: "float", "list of asset reference (Material)".
std::string FieldKindText(const FieldInfo& field);
// "0 to 1", "from 0", "" when unbounded.
std::string RangeText(const FieldInfo& field);

// Plain text, one block per type (every type, or the one named); empty when `only`
// names no type.
std::string ListTypes(const Registry& registry, std::string_view only = {});
// The same as a Markdown page, grouped by category.
std::string TypesMarkdown(const Registry& registry);

// Up to `max` of `names` nearest `name` by edit distance (case ignored), nearest first;
// none further than about a third of the name's length.
std::vector<std::string> Suggest(std::string_view name, const std::vector<std::string>& names, size_t max = 3);
// " (did you mean 'A' or 'B'?)", or "" when nothing is near.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& names);
// The registered type names of a category (all when `category` < 0).
std::vector<std::string> TypeNames(const Registry& registry, int category = -1);

}  // namespace engine::reflect
