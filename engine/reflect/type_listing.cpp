/*
 * Turns the registry into text for people: a plain listing, a Markdown reference, and spelling
 * suggestions for unknown names. ListTypes and TypesMarkdown choose and order the types, and both
 * hand each one to TypeBlock, which writes its fields and methods with the help of FieldKindText
 * and RangeText. Defaults are read from a freshly made instance rather than stored anywhere.
 * Suggest ranks candidate names by edit distance, and DidYouMean words its result as the tail of
 * an error message. Base links and resolved field types must be in place first, or inherited
 * fields and type names are left out.
 */
#include "engine/reflect/type_listing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdio>
#include <memory>

#include "engine/reflect/describe.h"
#include "engine/reflect/type.h"

namespace engine::reflect {

namespace {

// Six significant digits, without trailing zeros: 0.5 stays 0.5, while 1000000 becomes 1e+06.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The declaring type of each field, bases first.
std::vector<std::pair<const TypeInfo*, const FieldInfo*>> FieldsWithOwners(const TypeInfo& type) {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields) out.emplace_back(*it, &f);
  return out;
}

// Counts the single-letter insertions, deletions and replacements that turn `a` into `b`, ignoring
// case: "Colider" to "Collider" is 1, "collider" to "Collider" is 0. Two rows of the table are
// enough, because each row depends only on the one before.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The casts matter because tolower is undefined for negative values, which a plain char can
      // hold.
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The three candidates drop a letter of `a`, insert a letter of `b`, or pair the two
      // letters, which is free when they match.
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
    }
    std::swap(prev, cur);
  }
  // After the last swap the finished row is in `prev`. With `a` empty the loop never ran, and the
  // starting row gives b.size().
  return prev[b.size()];
}

std::string TypeBlock(const TypeInfo& t, bool markdown) {
  std::string out;
  if (markdown) {
    out += "### " + t.name + "\n\n";
    out += std::string("A ") + CategoryName(t.category) + (t.base ? ", derived from " + t.base->name : "") + ".\n\n";
  } else {
    out += t.name + " (" + CategoryName(t.category) + (t.base ? ", derived from " + t.base->name : "") + ")\n";
  }
  // Enums end here, so their blocks show neither fields nor methods.
  if (t.category == Category::Enum) {
    std::string names;
    for (const Enumerator& e : t.enumerators) names += (names.empty() ? "" : ", ") + e.name;
    out += (markdown ? "Values: " : "  values: ") + names + "\n" + (markdown ? "\n" : "");
    return out;
  }
  auto fields = FieldsWithOwners(t);
  // One new object of the type for every field's default.
  const std::shared_ptr<void> sample = t.makeDefault ? t.makeDefault() : nullptr;
  if (!fields.empty() && markdown)
    out += "| field | kind | default | range | from |\n| --- | --- | --- | --- | --- |\n";
  for (auto& [owner, f] : fields) {
    // A field's `address` function works on its declaring type, so the sample's address is first
    // moved to the owner's part. Without a sample the default stays blank.
    void* declared = sample ? t.AddressAs(sample.get(), owner) : nullptr;
    const std::string def = declared ? ValueText(*f, f->address(declared)) : "";
    std::string range = RangeText(*f);
    // A shared value or event the field names: what its holder does with it (the wiring map's word).
    if (f->access != Access::Unstated) range += std::string(range.empty() ? "" : "; ") + AccessName(f->access);
    if (markdown) {
      // A bare | would end the table cell, so it is escaped. Empty text becomes a space, since a
      // pair of backquotes with nothing between them is not a code span.
      auto cell = [](std::string s) {
        std::string r;
        for (char ch : s) r += ch == '|' ? std::string("\\|") : std::string(1, ch);
        return r.empty() ? std::string(" ") : "`" + r + "`";
      };
      out += "| `" + f->name + "` | " + FieldKindText(*f) + " | " + cell(def) + " | " + (range.empty() ? " " : range) +
             " | " + (owner == &t ? "" : owner->name) + " |\n";
    } else {
      out += "  " + f->name + ": " + FieldKindText(*f);
      if (!def.empty()) out += " = " + def;
      if (!range.empty()) out += ", " + range;
      if (owner != &t) out += "  (from " + owner->name + ")";
      out += "\n";
    }
  }
  // The blank line ends the table, so the text after it is not taken as another row.
  if (markdown && !fields.empty()) out += "\n";
  // Methods run from the type up to its bases, the reverse of the fields above. Overloads are
  // listed separately, told apart by their argument kind.
  std::string methods;
  for (const TypeInfo* o = &t; o; o = o->base)
    for (const MethodInfo& m : o->methods)
      methods += (methods.empty() ? "" : ", ") + m.name +
                 (m.arg == ArgKind::None ? "()" : std::string("(") + ArgKindName(m.arg) + ")");
  if (!methods.empty())
    out += (markdown ? "Methods (for events): " : "  methods: ") + methods + "\n" + (markdown ? "\n" : "");
  return out;
}

}  // namespace

