// Offscreen OpenGL without a display: an EGL context on the surfaceless platform drawing into an
// sRGB framebuffer object of the Renderer's size, for tests and for screenshots where there is
// no X server.
#include "backends/gl/GlContext.h"
#include "backends/gl/GlFunctions.h"
#include "backends/gl/GlOffscreenEgl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace Vorn
{

namespace
{

// The framebuffer entry points only this file uses.
#define VORN_EGL_TARGET_FUNCTIONS(X)                                  \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                    \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)              \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                    \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                  \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)            \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                  \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)            \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)     \
    X(PFNGLCLIPCONTROLPROC, glClipControl)

#define VORN_DEFINE_TARGET_FUNCTION(type, name) type name = nullptr;
VORN_EGL_TARGET_FUNCTIONS(VORN_DEFINE_TARGET_FUNCTION)
#undef VORN_DEFINE_TARGET_FUNCTION

} // namespace

void* GetGlProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool CreateGlContext(Renderer& renderer, void* /*moduleInstance*/, void* /*windowHandle*/)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        ReportGlFailure("EGL has no eglGetPlatformDisplayEXT");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        ReportGlFailure("no surfaceless EGL display");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        ReportGlFailure("EGL cannot bind the OpenGL API");
        return false;
    }
    // Drawing goes to a framebuffer object only, so the context needs no config.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        ReportGlFailure("EGL gives no OpenGL 3.3 core context");
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        eglDestroyContext(display, context);
        ReportGlFailure("cannot make the EGL context current");
        return false;
    }
    // The display stays initialised: it is one per process and may serve other contexts.
    renderer.deviceContext = display;
    renderer.glContext = context;
    renderer.window = 0;
    return true;
}

bool PrepareGlTarget(Renderer& renderer)
{
#define VORN_LOAD_TARGET_FUNCTION(type, name)                         \
    name = reinterpret_cast<type>(GetGlProcAddress(#name));           \
    if (!name)                                                        \
    {                                                                 \
        ReportGlFailure("the driver has no entry point", #name);      \
        return false;                                                 \
    }
    VORN_EGL_TARGET_FUNCTIONS(VORN_LOAD_TARGET_FUNCTION)
#undef VORN_LOAD_TARGET_FUNCTION
    glGenRenderbuffers(1, &renderer.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderer.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, renderer.width, renderer.height);
    glGenFramebuffers(1, &renderer.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderer.colorBuffer);
    if (glGetError() != GL_NO_ERROR || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        char size[48];
        std::snprintf(size, sizeof(size), "%d x %d", int(renderer.width), int(renderer.height));
        ReportGlFailure("no sRGB offscreen target of", size);
        return false;
    }
    // Mesa's software rasteriser stores window buffers top row first and so rasterises them
    // upside down. Clip space turned the same way gives the pixels a window would show, edge
    // ties included (a negated matrix row moves the pixels whose centres lie on an edge).
    glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return true;
}

void PresentGlFrame(Renderer& /*renderer*/)
{
    glFlush();
}

void DestroyGlContext(Renderer& renderer)
{
    if (renderer.framebuffer)
        glDeleteFramebuffers(1, &renderer.framebuffer);
    if (renderer.colorBuffer)
        glDeleteRenderbuffers(1, &renderer.colorBuffer);
    renderer.framebuffer = 0;
    renderer.colorBuffer = 0;
    EGLDisplay display = renderer.deviceContext;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, renderer.glContext);
    renderer.deviceContext = nullptr;
    renderer.glContext = nullptr;
}

void ReadOffscreenPixels(const Renderer& renderer, uint8_t* rgba)
{
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, renderer.width, renderer.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

} // namespace Vorn
