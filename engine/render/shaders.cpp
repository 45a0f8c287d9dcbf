#include "engine/render/shaders.h"

namespace engine::shaders {
using namespace glapi;

// Faces are flat: every triangle has vertices of its own carrying the face normal,
// so the light of a face is found once per vertex and handed on unchanged (flat).
// A fragment only adds the fog, from its offset to the camera. Meshes wholly nearer
// than where the fog starts draw without FOG: interpolating the offset is a third of
// what a software rasteriser spends on a face's pixel.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 7) in vec3 aNormal;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
#ifdef FOG
out vec3 vToCamera;
#endif
flat out vec4 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
#ifdef FOG
  vToCamera = world.xyz - uCameraPos;
#endif
  vec3 rgb = iColor.rgb;
  if (iEmission.w < 0.5) {
    // The cofactor matrix carries normals through any scale; a mirroring one flips them back.
    vec3 m0 = iModel0.xyz, m1 = iModel1.xyz, m2 = iModel2.xyz;
    vec3 n = mat3(cross(m1, m2), cross(m2, m0), cross(m0, m1)) * aNormal;
    n = normalize(n) * sign(dot(m0, cross(m1, m2)));
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
    rgb *= light;
  }
  vColor = vec4(rgb + iEmission.rgb, iColor.a);
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFs = R"(
#ifdef FOG
in vec3 vToCamera;
#endif
flat in vec4 vColor;
uniform vec4 uFog;
uniform vec2 uFogRange;
uniform vec4 uTint;  // the screen cover: rgb its share of the colour, a what is left of the face's
out vec4 oColor;
void main() {
  vec3 rgb = vColor.rgb;
#ifdef FOG
  if (uFog.a > 0.5) {
    float f = clamp((uFogRange.y - length(vToCamera)) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    rgb = mix(uFog.rgb, rgb, f);
  }
#endif
  if (uTint.a < 1.0) rgb = clamp(rgb, 0.0, 1.0) * uTint.a + uTint.rgb;
  oColor = vec4(rgb, vColor.a);
}
)";

const char* const kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRound;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
flat out float vRound;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  vRound = aRound;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kParticleFs = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
flat in float vRound;
uniform vec3 uCameraPos;
uniform vec4 uFog;
uniform vec2 uFogRange;
uniform vec4 uTint;  // as the meshes'
out vec4 oColor;
void main() {
  vec4 c = vColor;
  if (vRound > 0.5) {
    float r = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.75, 1.0, r);
  }
  if (c.a <= 0.003) discard;
  if (uFog.a > 0.5) {
    float d = distance(vWorld, uCameraPos);
    float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    c.rgb = mix(uFog.rgb, c.rgb, f);
  }
  if (uTint.a < 1.0) c.rgb = clamp(c.rgb, 0.0, 1.0) * uTint.a + uTint.rgb;
  oColor = c;
}
)";

const char* const kOverlayVs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kOverlayFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
  oColor = texture(uTexture, vUv) * vColor;
  if (oColor.a <= 0.002) discard;
}
)";

// Plain quads (panels, dimming, bars) skip the texture: a software rasteriser pays for
// the fetch on every pixel, and a dimmed screen is a million of them.
const char* const kOverlayPlainFs = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

namespace {

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const std::string text = glapi::ShaderSource(source);  // GLSL ES on the web
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint Link(const char* vs, const char* fs, const char* name, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) {
    error = std::string(name) + " " + error;
    return 0;
  }
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    error = std::string(name) + " " + error;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string(name) + " program: " + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine::shaders
