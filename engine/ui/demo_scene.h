#pragma once
// The engine's demo: a few lit primitives in fog under a sky gradient, a title
// and a button that counts its clicks. It shows the renderer and the interface
// working together, and the window tests and the benchmark draw it.

#include "engine/core/object.h"

namespace engine {

class Engine;
class Scene;
class Button;
class Text;
class Camera;

struct DemoScene {
  Scene* scene = nullptr;
  Handle<Camera> camera;
  Handle<Button> button;
  Handle<Text> title;
};

// Builds the demo as a new loaded scene named "Demo" (its materials live as long as the engine).
DemoScene BuildDemoScene(Engine& engine);

}  // namespace engine
