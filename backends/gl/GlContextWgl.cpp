// OpenGL on a Win32 window through WGL. Choosing an sRGB pixel format and asking for a core
// context take WGL extension functions that only a current context hands out, so a short-lived
// hidden "wgl" window makes a legacy context first and fetches them while it is created.
#include "backends/gl/GlContext.h"
#include "backends/gl/GlFunctions.h"

#include <GL/wglext.h>

namespace Vorn
{

namespace
{

// Filled only by the helper window's WM_CREATE and never reset here; CreateGlContext goes on only
// when all three are non-null.
PFNWGLCREATECONTEXTATTRIBSARBPROC wglCreateContextAttribsARB = nullptr;
PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB = nullptr;
PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT = nullptr;

// Runs inside CreateWindowW, which sends WM_CREATE before it returns, so the pointers are set by
// the time the caller checks them. A window's pixel format can be set only once, so the legacy
// format goes on this throwaway window and the viewer's window stays free for the format chosen
// through the extension.
LRESULT CALLBACK WglHelperWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CREATE)
        return DefWindowProcW(window, message, wParam, lParam);
    const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The descriptor arrives through the last argument of CreateWindowW.
    const PIXELFORMATDESCRIPTOR* descriptor = static_cast<const PIXELFORMATDESCRIPTOR*>(create->lpCreateParams);
    HDC deviceContext = GetDC(window);
    int format = ChoosePixelFormat(deviceContext, descriptor);
    if (format != 0 && SetPixelFormat(deviceContext, format, descriptor))
    {
        HGLRC legacy = wglCreateContext(deviceContext);
        // wglGetProcAddress hands out extension functions only while a context is current; the
        // legacy context is unmade and deleted right after, since only the addresses are kept.
        if (legacy && wglMakeCurrent(deviceContext, legacy))
        {
            wglCreateContextAttribsARB = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
                reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
            wglChoosePixelFormatARB = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(
                reinterpret_cast<void*>(wglGetProcAddress("wglChoosePixelFormatARB")));
            wglSwapIntervalEXT = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(
                reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
            wglMakeCurrent(nullptr, nullptr);
        }
        if (legacy)
            wglDeleteContext(legacy);
    }
    ReleaseDC(window, deviceContext);
    // Zero lets creation go on; a failure above only leaves pointers null, which the caller
    // reports.
    return 0;
}

} // namespace

void* GetGlProcAddress(const char* name)
{
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// On success the renderer holds the window's device context, the core context made current on this
// thread, and the window; each failure path releases what it took and reports one line.
bool CreateGlContext(Renderer& renderer, void* moduleInstance, void* windowHandle)
{
    HINSTANCE instance = static_cast<HINSTANCE>(moduleInstance);
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    // Draw to window, support OpenGL, double buffer, swap exchange, generic accelerated.
    descriptor.dwFlags = 0x1225;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cAlphaBits = 8;

    WNDCLASSW helperClass = {};
    helperClass.lpfnWndProc = WglHelperWindowProc;
    helperClass.hInstance = instance;
    helperClass.lpszClassName = L"wgl";
    RegisterClassW(&helperClass);
    // Made only to run WglHelperWindowProc; it is destroyed and its class unregistered at once, so
    // a later call can register the class again.
    HWND helper = CreateWindowW(L"wgl", L"wgl", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, instance, &descriptor);
    if (helper)
        DestroyWindow(helper);
    UnregisterClassW(L"wgl", instance);
    if (!wglCreateContextAttribsARB || !wglChoosePixelFormatARB || !wglSwapIntervalEXT)
    {
        ReportGlFailure("the driver lacks WGL_ARB_create_context, WGL_ARB_pixel_format or WGL_EXT_swap_control");
        return false;
    }

    HWND window = static_cast<HWND>(windowHandle);
    HDC deviceContext = GetDC(window);
    const int formatAttributes[] = {WGL_DRAW_TO_WINDOW_ARB, 1, WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
                                    WGL_SUPPORT_OPENGL_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1, WGL_PIXEL_TYPE_ARB,
                                    WGL_TYPE_RGBA_ARB, WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB, 1, WGL_COLOR_BITS_ARB, 24,
                                    WGL_ALPHA_BITS_ARB, 8, 0};
    int format = 0;
    UINT formatCount = 0;
    // Only one format is asked for, the driver's best match; unlike the descriptor, these
    // attributes include sRGB capability and full acceleration.
    if (!wglChoosePixelFormatARB(deviceContext, formatAttributes, nullptr, 1, &format, &formatCount) ||
        formatCount == 0)
    {
        ReleaseDC(window, deviceContext);
        ReportGlFailure("no accelerated sRGB-capable double-buffered pixel format");
        return false;
    }
    // The format index comes from the extension; the descriptor only goes along because
    // SetPixelFormat takes one.
    if (!SetPixelFormat(deviceContext, format, &descriptor))
    {
        ReleaseDC(window, deviceContext);
        ReportGlFailure("the window refuses its pixel format");
        return false;
    }
    const int contextAttributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3,
                                     WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
    // No shared context; the attributes ask for version 3.3 in the core profile, as the GLX build
    // does.
    HGLRC context = wglCreateContextAttribsARB(deviceContext, nullptr, contextAttributes);
    if (!context)
    {
        ReleaseDC(window, deviceContext);
        ReportGlFailure("the driver gives no OpenGL 3.3 core context");
        return false;
    }
    if (!wglMakeCurrent(deviceContext, context))
    {
        wglDeleteContext(context);
        ReleaseDC(window, deviceContext);
        ReportGlFailure("cannot make the OpenGL context current");
        return false;
    }
    // Interval 0: SwapBuffers does not wait for the vertical blank.
    wglSwapIntervalEXT(0);
    renderer.deviceContext = deviceContext;
    renderer.glContext = context;
    renderer.window = reinterpret_cast<uintptr_t>(window);
    return true;
}

bool PrepareGlTarget(Renderer& renderer)
{
    renderer.framebuffer = 0;
    return true;
}

void PresentGlFrame(Renderer& renderer)
{
    SwapBuffers(static_cast<HDC>(renderer.deviceContext));
}

void DestroyGlContext(Renderer& renderer)
{
    // The context is unmade before it is deleted, and the device context goes back to the window
    // that gave it.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(renderer.glContext));
    ReleaseDC(reinterpret_cast<HWND>(renderer.window), static_cast<HDC>(renderer.deviceContext));
    renderer.deviceContext = nullptr;
    renderer.glContext = nullptr;
    renderer.window = 0;
}

} // namespace Vorn
