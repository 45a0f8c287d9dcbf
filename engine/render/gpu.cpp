// The GL side of the renderer: the mesh pass (culling, sorting, instanced runs), particles
// and trails, the interface and the scaled scene's target. The programs are in shaders.cpp,
// the sky in sky_dome.cpp, the primitive meshes in primitive_buffers.cpp, the textures in
// texture_cache.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/fragment_counter.h"
#include "engine/render/gl_api.h"
#include "engine/render/light.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_internal.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/primitive_buffers.h"
#include "engine/render/shaders.h"
#include "engine/render/sky_dome.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"

namespace engine {
using namespace glapi;
namespace {

// One corner of a particle quad or a trail ribbon; both share one buffer and one draw call. Init
// describes this layout to GL as attributes 0 to 3, so a changed field type needs a change there
// as well.
struct ParticleVertex {
  Vec3 position;
  Vec2 uv;
  // Four packed bytes, which the attribute setup has GL read as values from 0 to 1.
  uint32_t color;
  // 1 for round particles, 0 for square ones and trails.
  float round;
};

struct DrawItem {
  const MeshRenderer* renderer;
  // Distance along the camera's forward to the centre of the bounding sphere, not the
  // straight-line distance; it can be negative for a large mesh around the camera.
  float depth;
  bool fogged;  // some of it lies beyond where the fog starts
};

// A linked variant of the mesh shader with its uniform locations. GL ignores a set to location -1,
// so a variant that lacks a uniform needs no special case.
struct MeshProgram {
  GLuint id = 0;
  GLint viewProj = -1, camera = -1, ambient = -1, lightCount = -1, lightDir = -1, lightColor = -1, fog = -1,
        fogRange = -1, tint = -1;
};

// Alpha stays as it is: brightness must not change coverage.
Color Times(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Expects the calls of a frame in order: BeginFrame, RenderCamera for each camera, EndScene, then
// the interface through DrawOverlay. The target in use, the cover and the cleared and depth flags
// carry over from one call to the next. A GL context must be current throughout, destruction
// included.
class GlGpu final : public RenderSystem::Gpu {
 public:
  // Links the programs one after another, each only if the one before succeeded, so `error` keeps
  // the message of the first failure. After a false return the object is good only for
  // destruction.
  bool Init(std::string& error) {
    fogged_.id = LinkMesh(true, error);
    clear_.id = fogged_.id ? LinkMesh(false, error) : 0;
    if (!clear_.id || !sky_.Init(error)) return false;
    particle_ = shaders::Link(shaders::kParticleVs, shaders::kParticleFs, "particle", error);
    overlay_ = particle_ ? shaders::Link(shaders::kOverlayVs, shaders::kOverlayFs, "overlay", error) : 0;
    overlayPlain_ = overlay_ ? shaders::Link(shaders::kOverlayVs, shaders::kOverlayPlainFs, "plain overlay", error) : 0;
    if (!overlayPlain_) return false;

    primitives_.Init();

    glGenVertexArrays(1, &particleVao_);
    // The vertex array records the attribute layout and the element buffer bound while it is
    // current, so a draw later needs only this one bind.
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &particleEbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), (void*)offsetof(ParticleVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), (void*)offsetof(ParticleVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                          (void*)offsetof(ParticleVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), (void*)offsetof(ParticleVertex, round));

    glGenVertexArrays(1, &overlayVao_);
    glBindVertexArray(overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayEbo_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayEbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), (void*)offsetof(OverlayVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), (void*)offsetof(OverlayVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          (void*)offsetof(OverlayVertex, color));
    // Unbound so that a later element buffer bind does not end up recorded in the interface's
    // vertex array.
    glBindVertexArray(0);

    textures_.Init();
    fragments_.Init();

    // Needs all the programs linked, since locations belong to a linked program.
    CacheUniforms();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
      error = "GL error " + std::to_string(err) + " while setting up the renderer";
      return false;
    }
    return true;
  }

  ~GlGpu() override {
    GLuint buffers[] = {particleVbo_, particleEbo_, overlayVbo_, overlayEbo_};
    // GL skips the name 0 here, so this also works after an Init that stopped before making the
    // buffers.
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {particleVao_, overlayVao_};
    glDeleteVertexArrays(2, vaos);
    // The off-screen target exists only once a scaled frame has asked for it.
    if (target_) {
      glDeleteFramebuffers(1, &target_);
      glDeleteRenderbuffers(2, targetBuffers_);
    }
    for (GLuint p : {fogged_.id, clear_.id, particle_, overlay_, overlayPlain_})
      if (p) glDeleteProgram(p);
  }