std::string FieldKindText(const FieldInfo& f) {
  std::string s = KindName(f.kind);
  // Lists return early and describe their element by recursion, giving for example "list of list
  // of float".
  if (f.kind == FieldKind::List && f.element) return "list of " + FieldKindText(*f.element);
  if (f.type) s += " (" + f.type->name + ")";
  if (f.kind == FieldKind::Event && f.eventArg != ArgKind::None) s += std::string(" of ") + ArgKindName(f.eventArg);
  return s;
}

// An infinite bound means no limit on that side: 0 and 1 give "0 to 1", a lone minimum of 0 gives
// "from 0". When both are infinite, only a field whose registration declared a range says "any
// finite".
std::string RangeText(const FieldInfo& f) {
  std::string out;
  const bool lo = std::isfinite(f.min), hi = std::isfinite(f.max);
  if (lo && hi) out = Number(f.min) + " to " + Number(f.max);
  else if (lo) out = "from " + Number(f.min);
  else if (hi) out = "up to " + Number(f.max);
  else if (f.ranged) out = "any finite";
  // With 1 to 4 items and elements from 0 to 1 the text is "1 to 4 items, each 0 to 1". With no
  // limit on the count it is just "0 to 1", and with only a minimum of 1 it starts "1 to any
  // items".
  if (f.kind == FieldKind::List) {
    // How many items a list may hold, then what each must be.
    if (f.minCount > 0 || f.maxCount != std::numeric_limits<size_t>::max())
      out = std::to_string(f.minCount) + " to " +
            (f.maxCount == std::numeric_limits<size_t>::max() ? std::string("any") : std::to_string(f.maxCount)) +
            " items";
    if (f.element) {
      const std::string each = RangeText(*f.element);
      if (!each.empty()) out += (out.empty() ? "" : ", each ") + each;
    }
  }
  if (f.holds) out += std::string(out.empty() ? "" : "; ") + "holds a " + f.holds->name;
  return out;
}

// An empty `only` lists every type in registration order, with a blank line after each. A name
// that matches no type exactly gives an empty string.
std::string ListTypes(const Registry& registry, std::string_view only) {
  std::string out;
  for (const TypeInfo* t : registry.All())
    if (only.empty() || t->name == only) out += TypeBlock(*t, false) + (only.empty() ? "\n" : "");
  return out;
}

std::string TypesMarkdown(const Registry& registry) {
  std::string out =
      "# Registered types\n\n"
      "Every type content files may name, with its fields: their kind, the value a new object holds\n"
      "(blank where it cannot be made alone or holds an object), the values the loader accepts, and\n"
      "the base that declares an inherited field. Generated by `railstrike --types --markdown`; do not\n"
      "edit by hand (a test checks it is current).\n\n";
  // This array sets the order of the sections, and a category absent from it would not be printed
  // at all.
  const std::pair<Category, const char*> groups[] = {{Category::Component, "Components"},
                                                     {Category::Asset, "Assets"},
                                                     {Category::Record, "Records"},
                                                     {Category::Enum, "Enumerations"},
                                                     {Category::Object, "Other objects"}};
  for (auto [category, title] : groups) {
    std::vector<const TypeInfo*> types;
    for (const TypeInfo* t : registry.All())
      if (t->category == category) types.push_back(t);
    if (types.empty()) continue;
    // Sorting by name keeps the document the same when registration order changes.
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    out += "## " + std::string(title) + "\n\n";
    for (const TypeInfo* t : types) out += TypeBlock(*t, true);
  }
  return out;
}

std::vector<std::string> Suggest(std::string_view name, const std::vector<std::string>& names, size_t max) {
  // A third of the name may be wrong (two letters of a short one), never all of it.
  const size_t limit = std::min(std::max<size_t>(2, name.size() / 3), name.empty() ? 0 : name.size() - 1);
  std::vector<std::pair<size_t, std::string>> near;
  for (const std::string& n : names) {
    // An exact match is no suggestion, but a name that differs only in case stays in, at distance
    // 0.
    if (n == name) continue;
    size_t d = Distance(name, n);
    if (d <= limit) near.emplace_back(d, n);
  }
  // Pairs sort by distance first and then by name, so the closest come first and ties have a fixed
  // order.
  std::sort(near.begin(), near.end());
  std::vector<std::string> out;
  for (size_t i = 0; i < near.size() && i < max; ++i) out.push_back(near[i].second);
  return out;
}

// Begins with a space so it can be appended straight to a message, and is empty when nothing is
// close. Three names read " (did you mean 'A', 'B' or 'C'?)".
std::string DidYouMean(std::string_view name, const std::vector<std::string>& names) {
  std::vector<std::string> near = Suggest(name, names);
  if (near.empty()) return "";
  std::string s = " (did you mean ";
  for (size_t i = 0; i < near.size(); ++i)
    s += (i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + ("'" + near[i] + "'");
  return s + "?)";
}

// `category` is the number of a Category, so 1 selects assets; any negative value selects all
// types.
std::vector<std::string> TypeNames(const Registry& registry, int category) {
  std::vector<std::string> out;
  for (const TypeInfo* t : registry.All())
    if (category < 0 || int(t->category) == category) out.push_back(t->name);
  return out;
}

}  // namespace engine::reflect
