// OpenGL on an X11 window through GLX: a 3.3 core context on an sRGB-capable, double-buffered
// config, drawing into a child window of that config's visual that covers the viewer's window.
#include "backends/gl/GlContext.h"
#include "backends/gl/GlFunctions.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

#include <cstring>

namespace Vorn
{

namespace
{

// Set by the error handler while the context is being made: GLX reports a refused context as an
// X error, whose default handler would end the program.
bool gXErrorSeen = false;

int NoteXError(Display*, XErrorEvent*)
{
    gXErrorSeen = true;
    return 0;
}

// Whole-word search of a space-separated extension list.
bool HasExtension(const char* list, const char* name)
{
    size_t length = std::strlen(name);
    for (const char* p = list; p && *p;)
    {
        const char* end = std::strchr(p, ' ');
        size_t wordLength = end ? size_t(end - p) : std::strlen(p);
        if (wordLength == length && std::strncmp(p, name, length) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

// The first sRGB-capable double-buffered RGBA config with a visual of the given depth, fewest
// extra buffers first as the server sorts them; null if none.
GLXFBConfig ChooseConfig(Display* display, int screen, int depth)
{
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                              GLX_RGBA_BIT, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_DOUBLEBUFFER, True, GLX_RED_SIZE,
                              8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; i < count && !chosen; ++i)
    {
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
        if (visual && visual->depth == depth)
            chosen = configs[i];
        if (visual)
            XFree(visual);
    }
    if (configs)
        XFree(configs);
    return chosen;
}

// A child covering the window, with the config's visual: the servers' default visuals are not
// sRGB-capable, and a window's visual is fixed when it is made. The child selects no input, so
// keys, buttons and motion go on to the window the shell listens to.
Window CreateDrawingWindow(Display* display, Window parent, const XWindowAttributes& parentAttributes,
                           GLXFBConfig config)
{
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual)
        return 0;
    XSetWindowAttributes attributes = {};
    attributes.colormap = XCreateColormap(display, parent, visual->visual, AllocNone);
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    Window child = XCreateWindow(display, parent, 0, 0, unsigned(parentAttributes.width),
                                 unsigned(parentAttributes.height), 0, visual->depth, InputOutput, visual->visual,
                                 CWColormap | CWBackPixmap | CWBorderPixel, &attributes);
    XFree(visual);
    XMapWindow(display, child);
    XSync(display, False);
    return child;
}

void DestroyDrawingWindow(Display* display, Window child)
{
    XWindowAttributes attributes;
    Colormap colormap = XGetWindowAttributes(display, child, &attributes) ? attributes.colormap : None;
    XDestroyWindow(display, child);
    if (colormap != None)
        XFreeColormap(display, colormap);
    XSync(display, False);
}

} // namespace

void* GetGlProcAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

bool CreateGlContext(Renderer& renderer, void* moduleInstance, void* windowHandle)
{
    Display* display = static_cast<Display*>(moduleInstance);
    Window window = Window(reinterpret_cast<uintptr_t>(windowHandle));
    XWindowAttributes windowAttributes;
    if (!display || !window || !XGetWindowAttributes(display, window, &windowAttributes))
    {
        ReportGlFailure("no X11 window to draw into");
        return false;
    }
    int screen = XScreenNumberOfScreen(windowAttributes.screen);
    int major = 0;
    int minor = 0;
    if (!glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3))
    {
        ReportGlFailure("the X server offers no GLX 1.3");
        return false;
    }
    const char* extensions = glXQueryExtensionsString(display, screen);
    auto createContext = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        GetGlProcAddress("glXCreateContextAttribsARB"));
    if (!HasExtension(extensions, "GLX_ARB_create_context_profile") || !createContext)
    {
        ReportGlFailure("GLX cannot create core-profile contexts (GLX_ARB_create_context_profile)");
        return false;
    }
    GLXFBConfig config = ChooseConfig(display, screen, windowAttributes.depth);
    if (!config)
    {
        ReportGlFailure("no sRGB-capable double-buffered GLX config of the window's depth");
        return false;
    }
    Window drawing = CreateDrawingWindow(display, window, windowAttributes, config);
    if (!drawing)
    {
        ReportGlFailure("no X11 window of the sRGB-capable visual");
        return false;
    }
    const int contextAttributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                                     GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    gXErrorSeen = false;
    int (*previousHandler)(Display*, XErrorEvent*) = XSetErrorHandler(NoteXError);
    GLXContext context = createContext(display, config, nullptr, True, contextAttributes);
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    if (!context || gXErrorSeen)
    {
        if (context)
            glXDestroyContext(display, context);
        DestroyDrawingWindow(display, drawing);
        ReportGlFailure("GLX gives no OpenGL 3.3 core context");
        return false;
    }
    if (!glXMakeCurrent(display, drawing, context))
    {
        glXDestroyContext(display, context);
        DestroyDrawingWindow(display, drawing);
        ReportGlFailure("cannot make the GLX context current");
        return false;
    }
    // No waiting for the vertical blank. Only a listed extension is used: the servers tried give
    // out entry points for unlisted ones, and calling them has crashed.
    if (HasExtension(extensions, "GLX_EXT_swap_control"))
    {
        auto swapInterval = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(GetGlProcAddress("glXSwapIntervalEXT"));
        if (swapInterval)
            swapInterval(display, drawing, 0);
    }
    else if (HasExtension(extensions, "GLX_MESA_swap_control"))
    {
        auto swapInterval = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(GetGlProcAddress("glXSwapIntervalMESA"));
        if (swapInterval)
            swapInterval(0);
    }
    renderer.deviceContext = display;
    renderer.glContext = context;
    renderer.window = uintptr_t(drawing);
    return true;
}

bool PrepareGlTarget(Renderer& renderer)
{
    renderer.framebuffer = 0;
    return true;
}

void PresentGlFrame(Renderer& renderer)
{
    glXSwapBuffers(static_cast<Display*>(renderer.deviceContext), Window(renderer.window));
}

void DestroyGlContext(Renderer& renderer)
{
    Display* display = static_cast<Display*>(renderer.deviceContext);
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, static_cast<GLXContext>(renderer.glContext));
    DestroyDrawingWindow(display, Window(renderer.window));
    renderer.deviceContext = nullptr;
    renderer.glContext = nullptr;
    renderer.window = 0;
}

} // namespace Vorn
