#pragma once
// Scene look that level themes change: the sky material, the fog and the ambient light.

#include <memory>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"

namespace engine {
// A vertical gradient sky with an optional sun disc.
class SkyMaterial : public Asset {
 public:
  Color topColor{0.35f, 0.55f, 0.9f, 1};
  Color horizonColor{0.8f, 0.85f, 0.9f, 1};
  Color bottomColor{0.3f, 0.3f, 0.32f, 1};
  bool sun = true;
  Vec3 sunDirection{0.3f, 0.8f, 0.5f};  // towards the sun
  Color sunColor{1, 0.95f, 0.8f, 1};
  float sunSize = 0.04f;  // angular radius, radians

  // A new, independent copy (themes give each level its own).
  std::unique_ptr<SkyMaterial> Clone() const;
  // The sky's colour seen along a world direction (what the shader draws).
  Color Evaluate(Vec3 direction) const;
  static void Reflect(reflect::TypeBuilder<SkyMaterial>& t);
};

// Linear fog by distance from the camera.
struct FogSettings {
  bool enabled = false;
  Color color{0.7f, 0.75f, 0.8f, 1};
  float start = 15;
  float end = 90;
  // How much of a surface at this distance still shows (1 near, 0 beyond the end).
  float Visibility(float distance) const;
  static void Reflect(reflect::TypeBuilder<FogSettings>& t);
};

class RenderSettings : public EngineService {
 public:
  SkyMaterial* Skybox() const { return skybox_; }
  // Uses a material that lives elsewhere (an asset).
  void SetSkybox(SkyMaterial* material);
  // Takes a copy and keeps it alive until the sky changes again.
  SkyMaterial* SetSkyboxCopy(std::unique_ptr<SkyMaterial> copy);
  FogSettings fog;
  Color ambientLight{0.42f, 0.45f, 0.52f, 1};

 private:
  SkyMaterial* skybox_ = nullptr;
  std::unique_ptr<SkyMaterial> ownedSky_;
};

// The engine's render settings, created on first use.
RenderSettings& GetRenderSettings(Engine& engine);

// Puts a scene's own sky, fog and ambient light in place when it is created,
// the way a scene file carries its look.
class SceneRenderSettings : public Component {
 public:
  SkyMaterial* skybox = nullptr;
  FogSettings fog;
  Color ambientLight{0.42f, 0.45f, 0.52f, 1};

  void Apply();
  void Awake() override { Apply(); }
  static void Reflect(reflect::TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace engine
