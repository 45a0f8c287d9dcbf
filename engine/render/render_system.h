#pragma once
// The renderer: it knows every enabled camera, light, renderer and virtual
// camera, and in Phase::Draw (order 0) draws each camera's view: sky, opaque
// meshes (instanced by mesh kind), blended meshes back to front, then particles
// and trails. It draws only once a GL context has been handed to it
// (InitGraphics, called by the window); headless it keeps its lists and draws nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class VirtualCamera;
class OverlayDrawList;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshInstances = 0;
  int particles = 0;
  int trailPoints = 0;
  int overlayTriangles = 0;
  int triangles = 0;  // every triangle submitted: meshes, sky, effects and interface
  // Fragments of the latest frame whose count has come in (a few frames back); -1 none yet.
  int64_t fragments = -1;            // passed the depth test and shaded
  int64_t fragmentsRasterised = -1;  // handed to the fragment stage, the depth-rejected too
};

class RenderSystem : public EngineService {
 public:
  // The Draw-phase order of the scene pass; the interface draws later.
  static constexpr int kDrawOrder = 0;

  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  // Builds shaders and buffers in the current GL context, whose functions `lookup` finds by
  // name (the window's, such as SDL_GL_GetProcAddress); false (with the reason) if that fails.
  bool InitGraphics(void* (*lookup)(const char* name), std::string* error = nullptr);
  // Frees the GL objects; call while the context is still current.
  void ShutdownGraphics();
  bool HasGraphics() const;

  // Off draws each mesh with a call of its own (for comparison in benchmarks).
  void SetInstancing(bool on) { instancing_ = on; }
  bool Instancing() const { return instancing_; }
  // Share of the screen's resolution the 3D pass is drawn at (0.25 to 1, clamped); the
  // interface always draws at full resolution. Below one the scene is drawn off screen and
  // scaled up with filtering.
  void SetRenderScale(float scale);
  float RenderScale() const { return renderScale_; }
  // Figures of the last drawn frame (overlay triangles accumulate over the frame).
  const RenderStats& Stats() const { return stats_; }
  // What RenderStats::fragments counts on this driver, for the statistics line.
  const char* FragmentCounter() const;

  // Draws an interface list on top of what is drawn; does nothing without graphics.
  void DrawOverlay(const OverlayDrawList& list);
  // A colour the interface lays over the whole of this frame's scene
  // (OverlayDrawList::ScreenCover), said again each frame before the scene pass. The next
  // Render tints the scene with it as it draws; an opaque cover spares the cameras, and the
  // screen is cleared to it.
  void SetSceneCover(Color cover) { sceneCover_ = cover; }
  // Draws the scene now (the Draw hook calls it).
  void Render();

  Camera* MainCamera() const;
  // Enabled cameras in drawing order.
  std::vector<Camera*> CamerasInOrder() const;
  VirtualCamera* LiveVirtualCamera() const;

  // Components register themselves while enabled.
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(TrailRenderer* t);
  void Remove(TrailRenderer* t);
  void Add(VirtualCamera* v);
  void Remove(VirtualCamera* v);

  struct Lists;
  struct Gpu;

 private:
  void CompactLists();

  Engine& engine_;
  int drawHook_ = 0;
  int compactHook_ = 0;
  bool instancing_ = true;
  Color sceneCover_{0, 0, 0, 0};
  float renderScale_ = 1;
  RenderStats stats_;
  uint64_t enableCounter_ = 0;
  std::unique_ptr<Lists> lists_;
  std::unique_ptr<Gpu> gpu_;
};

// The engine's renderer, made on first use.
RenderSystem& GetRenderSystem(Engine& engine);
RenderSystem* FindRenderSystem(const Engine& engine);

}  // namespace engine
