#pragma once
// The 32 physics layers: names and which pairs collide. A node's layer picks
// the row; queries take a mask of layers.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr int32_t kAllLayers = -1;

// Two layers that do not collide, by name.
struct LayerPair {
  std::string a;
  std::string b;
  static void Reflect(reflect::TypeBuilder<LayerPair>& t);
};

class PhysicsLayers : public Asset {
 public:
  std::vector<std::string> layerNames;  // index is the layer; at most 32
  std::vector<LayerPair> ignoredPairs;  // every other pair collides

  PhysicsLayers();
  // Builds the matrix from the fields; logs any error with the file and field.
  void OnEnable() override;
  // Builds the matrix; false with an error naming the file and field on bad data.
  bool Build(std::string* error = nullptr);

  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  std::string_view LayerToName(int layer) const;
  // Mask of the named layers; unknown names are skipped.
  int32_t GetMask(std::initializer_list<std::string_view> names) const;

  bool Collides(int a, int b) const;
  void SetCollision(int a, int b, bool collide);
  // Bit j set when `layer` collides with layer j.
  int32_t CollisionMask(int layer) const;
  // Bumped by every change of the matrix; the world compares it each step.
  uint32_t Revision() const { return revision_; }

  static void Reflect(reflect::TypeBuilder<PhysicsLayers>& t);

 private:
  std::array<uint32_t, kLayerCount> masks_{};
  uint32_t revision_ = 1;
};

}  // namespace engine