  const char* FragmentCounter() const override { return fragments_.Source(); }

  void BeginFrame(Vec2 screen, float scale, Color cover, RenderStats& stats) override {
    // Closes the count of the previous frame before this one draws anything. The figures read next
    // therefore belong to an earlier frame, and are -1 until a first result arrives.
    fragments_.NextFrame();
    stats.fragments = fragments_.Shaded();
    stats.fragmentsRasterised = fragments_.Rasterised();
    cover_ = cover;
    // At least one pixel each way, as a window can have no area and a target of size zero is not
    // valid.
    const GLsizei w = std::max(1, int(screen.x)), h = std::max(1, int(screen.y));
    sceneWidth_ = w;
    sceneHeight_ = h;
    // A scale within a thousandth of 1 draws straight to the screen and saves the copy. At 0.75 a
    // 1920 by 1080 screen gets a 1440 by 810 target; if that is refused, the scene is drawn at
    // full size instead.
    scaled_ = scale < 0.999f && PrepareTarget(std::max(1, int(std::lround(float(w) * scale))),
                                              std::max(1, int(std::lround(float(h) * scale))));
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_ ? target_ : 0);
    glViewport(0, 0, scaled_ ? targetWidth_ : w, scaled_ ? targetHeight_ : h);
    cleared_ = false;        // the first camera clears (see Clear); a frame without one is cleared in EndScene
    textures_.FreeUnused();  // once a frame
  }

