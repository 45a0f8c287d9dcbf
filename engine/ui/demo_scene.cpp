/*
 * Builds a small scene in code: sky, fog and light settings, a camera, a sun, primitives,
 * particles and an overlay canvas with a title and a button. Materials are made first in an engine
 * service, and the mesh renderers and render settings hold plain pointers to them. Primitive and
 * UiNode do the repeated node setup for the 3D and interface parts. The returned struct gives the
 * caller handles to the parts it will want to drive, and a click listener on the button rewrites
 * the title.
 */
#include "engine/ui/demo_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The demo's assets belong to the engine, so they outlive the scene's components.
struct DemoAssets : EngineService {
  // Held by pointer so that the addresses Make hands out stay valid when the vector grows.
  std::vector<std::unique_ptr<Material>> materials;
  std::unique_ptr<SkyMaterial> sky;
  Material* Make(std::string name, Color color) {
    auto m = std::make_unique<Material>();
    m->SetName(std::move(name));
    m->color = color;
    materials.push_back(std::move(m));
    return materials.back().get();
  }
};

Node* Primitive(Scene& s, const char* name, MeshKind kind, Material* m, Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0)) {
  Node* n = s.CreateNode(name);
  n->SetLocalPosition(pos);
  n->SetLocalScale(scale);
  n->SetLocalEulerAngles(euler);
  auto* r = n->AddComponent<MeshRenderer>();
  r->mesh = kind;
  r->material = m;
  return n;
}

// The one anchor point is used for both anchors, so the node hangs from a single point of its
// parent and `pos` is its offset from there.
RectTransform* UiNode(Node* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  Node* n = parent->CreateChild(name);
  auto* rt = n->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

}  // namespace

