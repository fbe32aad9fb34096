#include "support/GlHarness.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdlib>

namespace Vorn::Test
{

GlContext::~GlContext()
{
    if (display)
    {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context)
            eglDestroyContext(display, context);
        eglTerminate(display);
    }
}

bool GlContext::Create(std::string* error)
{
    // No GPU here: ask Mesa for its software rasteriser rather than a render node.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        *error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (!display || !eglInitialize(display, &major, &minor))
    {
        *error = "no surfaceless EGL display";
        display = nullptr;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        *error = "EGL cannot bind the OpenGL API";
        return false;
    }
    // The surfaceless platform draws only into framebuffer objects, so the context needs no
    // config (EGL_KHR_no_config_context).
    EGLConfig config = EGL_NO_CONFIG_KHR;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (!context)
    {
        *error = "no OpenGL 3.3 core context";
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        *error = "cannot make the surfaceless context current";
        return false;
    }
    return true;
}

std::string GlContext::Renderer()
{
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

GlContext* SharedGlContext(std::string* error)
{
    // Kept for the life of the program: unloading the driver at exit would orphan what it still
    // holds and turn it into reported leaks.
    static GlContext* context = nullptr;
    static std::string message;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        context = new GlContext;
        if (!context->Create(&message))
        {
            delete context;
            context = nullptr;
        }
    }
    *error = message;
    return context;
}

} // namespace Vorn::Test
