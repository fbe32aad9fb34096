#pragma once
// The OpenGL entry points above version 1.1, fetched by name on every platform (the 1.1 ones are
// linked directly). They are program-wide pointers in namespace Vorn, where they hide the
// prototypes that some platform headers declare under the same names.
#ifdef _WIN32
#include <windows.h>
// user32 names a function DrawState through a macro; the back end's class keeps its name.
#undef DrawState
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

namespace Vorn
{

class Renderer;

// X(type, name) for every entry point the back end calls.
#define VORN_GL_FUNCTIONS(X)                                          \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                        \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                        \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)    \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)            \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                              \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                        \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                              \
    X(PFNGLBUFFERDATAPROC, glBufferData)                              \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                                \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                            \
    X(PFNGLCREATESHADERPROC, glCreateShader)                          \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                          \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                          \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                        \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                          \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                        \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                        \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                            \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                              \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)              \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                              \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                            \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                          \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                \
    X(PFNGLGENQUERIESPROC, glGenQueries)                              \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                        \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                              \
    X(PFNGLENDQUERYPROC, glEndQuery)                                  \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)            \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                    \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)              \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                    \
    X(PFNGLGETSTRINGIPROC, glGetStringi)

#define VORN_DECLARE_GL_FUNCTION(type, name) extern type name;
VORN_GL_FUNCTIONS(VORN_DECLARE_GL_FUNCTION)
#undef VORN_DECLARE_GL_FUNCTION

// The address of a GL or window-system entry point by name, from the build's context file;
// null when the driver has none.
void* GetGlProcAddress(const char* name);

// Fetches every entry point; false (after reporting the first missing one) when one is missing.
[[nodiscard]] bool LoadGlFunctions();

// One line on stderr saying what failed while starting OpenGL.
void ReportGlFailure(const char* what, const char* detail = nullptr);

} // namespace Vorn
