/*
 * Gives each primitive mesh its own vertex array with fixed vertex and index buffers, while all of
 * them read instances from one shared buffer. Init must come first, with a GL context current.
 * After that Upload replaces the instance data, and Bind selects a mesh and the first instance for
 * the draw call that follows.
 */
#include "engine/render/primitive_buffers.h"

#include <glm/geometric.hpp>

namespace engine {
using namespace glapi;
namespace {

// Instance attributes start at this instance of the bound buffer.
void PointInstances(size_t first) {
  // Needs the mesh's vertex array and the instance buffer bound, since each pointer call records
  // the buffer bound at that moment. Instance 10 starts at byte 960: matrix columns at 960, 976,
  // 992 and 1008, colour at 1024, emission at 1040.
  const size_t base = first * sizeof(Instance);
  for (GLuint a = 0; a < 4; ++a)
    glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + a * 16));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, emission)));
}

}  // namespace

void PrimitiveBuffers::Init() {
  glGenBuffers(1, &instanceVbo_);
  for (int k = 0; k < kMeshKindCount; ++k) {
    const MeshData& data = GetPrimitiveMesh(static_cast<MeshKind>(k));
    MeshBuffers& m = meshes_[size_t(k)];
    // Flat faces keep their own corners, each with the face's normal.
    std::vector<Vec3> vertices;
    vertices.reserve(data.positions.size() * 2);
    for (size_t i = 0; i < data.positions.size(); ++i) {
      vertices.push_back(data.positions[i]);
      // Position and normal alternate, which gives the stride of two Vec3 below; a corner without
      // a normal gets one facing up.
      vertices.push_back(i < data.normals.size() ? data.normals[i] : Vec3(0, 1, 0));
    }
    const std::vector<uint32_t>& indices = data.indices;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vec3)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec3), nullptr);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec3), (void*)sizeof(Vec3));
    glGenBuffers(1, &m.ebo);
    // The vertex array remembers this binding, so Bind doesn't have to repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = GLsizei(indices.size());
    m.center = data.bounds.center;
    m.radius = glm::length(data.bounds.extents);
    // The mesh's own buffer is still bound here, and the instance attributes would read from it
    // without this.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 1; a <= 6; ++a) {
      glEnableVertexAttribArray(a);
      // Advances these attributes once per instance instead of once per vertex.
      glVertexAttribDivisor(a, 1);
    }
    PointInstances(0);
  }
  glBindVertexArray(0);
}

// The GL context must still be current here.
PrimitiveBuffers::~PrimitiveBuffers() {
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  glDeleteBuffers(1, &instanceVbo_);
}

void PrimitiveBuffers::Upload(const std::vector<Instance>& instances) {
  if (instances.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizeiptr bytes = GLsizeiptr(instances.size() * sizeof(Instance));
  // Grows to twice the need and never shrinks: 100 instances take 9600 bytes and reserve 19200,
  // enough for 200.
  if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);  // orphan the last frame's
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

void PrimitiveBuffers::Bind(MeshKind kind, size_t firstInstance) const {
  glBindVertexArray(meshes_[size_t(kind)].vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  PointInstances(firstInstance);
}

}  // namespace engine
