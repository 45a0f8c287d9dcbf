/*
 * Turns layer names and ignored pairs into a matrix with one 32-bit row per layer, where a set bit
 * means that the two layers collide. Build checks all the data on a local copy and replaces the
 * matrix only when everything is valid. SetCollision changes the live matrix without touching
 * ignoredPairs, so a later successful Build discards its edits. Both keep the matrix symmetric and
 * raise the revision when they store a result.
 */
#include "engine/physics/layers.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {

void LayerPair::Reflect(reflect::TypeBuilder<LayerPair>& t) { t.Field<&LayerPair::a>("a").Field<&LayerPair::b>("b"); }

PhysicsLayers::PhysicsLayers() {
  layerNames = {"Default"};
  // Until a Build succeeds, every layer collides with every other and with itself.
  masks_.fill(0xffffffffu);
}

void PhysicsLayers::OnEnable() {
  std::string error;
  // On failure the previous matrix and revision stay in use.
  if (!Build(&error)) log::Error("{}", error);
}

bool PhysicsLayers::Build(std::string* error) {
  std::string where = Path().empty() ? fmt::format("PhysicsLayers '{}'", Name()) : Path();
  auto fail = [&](std::string message) {
    if (error) *error = fmt::format("{}: {}", where, message);
    return false;
  };
  if (layerNames.size() > size_t(kLayerCount))
    return fail(fmt::format("layerNames: {} names, at most {}", layerNames.size(), kLayerCount));
  // Empty names may repeat, so unused layers can be left as gaps between named ones.
  for (size_t i = 0; i < layerNames.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (!layerNames[i].empty() && layerNames[i] == layerNames[j])
        return fail(fmt::format("layerNames[{}]: '{}' is already layer {}", i, layerNames[i], j));
  std::array<uint32_t, kLayerCount> masks;
  masks.fill(0xffffffffu);
  for (size_t i = 0; i < ignoredPairs.size(); ++i) {
    int a = NameToLayer(ignoredPairs[i].a);
    int b = NameToLayer(ignoredPairs[i].b);
    if (a < 0) return fail(fmt::format("ignoredPairs[{}].a: no layer named '{}'", i, ignoredPairs[i].a));
    if (b < 0) return fail(fmt::format("ignoredPairs[{}].b: no layer named '{}'", i, ignoredPairs[i].b));
    // Both rows are cleared to stay symmetric: for layers 2 and 5, row 2 loses bit 5 and row 5
    // loses bit 2. A pair naming one layer twice stops it from colliding with itself.
    masks[size_t(a)] &= ~(1u << b);
    masks[size_t(b)] &= ~(1u << a);
  }
  masks_ = masks;
  ++revision_;
  return true;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  // Without this an empty name would match the first unnamed layer.
  if (name.empty()) return -1;
  for (size_t i = 0; i < layerNames.size() && i < size_t(kLayerCount); ++i)
    if (layerNames[i] == name) return static_cast<int>(i);
  return -1;
}

// The view points into layerNames and is invalid once that entry changes.
std::string_view PhysicsLayers::LayerToName(int layer) const {
  if (layer < 0 || size_t(layer) >= layerNames.size()) return {};
  return layerNames[size_t(layer)];
}

int32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  // Built unsigned because layer 31 sets the sign bit. Layers 0 and 3 give 1 | 8 = 9.
  uint32_t mask = 0;
  for (std::string_view n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
  return static_cast<int32_t>(mask);
}

bool PhysicsLayers::Collides(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (masks_[size_t(a)] >> b) & 1u;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
  // A pair already in the wanted state returns early, which leaves the revision alone.
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount || Collides(a, b) == collide) return;
  if (collide) {
    masks_[size_t(a)] |= 1u << b;
    masks_[size_t(b)] |= 1u << a;
  } else {
    masks_[size_t(a)] &= ~(1u << b);
    masks_[size_t(b)] &= ~(1u << a);
  }
  ++revision_;
}

int32_t PhysicsLayers::CollisionMask(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return 0;
  // A full row comes out as -1, the same value as kAllLayers.
  return static_cast<int32_t>(masks_[size_t(layer)]);
}

void PhysicsLayers::Reflect(reflect::TypeBuilder<PhysicsLayers>& t) {
  t.Field<&PhysicsLayers::layerNames>("layerNames").Field<&PhysicsLayers::ignoredPairs>("ignoredPairs");
}

}  // namespace engine
