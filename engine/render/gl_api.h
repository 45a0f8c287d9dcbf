/*
 * Keeps one list of GL functions and expands it wherever something is needed for each of them.
 * Here it declares the pointers; in gl_api.cpp it defines them as null and then makes the lookups
 * in Load. The pointers are globals shared by the renderer, so Load has to succeed, with the GL
 * context current, before the first gl call: until then a call goes through a null pointer. The
 * two helpers below work on plain memory and need no context.
 */
#pragma once
// The GL functions the renderer calls, as pointers looked up when graphics start
// (RenderSystem::InitGraphics): the executable links no GL library, so a headless run
// never loads one. Only the renderer's .cpp files include this.

#include <GL/glcorearb.h>

#include <cstddef>
#include <string>
#include <vector>

// Each entry pairs the pointer type with the function's exact GL name, and X is whatever macro the
// user passes in. The name does double duty: it becomes the variable and, turned into a string,
// the name given to the lookup. A new GL call in the renderer needs its line here and nothing
// else. An entry is also a requirement, since Load fails when one name is not found, so a function
// that only some drivers have would stop graphics from starting on the others. The backslash must
// end each line but the last.
#define RS_GL_FUNCTIONS(X)                                       \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                     \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                       \
  X(PFNGLBEGINQUERYPROC, glBeginQuery)                           \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                 \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)               \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                         \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                 \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)             \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                 \
  X(PFNGLBUFFERDATAPROC, glBufferData)                           \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                     \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)   \
  X(PFNGLCLEARPROC, glClear)                                     \
  X(PFNGLCLEARCOLORPROC, glClearColor)                           \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                     \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                     \
  X(PFNGLCREATESHADERPROC, glCreateShader)                       \
  X(PFNGLCULLFACEPROC, glCullFace)                               \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)           \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                     \
  X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                     \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)         \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                       \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)           \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                             \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                             \
  X(PFNGLDISABLEPROC, glDisable)                                 \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                           \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                       \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)     \
  X(PFNGLENABLEPROC, glEnable)                                   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
  X(PFNGLENDQUERYPROC, glEndQuery)                               \
  X(PFNGLFLUSHPROC, glFlush)                                     \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
  X(PFNGLFRONTFACEPROC, glFrontFace)                             \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                           \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                 \
  X(PFNGLGENQUERIESPROC, glGenQueries)                           \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)               \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                         \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                 \
  X(PFNGLGETERRORPROC, glGetError)                               \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)             \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                       \
  X(PFNGLGETQUERYOBJECTIVPROC, glGetQueryObjectiv)               \
  X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)         \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)               \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                         \
  X(PFNGLGETSTRINGPROC, glGetString)                             \
  X(PFNGLGETSTRINGIPROC, glGetStringi)                           \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)           \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                         \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                         \
  X(PFNGLREADPIXELSPROC, glReadPixels)                           \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)         \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                       \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                           \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                     \
  X(PFNGLTEXPARAMETERIVPROC, glTexParameteriv)                   \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                             \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                             \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                             \
  X(PFNGLUNIFORM3FVPROC, glUniform3fv)                           \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)               \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)         \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)         \
  X(PFNGLVIEWPORTPROC, glViewport)

namespace engine::glapi {

// Turns an entry such as X(PFNGLCLEARPROC, glClear) into "extern PFNGLCLEARPROC glClear;". The
// variables live in engine::glapi under the usual GL names, so a source file that says "using
// namespace glapi" writes glClear(...) as with a linked library and calls through the pointer.
#define RS_GL_DECLARE(type, name) extern type name;
// The definitions in gl_api.cpp expand the same list, so declarations and definitions cannot drift
// apart. The helper macro is dropped straight after use, while RS_GL_FUNCTIONS itself has to stay
// defined for that second expansion.
RS_GL_FUNCTIONS(RS_GL_DECLARE)
#undef RS_GL_DECLARE

using Lookup = void* (*)(const char* name);
// Looks every function up in the current context; false, with the first name it could
// not find, if one is missing.
bool Load(Lookup lookup, std::string* missing);

// The shader as this GL takes it: unchanged on the desktop; for WebGL2 (GLES 3.0) the
// "#version 330 core" line becomes "#version 300 es" with default precisions.
std::string ShaderSource(const char* source);
// WebGL2 has no texture swizzle: a one-channel image goes up as white with that alpha.
std::vector<unsigned char> WhiteWithAlpha(const unsigned char* alpha, size_t count);

}  // namespace engine::glapi
