/*
 * Lends the scene's layer matrix to the physics world while the component is enabled; with no
 * matrix set, both calls leave the world alone.
 */
#include "engine/physics/scene_physics_settings.h"

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/builder.h"

namespace engine {

void ScenePhysicsSettings::OnEnable() {
  if (layers) GetPhysicsWorld(GetEngine()).SetLayers(layers);
}

void ScenePhysicsSettings::OnDisable() {
  if (!layers) return;
  // Looks the world up and accepts finding none, where OnEnable uses its result unchecked.
  if (PhysicsWorld* world = FindPhysicsWorld(GetEngine()); world && world->Layers() == layers)
    world->SetLayers(nullptr);
}

void ScenePhysicsSettings::Reflect(reflect::TypeBuilder<ScenePhysicsSettings>& t) {
  t.Base<Component>().Field<&ScenePhysicsSettings::layers>("layers");
}

}  // namespace engine
