/*
 * Reads and sets material colours by name, copies materials and registers their fields for
 * reflection. The two built-in names are tested first and map to `color` and `emission`; other
 * names are searched for in `colors`, and SetColor appends an entry only when none matches.
 */
#include "engine/render/material.h"
#include "engine/reflect/builder.h"

namespace engine {

bool Material::HasProperty(std::string_view name) const {
  if (name == kColor || name == kEmissionColor) return true;
  for (const NamedColor& c : colors)
    if (c.name == name) return true;
  return false;
}

Color Material::GetColor(std::string_view name) const {
  if (name == kColor) return color;
  if (name == kEmissionColor) return emission;
  for (const NamedColor& c : colors)
    if (c.name == name) return c.value;
  return Color{0, 0, 0, 1};
}

void Material::SetColor(std::string_view name, Color value) {
  if (name == kColor) {
    color = value;
    return;
  }
  if (name == kEmissionColor) {
    emission = value;
    return;
  }
  for (NamedColor& c : colors)
    if (c.name == name) {
      c.value = value;
      return;
    }
  colors.push_back({std::string(name), value});
}

// Fields are copied one by one, so a field added to Material must be added here too, or clones
// keep its default.
std::unique_ptr<Material> Material::Clone() const {
  auto copy = std::make_unique<Material>();
  copy->SetName(Name() + " (Instance)");
  copy->SetPath(Path());
  copy->color = color;
  copy->emission = emission;
  copy->shading = shading;
  copy->colors = colors;
  return copy;
}

void NamedColor::Reflect(reflect::TypeBuilder<NamedColor>& t) {
  t.Field<&NamedColor::name>("name").Field<&NamedColor::value>("value");
}

// The reflected "SetColor" is SetMainColor, which takes just a colour, not the setter by name.
void Material::Reflect(reflect::TypeBuilder<Material>& t) {
  t.Base<Asset>()
      .Field<&Material::color>("color")
      .Field<&Material::emission>("emission")
      .Field<&Material::shading>("shading")
      .Field<&Material::colors>("colors")
      .Method<&Material::SetMainColor>("SetColor");
}

}  // namespace engine
