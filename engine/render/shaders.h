#pragma once
// The GLSL of the meshes, particles and interface, and how a program is linked from it.
// Internal to engine/render; the sky's own programs are in sky_dome.cpp.

#include <string>

#include "engine/render/gl_api.h"

namespace engine::shaders {

// The mesh sources carry no #version line: it goes first, with FOG defined or not.
extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kOverlayVs;
extern const char* const kOverlayFs;
extern const char* const kOverlayPlainFs;

// Compiles and links a program; 0 with the reason (naming `name`) on failure.
GLuint Link(const char* vs, const char* fs, const char* name, std::string& error);

}  // namespace engine::shaders