  // The scaled scene goes up to the screen, filtered. Its depth follows only when a
  // world-space interface layer needs to test against the scene (see DrawOverlay).
  void EndScene() override {
    // Has to come before the framebuffers are rebound, because it clears the one the scene was
    // meant for.
    if (!cleared_) ClearAll({0, 0, 0, 1});
    // An unscaled scene wrote its depth directly to the screen; a scaled one has left it in the
    // off-screen target.
    depthOnScreen_ = !scaled_;
    if (!scaled_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // From here on the frame is drawn at full size, so the interface stays sharp whatever the
    // scene's scale.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    scaled_ = false;
  }

  // Copies the scaled scene's depth at most once a frame, on first need. The flag is set before
  // the copy, so a copy that GL rejects is not tried again for each layer.
  void BringDepthToScreen() {
    if (depthOnScreen_) return;
    depthOnScreen_ = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // GL allows only GL_NEAREST when depth is copied. A blit ignores the depth mask, so it works
    // even though DrawOverlay has depth writes off.
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    while (glGetError() != GL_NO_ERROR) {
    }  // a depth format the screen does not share: the layer then draws over the scene
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Draws one camera in a fixed order: clear, opaque meshes, sky, see-through meshes, then
  // particles and trails. Each step relies on the depth or colour the earlier ones left. The
  // camera must be on a node.
  void RenderCamera(Camera& cam, RenderSystem::Lists& lists, const RenderSettings& settings, Vec2, bool instancing,
                    RenderStats& stats) override {
    const Mat4 view = cam.ViewMatrix();
    const Mat4 proj = cam.ProjectionMatrix();
    const Mat4 viewProj = proj * view;
    const Vec3 camPos = cam.GetNode()->Position();
    const Vec3 camForward = cam.GetNode()->Forward();

    Clear(cam, settings);

    // Visible meshes, culled by bounding sphere against the frustum.
    ExtractPlanes(viewProj);
    const FogSettings& fog = settings.fog;
    opaque_.clear();
    blended_.clear();
    for (MeshRenderer* r : lists.meshes.items) {
      if (!r) continue;
      const Node* n = r->GetNode();
      // Bit n of the mask stands for layer n. The & 31 keeps the shift below the 32 bits of the
      // mask, so layer 33 would share bit 1; the cast makes the shift of a negative mask such as
      // -1 well defined.
      if (!((uint32_t(cam.cullingMask) >> uint32_t(n->Layer() & 31)) & 1u)) continue;
      const Mat4& m = n->LocalToWorld();
      const MeshBuffers& mb = primitives_[r->mesh];
      Vec3 c = Vec3(m * Vec4(mb.center, 1));
      // The longest column is the largest axis scale, so the sphere still encloses a mesh
      // stretched unevenly: with scale (1, 2, 3) a radius of 0.5 becomes 1.5.
      float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
      if (!SphereVisible(c, mb.radius * scale)) continue;
      const Material* mat = r->DrawnMaterial();
      float depth = glm::dot(c - camPos, camForward);
      // Tests the far side of the sphere: with fog from 50, a centre at 48 and a radius of 3 reach
      // 51, so the mesh takes the fog program. Without fog, opaque meshes all take the plain one.
      const bool fogged = fog.enabled && glm::distance(c, camPos) + mb.radius * scale > fog.start;
      // Marking each see-through item as fogged keeps them on one program, so their runs break
      // only where the mesh changes. With fog off, the flag in uFog covers the difference.
      if (mat && mat->IsTransparent()) blended_.push_back({r, depth, true});
      else opaque_.push_back({r, depth, fogged});
    }
    // The near, unfogged meshes first, by mesh for instancing, then near to far so the
    // depth test rejects hidden pixels early.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
      // False sorts before true here, which splits the list in two and means one program change
      // for all opaque meshes.
      if (a.fogged != b.fogged) return b.fogged;
      return a.renderer->mesh != b.renderer->mesh ? a.renderer->mesh < b.renderer->mesh : a.depth < b.depth;
    });
    // Far to near, since blending needs what lies behind to be there first. Equal depths keep
    // their list order.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    // Both lists go up in a single upload, in exactly their sorted order: DrawRuns finds an item's
    // instance by its position alone. The blended instances therefore start at opaque_.size().
    instances_.clear();
    for (const DrawItem& d : opaque_) PushInstance(*d.renderer);
    for (const DrawItem& d : blended_) PushInstance(*d.renderer);
    primitives_.Upload(instances_);

    SetMeshUniforms(lists, settings, viewProj, camPos);
    // The depth, culling and blend state is set in full, as an earlier camera or an interface
    // layer may have left it otherwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our triangles wind clockwise seen from the front
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawRuns(opaque_, 0, instancing, stats);
    // The sky where no opaque mesh stands; see-through ones blend over it.
    DrawSky(cam, settings, view, proj, stats);
    if (!blended_.empty()) {
      glEnable(GL_BLEND);
      // The separate alpha factors keep the target opaque: 0.5 drawn over 1 gives 0.5 + 1 * 0.5 =
      // 1, where the colour factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // See-through meshes are still tested against opaque ones, but must not hide each other or
      // the effects drawn after them.
      glDepthMask(GL_FALSE);
      DrawRuns(blended_, opaque_.size(), instancing, stats);
      glDepthMask(GL_TRUE);
    }
    // Counts the meshes left after culling, however few draw calls they took.
    stats.meshInstances += int(instances_.size());

    DrawEffects(cam, lists, settings, viewProj, camPos, stats);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }

