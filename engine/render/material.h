#pragma once
// Materials: a colour, an emission and a shading, plus further colour properties
// by name, so effects can animate "_Color" or "_EmissionColor" without knowing the fields.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/reflect/fwd.h"

namespace engine {
enum class Shading : uint8_t { Flat, Unlit };

// A colour property that is neither the main colour nor the emission.
struct NamedColor {
  std::string name;
  Color value;
  static void Reflect(reflect::TypeBuilder<NamedColor>& t);
};

class Material : public Asset {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kEmissionColor = "_EmissionColor";

  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};  // added to the lit colour
  Shading shading = Shading::Flat;
  std::vector<NamedColor> colors;

  // Alpha below one draws the material blended, after the opaque ones.
  bool IsTransparent() const { return color.a < 0.999f; }
  bool HasProperty(std::string_view name) const;
  // Opaque black for an unknown property, as engines commonly answer.
  Color GetColor(std::string_view name) const;
  // Setting an unknown name adds it.
  void SetColor(std::string_view name, Color value);
  void SetMainColor(Color c) { color = c; }
  // A new, independent copy (renderers make one when asked for their own).
  std::unique_ptr<Material> Clone() const;

  static void Reflect(reflect::TypeBuilder<Material>& t);
};

}  // namespace engine