DemoScene BuildDemoScene(Engine& engine) {
  // The service is reused when the demo is built again, so materials of an earlier build stay
  // alive for the renderers pointing at them.
  DemoAssets* assets = engine.GetService<DemoAssets>();
  if (!assets) assets = &engine.AddService<DemoAssets>();

  DemoScene demo;
  Scene* s = engine.Scenes().CreateScene("Demo");
  demo.scene = s;

  RenderSettings& look = GetRenderSettings(engine);
  assets->sky = std::make_unique<SkyMaterial>();
  assets->sky->SetName("DemoSky");
  assets->sky->topColor = {0.16f, 0.36f, 0.78f, 1};
  assets->sky->horizonColor = {0.93f, 0.78f, 0.62f, 1};
  assets->sky->bottomColor = {0.42f, 0.36f, 0.33f, 1};
  assets->sky->sunDirection = {-0.4f, 0.35f, 1};
  assets->sky->sunSize = 0.06f;
  look.SetSkybox(assets->sky.get());
  // The fog has the sky's horizon colour, so distant geometry fades into the sky behind it. Change
  // the two together.
  look.fog = {true, {0.93f, 0.78f, 0.62f, 1}, 10, 45};
  look.ambientLight = {0.45f, 0.45f, 0.55f, 1};

  Node* camNode = s->CreateNode("Main Camera");
  camNode->SetTag(Camera::kMainCameraTag);
  // The position comes before LookAt, which turns the node from where it stands.
  camNode->SetLocalPosition({0, 3.2f, -7});
  camNode->LookAt({0, 1, 3});
  demo.camera = camNode->AddComponent<Camera>();
  demo.camera->fieldOfView = 60;

  Node* sun = s->CreateNode("Sun");
  sun->SetLocalEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<Light>();
  light->color = {1, 0.95f, 0.85f, 1};
  light->intensity = 0.9f;

  Primitive(*s, "Ground", MeshKind::Plane, assets->Make("demo-ground", {0.36f, 0.62f, 0.3f, 1}), {0, 0, 10}, {4, 1, 6});
  Primitive(*s, "Crate", MeshKind::Cube, assets->Make("demo-red", {0.9f, 0.22f, 0.2f, 1}), {-1.6f, 0.6f, 1}, Vec3(1.2f),
            {0, 30, 0});
  Primitive(*s, "Ball", MeshKind::Sphere, assets->Make("demo-blue", {0.2f, 0.45f, 0.95f, 1}), {1.5f, 0.7f, 0.5f},
            Vec3(1.4f));
  Primitive(*s, "Pillar", MeshKind::Cylinder, assets->Make("demo-yellow", {0.98f, 0.8f, 0.2f, 1}), {0.2f, 1.2f, 4},
            {0.8f, 1.2f, 0.8f});
  Primitive(*s, "Dummy", MeshKind::Capsule, assets->Make("demo-purple", {0.62f, 0.3f, 0.85f, 1}), {3, 1, 6}, Vec3(1));
  // Three pairs of posts: i % 2 picks the side and i / 2 the row, so i = 0 and 1 stand at z 8, 2
  // and 3 at z 14, 4 and 5 at z 20. Each post gets a material of its own, all with the same name.
  for (int i = 0; i < 6; ++i)
    Primitive(*s, "Post", MeshKind::Cube, assets->Make("demo-grey", {0.7f, 0.7f, 0.72f, 1}),
              {i % 2 ? 3.5f : -3.5f, 1, 8.0f + 6.0f * float(i / 2)}, {0.5f, 2, 0.5f});

  Node* sparks = s->CreateNode("Sparks");
  sparks->SetLocalPosition({0.2f, 2.5f, 4});
  sparks->SetLocalEulerAngles({-90, 0, 0});
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->startSpeed = {1.5f, 3};
  ps->startSize = {0.15f, 0.3f};
  ps->startColor = {1, 0.85f, 0.3f, 1};
  ps->endColor = {1, 0.3f, 0.1f, 0};
  ps->gravityModifier = 0.4f;
  ps->emissionRate = 30;

  Node* canvasNode = s->CreateNode("Canvas");
  // The canvas keeps its default settings, so the sizes and offsets below are in units of the 1080
  // x 1920 reference.
  canvasNode->AddComponent<Canvas>();
  canvasNode->AddComponent<RectTransform>();

  // Anchored to the middle of the top edge; y grows upwards, so -220 puts it below that edge.
  RectTransform* titleRt = UiNode(canvasNode, "Title", {0.5f, 1}, {0, -220}, {1000, 200});
  demo.title = titleRt->GetNode()->AddComponent<Text>();
  demo.title->text = "RAILSTRIKE";
  demo.title->fontSize = 120;
  demo.title->alignment = TextAnchor::MiddleCenter;
  demo.title->raycastTarget = false;

  RectTransform* buttonRt = UiNode(canvasNode, "PlayButton", {0.5f, 0}, {0, 320}, {600, 180});
  auto* background = buttonRt->GetNode()->AddComponent<Image>();
  background->color = {0.96f, 0.46f, 0.1f, 1};
  demo.button = buttonRt->GetNode()->AddComponent<Button>();

  RectTransform* labelRt = UiNode(buttonRt->GetNode(), "Label", {0.5f, 0.5f}, {0, 0}, {560, 160});
  auto* label = labelRt->GetNode()->AddComponent<Text>();
  label->text = "PLAY";
  label->fontSize = 80;
  label->alignment = TextAnchor::MiddleCenter;
  // The label covers most of the button, so it is kept out of pointer hits and leaves them to the
  // button's image.
  label->raycastTarget = false;

  // The listener can outlive the title, so it keeps a handle and asks for the text on each click.
  // Once the title is gone a click does nothing, and the count stands still too.
  Handle<Text> title = demo.title;
  // The count has to survive this function, and copies of the listener share it through the
  // pointer. It is raised before it is shown, so the first click reads 1.
  auto clicks = std::make_shared<int>(0);
  demo.button->onClick.AddListener([title, clicks] {
    if (Text* t = title.Get()) t->text = "CLICKS: " + std::to_string(++*clicks);
  });
  return demo;
}

}  // namespace engine
