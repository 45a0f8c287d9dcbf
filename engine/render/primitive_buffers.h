#pragma once
// The primitive meshes on the GPU and the frame's instance buffer they all read from:
// one draw call per run of instances of the same mesh. Internal to engine/render.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_api.h"
#include "engine/render/mesh.h"

namespace engine {

// One drawn mesh: its model matrix, colour and emission (w: 1 for unlit).
struct Instance {
  float model[16];
  float color[4];
  float emission[4];
};
static_assert(sizeof(Instance) == 96);

struct MeshBuffers {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  float radius = 0;  // of the bounding sphere around the mesh's centre
  Vec3 center{0};
};

class PrimitiveBuffers {
 public:
  PrimitiveBuffers() = default;
  PrimitiveBuffers(const PrimitiveBuffers&) = delete;
  PrimitiveBuffers& operator=(const PrimitiveBuffers&) = delete;
  ~PrimitiveBuffers();

  // Uploads every primitive mesh, its faces flat (each corner with its face's normal).
  void Init();
  const MeshBuffers& operator[](MeshKind kind) const { return meshes_[size_t(kind)]; }
  // The frame's instances, in the buffer the last frame's are orphaned from.
  void Upload(const std::vector<Instance>& instances);
  // Binds a mesh with its instance attributes starting at `firstInstance` (GL 3.3 has no
  // base instance).
  void Bind(MeshKind kind, size_t firstInstance) const;

 private:
  std::array<MeshBuffers, kMeshKindCount> meshes_{};
  GLuint instanceVbo_ = 0;
  GLsizeiptr instanceCapacity_ = 0;
};

}  // namespace engine
