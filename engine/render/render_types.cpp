/*
 * Enters the render types in the reflection registry, each under a name given as a string. One
 * call to RegisterRenderTypes does it all, going from the scene types and Asset through the enums
 * and the assets and records to the components. It keeps no state of its own: everything goes into
 * the registry passed in.
 */
#include "engine/render/render_types.h"

#include "engine/reflect/builder.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"

namespace engine::reflect {

// Bases are added before the types shown deriving from them, and FogSettings before the component
// that holds one; keep that order when adding types.
void RegisterRenderTypes(Registry& r) {
  RegisterSceneTypes(r);
  // SkyMaterial::Reflect names Asset as its base.
  Add<Asset>(r, "Asset");
  // Enum values are listed by hand as pairs of name and value, so a new enumerator has to be added
  // to its list here too. The strings are separate from the C++ identifiers: renaming an
  // enumerator leaves its registered name as it was.
  AddEnum<MeshKind>(r, "MeshKind",
                    {{"Cube", MeshKind::Cube},
                     {"Sphere", MeshKind::Sphere},
                     {"Capsule", MeshKind::Capsule},
                     {"Cylinder", MeshKind::Cylinder},
                     {"Plane", MeshKind::Plane},
                     {"Quad", MeshKind::Quad}});
  AddEnum<Shading>(r, "Shading", {{"Flat", Shading::Flat}, {"Unlit", Shading::Unlit}});
  AddEnum<LightType>(r, "LightType", {{"Directional", LightType::Directional}});
  AddEnum<CameraClearFlags>(r, "CameraClearFlags",
                            {{"Skybox", CameraClearFlags::Skybox},
                             {"SolidColor", CameraClearFlags::SolidColor},
                             {"Depth", CameraClearFlags::Depth},
                             {"Nothing", CameraClearFlags::Nothing}});
  AddEnum<ParticleStopAction>(r, "ParticleStopAction",
                              {{"None", ParticleStopAction::None},
                               {"Disable", ParticleStopAction::Disable},
                               {"Destroy", ParticleStopAction::Destroy},
                               {"Callback", ParticleStopAction::Callback}});
  AddEnum<ParticleShape>(r, "ParticleShape",
                         {{"Sphere", ParticleShape::Sphere},
                          {"Hemisphere", ParticleShape::Hemisphere},
                          {"Cone", ParticleShape::Cone},
                          {"Point", ParticleShape::Point}});
  AddEnum<ParticleSpace>(r, "ParticleSpace", {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
  AddEnum<ParticleLook>(r, "ParticleLook", {{"Circle", ParticleLook::Circle}, {"Square", ParticleLook::Square}});

  Add<NamedColor>(r, "NamedColor");
  Add<Material>(r, "Material");
  Add<SkyMaterial>(r, "SkyMaterial");
  Add<FogSettings>(r, "FogSettings");
  Add<LensSettings>(r, "LensSettings");
  Add<ThirdPersonFollow>(r, "ThirdPersonFollow");
  Add<ParticleBurst>(r, "ParticleBurst");

  // Abstract, as GetBounds is pure virtual, so no plain Renderer can be made; it is registered as
  // the base of MeshRenderer.
  Add<Renderer>(r, "Renderer");
  Add<MeshRenderer>(r, "MeshRenderer");
  Add<ParticleSystem>(r, "ParticleSystem");
  Add<TrailRenderer>(r, "TrailRenderer");
  Add<Light>(r, "Light");
  Add<Camera>(r, "Camera");
  Add<VirtualCamera>(r, "VirtualCamera");
  // Its Reflect also lists Apply as a method, beside the sky, fog and ambient light fields.
  Add<SceneRenderSettings>(r, "SceneRenderSettings");
}

}  // namespace engine::reflect
