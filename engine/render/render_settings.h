#pragma once
// Scene look that level themes change: the sky material and the fog.

#include <memory>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "engine/scene/engine.h"

namespace engine {

// A vertical gradient sky with an optional sun disc.
class SkyMaterial : public Asset {
 public:
  Color topColor{0.35f, 0.55f, 0.9f, 1};
  Color horizonColor{0.8f, 0.85f, 0.9f, 1};
  Color bottomColor{0.3f, 0.3f, 0.32f, 1};
  bool sun = true;
  Vec3 sunDirection{0.3f, 0.8f, 0.5f};
  Color sunColor{1, 0.95f, 0.8f, 1};
  float sunSize = 0.04f;

  // A new, independent copy (themes give each level its own).
  std::unique_ptr<SkyMaterial> Clone() const;
};

struct FogSettings {
  bool enabled = false;
  Color color{0.7f, 0.75f, 0.8f, 1};
  float start = 15;
  float end = 90;
};

class RenderSettings : public EngineService {
 public:
  SkyMaterial* Skybox() const { return skybox_; }
  // Uses a material that lives elsewhere (an asset).
  void SetSkybox(SkyMaterial* material);
  // Takes a copy and keeps it alive until the sky changes again.
  SkyMaterial* SetSkyboxCopy(std::unique_ptr<SkyMaterial> copy);
  FogSettings fog;

 private:
  SkyMaterial* skybox_ = nullptr;
  std::unique_ptr<SkyMaterial> ownedSky_;
};

// The engine's render settings, created on first use.
RenderSettings& GetRenderSettings(Engine& engine);

}  // namespace engine