  // Uploads the whole list once, then draws its commands in order, so later ones cover earlier
  // ones. Program, matrix and depth test change only where a command needs it.
  void DrawOverlay(const OverlayDrawList& list, Vec2, RenderStats& stats) override {
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.Vertices().size() * sizeof(OverlayVertex)), list.Vertices().data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.Indices().size() * sizeof(uint32_t)), list.Indices().data(),
                 GL_STREAM_DRAW);
    glUseProgram(overlay_);
    glUniform1i(uOverlayTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    GLuint program = overlay_;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Matches no layer index, so the first command sends its matrix.
    uint32_t currentLayer = ~0u;
    for (const OverlayDrawList::Command& c : list.Commands()) {
      // Commands without a texture use a program that samples none, so nothing needs to be bound
      // for them.
      const GLuint wanted = c.texture ? overlay_ : overlayPlain_;
      if (wanted != program) {
        program = wanted;
        glUseProgram(program);
        currentLayer = ~0u;  // each program keeps its own matrix
      }
      if (c.layer != currentLayer) {
        currentLayer = c.layer;
        const auto& layer = list.Layers()[c.layer];
        glUniformMatrix4fv(program == overlay_ ? uOverlayViewProj_ : uOverlayPlainViewProj_, 1, GL_FALSE,
                           glm::value_ptr(layer.viewProjection));
        if (layer.depthTest) {
          // Must precede the first depth-tested draw, or the layer would be tested against a
          // screen depth that lacks the scaled scene.
          BringDepthToScreen();
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
        } else {
          glDisable(GL_DEPTH_TEST);
        }
      }
      if (c.texture) glBindTexture(GL_TEXTURE_2D, textures_.For(c.texture));
      // GL takes the start as a byte offset into the bound element buffer: index 6 is byte 24.
      glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                     (void*)(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.overlayTriangles += int(c.indexCount / 3);
      stats.triangles += int(c.indexCount / 3);
    }
    // Depth writes go back on because they also govern glClear; the depth test stays as the last
    // layer set it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

 private:
  // The off-screen target of a scaled scene, remade when its size changes; false if GL refuses
  // it, then not asked again for that size (nor warned of again) until the size changes.
  bool PrepareTarget(GLsizei w, GLsizei h) {
    if (target_ && w == targetWidth_ && h == targetHeight_) return true;
    if (w == refusedWidth_ && h == refusedHeight_) return false;
    // The names are made once; a new size only replaces the storage behind them.
    if (!target_) {
      glGenFramebuffers(1, &target_);
      glGenRenderbuffers(2, targetBuffers_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, targetBuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, targetBuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetBuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, targetBuffers_[1]);
    // The driver decides here whether it can draw to this combination of formats and size.
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      log::Warn("renderer: no {}x{} off-screen target; drawing at full resolution", w, h);
      // The storage already has the refused size, so the old one no longer holds. Zero makes the
      // next request build the target anew instead of taking it as ready.
      targetWidth_ = targetHeight_ = 0;
      refusedWidth_ = w;
      refusedHeight_ = h;
      return false;
    }
    targetWidth_ = w;
    targetHeight_ = h;
    return true;
  }

  // Looks the locations up once, since they stay fixed while a program remains linked. A misspelt
  // name gives -1, and values set to it vanish without an error.
  void CacheUniforms() {
    for (MeshProgram* m : {&fogged_, &clear_}) {
      m->viewProj = glGetUniformLocation(m->id, "uViewProj");
      m->camera = glGetUniformLocation(m->id, "uCameraPos");
      m->ambient = glGetUniformLocation(m->id, "uAmbient");
      m->lightCount = glGetUniformLocation(m->id, "uLightCount");
      m->lightDir = glGetUniformLocation(m->id, "uLightDir");
      m->lightColor = glGetUniformLocation(m->id, "uLightColor");
      m->fog = glGetUniformLocation(m->id, "uFog");
      m->fogRange = glGetUniformLocation(m->id, "uFogRange");
      m->tint = glGetUniformLocation(m->id, "uTint");
    }
    uParticleViewProj_ = glGetUniformLocation(particle_, "uViewProj");
    uParticleCamera_ = glGetUniformLocation(particle_, "uCameraPos");
    uParticleFog_ = glGetUniformLocation(particle_, "uFog");
    uParticleFogRange_ = glGetUniformLocation(particle_, "uFogRange");
    uParticleTint_ = glGetUniformLocation(particle_, "uTint");
    uOverlayViewProj_ = glGetUniformLocation(overlay_, "uViewProj");
    uOverlayTexture_ = glGetUniformLocation(overlay_, "uTexture");
    uOverlayPlainViewProj_ = glGetUniformLocation(overlayPlain_, "uViewProj");
  }

  // Appends one mesh's data for the GPU. The position in instances_ is what ties it to its draw
  // item, so exactly one must be pushed for each item.
  void PushInstance(const MeshRenderer& r) {
    Instance inst;
    std::memcpy(inst.model, glm::value_ptr(r.GetNode()->LocalToWorld()), sizeof inst.model);
    const Material* m = r.DrawnMaterial();
    // A mesh without a material comes out light grey, lit and with no glow.
    Color c = m ? m->color : Color{0.75f, 0.75f, 0.75f, 1};
    Color e = m ? m->emission : Color{0, 0, 0, 1};
    inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
    inst.emission[0] = e.r, inst.emission[1] = e.g, inst.emission[2] = e.b;
    // Emission needs no alpha, so the fourth component tells the shader to skip lighting.
    inst.emission[3] = m && m->shading == Shading::Unlit ? 1.0f : 0.0f;
    instances_.push_back(inst);
  }

  // Draws items [0, n) whose instances start at `firstInstance`, one call per run of the same
  // mesh and program.
  void DrawRuns(const std::vector<DrawItem>& items, size_t firstInstance, bool instancing, RenderStats& stats) {
    size_t i = 0;
    GLuint program = 0;
    while (i < items.size()) {
      MeshKind kind = items[i].renderer->mesh;
      const bool fogged = items[i].fogged;
      size_t j = i + 1;
      // With meshes A A A B, instancing gives two calls, of three and one; without it j stays at i
      // + 1 and there are four.
      if (instancing)
        while (j < items.size() && items[j].renderer->mesh == kind && items[j].fogged == fogged) ++j;
      // Starts from 0, which no linked program has, so the first run selects its program whatever
      // was current before.
      if (const GLuint p = fogged ? fogged_.id : clear_.id; p != program) glUseProgram(program = p);
      // The draw call takes no first instance, so the run's start in the uploaded instances is
      // passed to Bind.
      primitives_.Bind(kind, firstInstance + i);
      glDrawElementsInstanced(GL_TRIANGLES, primitives_[kind].indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
      ++stats.drawCalls;
      // A mesh of 36 indices in a run of 10 counts as 120 triangles.
      stats.triangles += primitives_[kind].indexCount / 3 * int(j - i);
      i = j;
    }
  }

  // Both mesh programs get the frame's camera, lights, fog and cover.
  void SetMeshUniforms(RenderSystem::Lists& lists, const RenderSettings& settings, const Mat4& viewProj, Vec3 camPos) {
    std::vector<const Light*>& lights = lightScratch_;
    lights.clear();
    // Only directional lights reach the shaders; other types are passed over here.
    for (Light* l : lists.lights.items)
      if (l && l->type == LightType::Directional) lights.push_back(l);
    // The brightest come first, so a fifth light drops the weakest. The stable sort keeps lights
    // of equal intensity in list order.
    std::stable_sort(lights.begin(), lights.end(),
                     [](const Light* a, const Light* b) { return a->intensity > b->intensity; });
    int count = int(std::min<size_t>(4, lights.size()));
    // Zeroed because all four slots are uploaded even when fewer are in use.
    float dirs[12] = {}, colors[12] = {};
    for (int i = 0; i < count; ++i) {
      Vec3 d = glm::normalize(lights[size_t(i)]->Direction());
      // Intensity is multiplied into the colour, so the shader gets no separate value for it.
      Color c = Times(lights[size_t(i)]->color, lights[size_t(i)]->intensity);
      dirs[i * 3] = d.x, dirs[i * 3 + 1] = d.y, dirs[i * 3 + 2] = d.z;
      colors[i * 3] = c.r, colors[i * 3 + 1] = c.g, colors[i * 3 + 2] = c.b;
    }
    // Uniform values belong to a program, so each variant needs its own set. DrawRuns then
    // switches between them without sending anything again.
    for (const MeshProgram* m : {&clear_, &fogged_}) {
      glUseProgram(m->id);
      glUniformMatrix4fv(m->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3f(m->camera, camPos.x, camPos.y, camPos.z);
      glUniform3f(m->ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
      glUniform1i(m->lightCount, count);
      glUniform3fv(m->lightDir, 4, dirs);
      glUniform3fv(m->lightColor, 4, colors);
      SetFogAndTint(m->fog, m->fogRange, m->tint, settings.fog);
    }
  }

  GLuint LinkMesh(bool fog, std::string& error) {
    // GLSL wants #version before all else, so the define that switches fog on comes second and the
    // shared source follows.
    const std::string head = std::string("#version 330 core\n") + (fog ? "#define FOG\n" : "");
    return shaders::Link((head + shaders::kMeshVs).c_str(), (head + shaders::kMeshFs).c_str(),
                         fog ? "fogged mesh" : "mesh", error);
  }

  // Fog and the screen cover. A shader lays the cover over each colour it writes: laying one
  // colour over the whole picture commutes with blending, so the frame comes out as if the
  // cover were blended over it when finished, without that pass over every pixel.
  void SetFogAndTint(GLint fog, GLint range, GLint tint, const FogSettings& f) const {
    // The fourth component is the on and off switch for fog, not an alpha.
    glUniform4f(fog, f.color.r, f.color.g, f.color.b, f.enabled ? 1.0f : 0.0f);
    glUniform2f(range, f.start, f.end);
    // Prepared so that covering a colour x is x * w + rgb: black at alpha 0.25 gives (0, 0, 0,
    // 0.75) and leaves three quarters of x. No cover gives (0, 0, 0, 1), which changes nothing.
    glUniform4f(tint, cover_.r * cover_.a, cover_.g * cover_.a, cover_.b * cover_.a, 1 - cover_.a);
  }

  // A colour as written (clamped) with the cover laid over it.
  Color Covered(Color c) const {
    const float k = cover_.a;
    auto over = [k](float v, float on) {
      // Clamped before mixing, as blending over a finished picture would see it: 1.5 under half
      // black becomes 0.5, not 0.75.
      v = Clamp01(v);
      return v + (on - v) * k;
    };
    return {over(c.r, cover_.r), over(c.g, cover_.g), over(c.b, cover_.b), c.a};
  }

  // A sky camera clears the colour to the dome's lowest, which shows only where nothing
  // stands below the dome's edge. The frame's first camera clears the rest in any case, so
  // nothing of an earlier frame shows through.
  void Clear(const Camera& cam, const RenderSettings& settings) {
    // glClear obeys the depth mask; with it off the old depth would survive.
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
      case CameraClearFlags::Skybox:
        // Without a sky material this case falls through to the camera's background colour.
        if (const SkyMaterial* sky = settings.Skybox()) {
          // The dome stops a little below the horizon: what it leaves out is ground, and any
          // gap there shows the dome's lowest colour. Clearing costs less than rasterising it.
          ClearAll(SkyDome::LowestColor(sky->horizonColor, sky->bottomColor));
          break;
        }
        [[fallthrough]];
      case CameraClearFlags::SolidColor: ClearAll(cam.backgroundColor); break;
      case CameraClearFlags::Depth:
        // A later camera keeps the picture so far and draws on top of it; the first has no picture
        // yet and clears to black.
        if (cleared_) glClear(GL_DEPTH_BUFFER_BIT);
        else ClearAll({0, 0, 0, 1});
        break;
      case CameraClearFlags::Nothing:
        if (!cleared_) ClearAll({0, 0, 0, 1});
        break;
    }
    cleared_ = true;
  }

  void ClearAll(Color color) {
    glDepthMask(GL_TRUE);
    // No shader writes the clear colour, so the cover has to be laid over it here.
    color = Covered(color);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cleared_ = true;
  }

  // The dome, then the sun's quad over it, both at the far plane behind what is drawn.
  void DrawSky(const Camera& cam, const RenderSettings& settings, const Mat4& view, const Mat4& proj,
               RenderStats& stats) {
    const SkyMaterial* sky = settings.Skybox();
    if (cam.clearFlags != CameraClearFlags::Skybox || !sky) return;
    // Cutting the view down to its 3 by 3 part drops the camera's position, so the dome turns with
    // the view but never comes nearer.
    const Mat4 rotViewProj = proj * Mat4(glm::mat3(view));
    glEnable(GL_DEPTH_TEST);
    // At the far plane the sky's depth equals the cleared depth, so a strict less-than would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The colours carry the cover already when they are handed over, clamped and mixed by the same
    // rule as the clear colour.
    sky_.Draw(rotViewProj, *sky, Covered(sky->topColor), Covered(sky->horizonColor), Covered(sky->bottomColor),
              Covered(sky->sunColor), stats);
    // RenderCamera goes on to see-through meshes and counts on culling being on again.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  }

  // Gathers all visible particles and trails into one vertex and index list and draws them with
  // one call. They blend in list order, not by depth.
  void DrawEffects(const Camera& cam, RenderSystem::Lists& lists, const RenderSettings& settings, const Mat4& viewProj,
                   Vec3 camPos, RenderStats& stats) {
    particleVerts_.clear();
    particleIdx_.clear();
    // Quads are spread along the camera's own axes, so they face it squarely from wherever it
    // looks.
    const Vec3 right = cam.GetNode()->Right(), up = cam.GetNode()->Up();
    auto visible = [&](const Component* c) {
      return ((uint32_t(cam.cullingMask) >> uint32_t(c->GetNode()->Layer() & 31)) & 1u) != 0;
    };
    for (ParticleSystem* ps : lists.particles.items) {
      if (!ps || ps->ParticleCount() == 0 || !visible(ps)) continue;
      const float round = ps->look == ParticleLook::Circle ? 1.0f : 0.0f;
      for (const ParticleSystem::Particle& p : ps->Particles()) {
        Vec3 c = ps->WorldPosition(p);
        float h = ps->SizeAt(p) * 0.5f;
        uint32_t col = PackColor(ps->ColorAt(p));
        // Indices count from the start of the shared list: if it holds 4 vertices, this quad's
        // triangles are 4 5 6 and 4 6 7.
        uint32_t base = uint32_t(particleVerts_.size());
        particleVerts_.push_back({c - right * h - up * h, {0, 0}, col, round});
        particleVerts_.push_back({c - right * h + up * h, {0, 1}, col, round});
        particleVerts_.push_back({c + right * h + up * h, {1, 1}, col, round});
        particleVerts_.push_back({c + right * h - up * h, {1, 0}, col, round});
        particleIdx_.insert(particleIdx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ++stats.particles;
      }
    }
    for (TrailRenderer* t : lists.trails.items) {
      if (!t || !visible(t)) continue;
      AppendTrail(*t, camPos, stats);
    }
    // Saves the upload and the draw call when there is nothing to show.
    if (particleIdx_.empty()) return;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts_.size() * sizeof(ParticleVertex)), particleVerts_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(particleIdx_.size() * sizeof(uint32_t)), particleIdx_.data(),
                 GL_STREAM_DRAW);
    glUseProgram(particle_);
    glUniformMatrix4fv(uParticleViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(uParticleCamera_, camPos.x, camPos.y, camPos.z);
    SetFogAndTint(uParticleFog_, uParticleFogRange_, uParticleTint_, settings.fog);
    // A ribbon can twist and show either side, so neither may be culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Overlapping quads would otherwise cut holes in each other, while solid meshes still hide
    // them through the depth test.
    glDepthMask(GL_FALSE);
    glDrawElements(GL_TRIANGLES, GLsizei(particleIdx_.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += int(particleIdx_.size() / 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // A ribbon through the trail's points and the node's current position, facing the camera.
  void AppendTrail(const TrailRenderer& t, Vec3 camPos, RenderStats& stats) {
    const float now = t.GetNode()->GetEngine() ? t.GetNode()->GetEngine()->GetTime().time : 0.0f;
    std::vector<std::pair<Vec3, float>>& pts = trailScratch_;
    pts.clear();
    // Pairs each position with its age in seconds; the time is taken as 0 when the node has no
    // engine.
    for (const TrailRenderer::Point& p : t.Points()) pts.emplace_back(p.position, now - p.time);
    // Joins the ribbon to the moving node. A trail that has stopped emitting ends at its last
    // stored point instead.
    if (t.emitting) pts.emplace_back(t.GetNode()->Position(), 0.0f);
    if (pts.size() < 2) return;
    // A trail time of zero would divide by zero below.
    const float life = std::max(1e-4f, t.time);
    for (size_t i = 0; i < pts.size(); ++i) {
      Vec3 p = pts[i].first;
      // The last point has no next one and reuses the segment before it; the size check above
      // guarantees that one exists.
      Vec3 along = i + 1 < pts.size() ? pts[i + 1].first - p : p - pts[i - 1].first;
      // Perpendicular to both the trail and the line of sight, so widening along it shows the
      // ribbon's full width to the camera.
      Vec3 side = glm::cross(along, camPos - p);
      float len = glm::length(side);
      // The cross product vanishes where two points coincide or the trail runs straight at the
      // camera; the up axis then stands in for the direction.
      side = len > 1e-6f ? side / len : Vec3(0, 1, 0);
      // Age 0 is the head (start values), age `time` the tail (end values).
      float k = Clamp01(pts[i].second / life);
      // Half the width, as it is laid off to both sides: with widths 1 to 0 and an age of a
      // quarter of the life, 0.75 wide gives 0.375.
      float w = (t.startWidth + (t.endWidth - t.startWidth) * k) * 0.5f;
      Color c{
          t.startColor.r + (t.endColor.r - t.startColor.r) * k, t.startColor.g + (t.endColor.g - t.startColor.g) * k,
          t.startColor.b + (t.endColor.b - t.startColor.b) * k, t.startColor.a + (t.endColor.a - t.startColor.a) * k};
      uint32_t col = PackColor(c);
      uint32_t base = uint32_t(particleVerts_.size());
      particleVerts_.push_back({p - side * w, {float(i), 0}, col, 0});
      particleVerts_.push_back({p + side * w, {float(i), 1}, col, 0});
      // base + 2 and base + 3 are the next point's vertices, pushed in the next round, so the last
      // point adds no triangles. Three points give six vertices and four triangles.
      if (i + 1 < pts.size())
        particleIdx_.insert(particleIdx_.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
    stats.trailPoints += int(pts.size());
  }

  // Takes the six frustum planes from the matrix rows. A point is inside when -w <= x <= w in clip
  // space, so r3 + r0 and r3 - r0 are zero on the left and right planes and positive inside; y and
  // z work alike. The near plane r3 + r2 holds only for a clip depth from -1 to 1, which
  // ProjectionMatrix produces.
  void ExtractPlanes(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    // With a normal of length 1 the plane equation gives a world distance, which SphereVisible
    // compares with the radius.
    for (Vec4& p : planes_) p /= glm::length(Vec3(p));
  }

  // Rejects a sphere only when it lies wholly behind one plane: at 0.4 behind with radius 0.5 it
  // is kept. Near a corner of the frustum a sphere outside may pass, which costs a draw but loses
  // nothing visible.
  bool SphereVisible(Vec3 c, float r) const {
    for (const Vec4& p : planes_)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }

  // clear_ is the variant built without fog and has nothing to do with clearing the screen.
  MeshProgram fogged_, clear_;
  GLuint particle_ = 0, overlay_ = 0, overlayPlain_ = 0;
  PrimitiveBuffers primitives_;
  SkyDome sky_;
  TextureCache textures_;
  // Qualified because the method FragmentCounter hides the class of that name in here.
  engine::FragmentCounter fragments_;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleEbo_ = 0;
  GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayEbo_ = 0;
  GLuint target_ = 0, targetBuffers_[2] = {0, 0};
  // A target size of zero means there is no usable target, whether never made or refused.
  GLsizei targetWidth_ = 0, targetHeight_ = 0, sceneWidth_ = 0, sceneHeight_ = 0;
  GLsizei refusedWidth_ = 0, refusedHeight_ = 0;  // the last size GL refused a target of
  bool scaled_ = false;
  bool depthOnScreen_ = true;
  bool cleared_ = false;     // whether this frame's target was cleared yet
  Color cover_{0, 0, 0, 0};  // laid over this frame's scene (OverlayDrawList::ScreenCover)

  GLint uParticleViewProj_ = -1, uParticleCamera_ = -1, uParticleFog_ = -1, uParticleFogRange_ = -1,
        uParticleTint_ = -1;
  GLint uOverlayViewProj_ = -1, uOverlayTexture_ = -1, uOverlayPlainViewProj_ = -1;

  // Valid for the camera being drawn; ExtractPlanes refills them before each culling pass.
  Vec4 planes_[6];
  // These lists are members only to keep their memory from frame to frame. They are cleared before
  // each use, and the pointers in them are not to be relied on after the call that filled them.
  std::vector<DrawItem> opaque_, blended_;
  std::vector<const Light*> lightScratch_;
  std::vector<Instance> instances_;
  std::vector<ParticleVertex> particleVerts_;
  std::vector<uint32_t> particleIdx_;
  std::vector<std::pair<Vec3, float>> trailScratch_;
};

}  // namespace

std::unique_ptr<RenderSystem::Gpu> CreateGpu(glapi::Lookup lookup, std::string* error) {
  std::string missing;
  // Comes first because the glGetString below is itself one of the loaded pointers.
  if (!glapi::Load(lookup, &missing)) {
    if (error) *error = "the GL context has no " + missing;
    return nullptr;
  }
  const GLubyte* version = glGetString(GL_VERSION);
  // GL returns null here when no context is current, which is caught before Init makes anything.
  if (!version) {
    if (error) *error = "no current GL context";
    return nullptr;
  }
  auto gpu = std::make_unique<GlGpu>();
  std::string e;
  // On failure the half-built object is destroyed on return, while the context is still there to
  // free what it had made. The caller gets null, with the reason in `error` if it passed one.
  if (!gpu->Init(e)) {
    if (error) *error = e;
    log::Error("renderer: {}", e);
    return nullptr;
  }
  return gpu;
}

}  // namespace engine
