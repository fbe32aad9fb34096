// The viewer's shell on X11: a full-screen window of the screen size whose events become the
// viewer's key, button, wheel and motion input, around the portable main loop.
#include "demo/BackendInterface.h"
#include "demo/scene/DemoScene.h"
#include "demo/shell/ShellOptions.h"
#include "demo/viewer/InputEvents.h"
#include "demo/viewer/MainLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace Vorn
{
namespace
{

// Shared by OpenWindow, ApplyCapture, HandleEvent and CloseWindow. main passes gDisplay and
// gWindow to Renderer::Init.
Display* gDisplay = nullptr;
Window gWindow = 0;
// The WM_DELETE_WINDOW atom, matched against client messages to recognise the close request.
Atom gDeleteWindow = 0;

// The viewer's virtual-key code of an X key, 0 for keys it ignores.
uint32_t VirtualKey(XKeyEvent* event)
{
    // Index 0 is the unshifted keysym, so R pressed with or without shift gives XK_r and reaches
    // kKeyR.
    switch (XLookupKeysym(event, 0))
    {
    case XK_Escape:
        return kKeyEscape;
    case XK_space:
        return kKeySpace;
    case XK_Left:
        return kKeyLeft;
    case XK_Right:
        return kKeyRight;
    case XK_F1:
        return kKeyF1;
    case XK_r:
        return kKeyR;
    case XK_t:
        return kKeyT;
    case XK_w:
        return kKeyW;
    default:
        return 0;
    }
}

// A pointer grab while a button is held, as a Win32 window captures the mouse.
void ApplyCapture(CaptureChange change, Time time)
{
    // With owner_events False, the grabbed pointer's events all go to gWindow. Passing the event's
    // own time orders the grab and ungrab against the button events that caused them.
    if (change == CaptureChange::Take)
        XGrabPointer(gDisplay, gWindow, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, time);
    else if (change == CaptureChange::Release)
        XUngrabPointer(gDisplay, time);
}

void HandleEvent(XEvent& event)
{
    switch (event.type)
    {
    case KeyPress:
        if (uint32_t key = VirtualKey(&event.xkey))
            HandleKeyDown(key);
        break;
    case ButtonPress:
        // Buttons 4 and 5 are the wheel's notches away from and towards the user.
        if (event.xbutton.button == Button4 || event.xbutton.button == Button5)
            HandleMouseWheel(event.xbutton.button == Button4 ? kWheelNotch : -kWheelNotch);
        else if (event.xbutton.button == Button1)
            ApplyCapture(HandleButtonDown(MouseButton::Left), event.xbutton.time);
        else if (event.xbutton.button == Button3)
            ApplyCapture(HandleButtonDown(MouseButton::Right), event.xbutton.time);
        break;
    case ButtonRelease:
        // The wheel buttons send releases too. Only Button1 and Button3 end a drag; every other
        // release is ignored.
        if (event.xbutton.button == Button1)
            ApplyCapture(HandleButtonUp(MouseButton::Left), event.xbutton.time);
        else if (event.xbutton.button == Button3)
            ApplyCapture(HandleButtonUp(MouseButton::Right), event.xbutton.time);
        break;
    case MotionNotify:
        // The control state comes from the event's modifier mask, as it was when the motion
        // happened.
        HandleMouseMove(float(event.xmotion.x), float(event.xmotion.y), (event.xmotion.state & ControlMask) != 0);
        break;
    case ClientMessage:
        // A window manager's close arrives as a client message carrying the atom registered in
        // OpenWindow.
        if (Atom(event.xclient.data.l[0]) == gDeleteWindow)
            HandleCloseRequest();
        break;
    default:
        break;
    }
}

// Opens the window over the whole screen and waits until it is mapped. Without a window manager
// focus follows the pointer, so the window takes the keyboard focus itself.
bool OpenWindow(int32_t* width, int32_t* height)
{
    // A null name opens the display named by the DISPLAY environment variable.
    gDisplay = XOpenDisplay(nullptr);
    if (!gDisplay)
    {
        std::fprintf(stderr, "vorn-demo: cannot open the X display (is DISPLAY set?)\n");
        return false;
    }
    int screen = DefaultScreen(gDisplay);
    *width = DisplayWidth(gDisplay, screen);
    *height = DisplayHeight(gDisplay, screen);
    XSetWindowAttributes attributes = {};
    // With override_redirect the window manager neither moves, resizes nor decorates the window,
    // so it stays at 0, 0 with the screen's size.
    attributes.override_redirect = True;
    // With no background, the server does not clear the window before the renderer draws into it.
    attributes.background_pixmap = None;
    attributes.cursor = XCreateFontCursor(gDisplay, XC_left_ptr);
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | ExposureMask;
    gWindow = XCreateWindow(gDisplay, RootWindow(gDisplay, screen), 0, 0, unsigned(*width), unsigned(*height), 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixmap | CWCursor | CWEventMask, &attributes);
    // The window keeps using the cursor after this handle is freed.
    XFreeCursor(gDisplay, attributes.cursor);
    XStoreName(gDisplay, gWindow, "VornDemo");
    gDeleteWindow = XInternAtom(gDisplay, "WM_DELETE_WINDOW", False);
    // Registering the protocol makes a window manager send a ClientMessage on close instead of
    // ending the connection.
    XSetWMProtocols(gDisplay, gWindow, &gDeleteWindow, 1);
    XMapRaised(gDisplay, gWindow);
    XEvent event;
    // Blocks until MapNotify arrives, because input focus can only be set on a viewable window.
    do
        XWindowEvent(gDisplay, gWindow, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSetInputFocus(gDisplay, gWindow, RevertToParent, CurrentTime);
    return true;
}

// Each handle is released only when it is set, and both are cleared afterwards. This handles a
// window that failed to open, and a second call does nothing.
void CloseWindow()
{
    if (gWindow)
        XDestroyWindow(gDisplay, gWindow);
    if (gDisplay)
        XCloseDisplay(gDisplay);
    gWindow = 0;
    gDisplay = nullptr;
}

} // namespace
} // namespace Vorn

int main(int argc, char** argv)
{
    using namespace Vorn;
    const char* dataFolder = nullptr;
    if (!ReadShellOptions(argc, argv, &dataFolder))
        return 2;
    if (dataFolder && chdir(dataFolder) != 0)
    {
        std::fprintf(stderr, "vorn-demo: cannot enter the data folder %s\n", dataFolder);
        return 1;
    }
    int32_t width = 0;
    int32_t height = 0;
    // CloseWindow still runs on failure, to close a display that may have opened.
    if (!OpenWindow(&width, &height))
    {
        CloseWindow();
        return 1;
    }
    Renderer* renderer = new Renderer(width, height);
    gRenderer = renderer;
    int exitCode = 1;
    // The window ID is carried through the void* parameter as an integer.
    if (renderer->Init(gDisplay, reinterpret_cast<void*>(uintptr_t(gWindow))))
    {
        DemoScene* scene = nullptr;
        if (StartViewerScene(scene, kProjectionNearTerm))
        {
            LoopStep step = LoopStep::FrameDrawn;
            while (step != LoopStep::Quit && step != LoopStep::Failed)
            {
                // XPending returns the number of queued events without blocking. The loop drains
                // them, then draws one frame.
                while (XPending(gDisplay))
                {
                    XEvent event;
                    XNextEvent(gDisplay, &event);
                    HandleEvent(event);
                }
                step = RunMainLoopStep(scene);
            }
            exitCode = step == LoopStep::Quit ? 0 : 1;
        }
        // Runs whether or not the scene started. It deletes the scene first and then calls the
        // renderer's Shutdown.
        EndViewerScene(scene);
    }
    delete renderer;
    gRenderer = nullptr;
    // The window and display close only after the renderer is deleted, since it was initialised on
    // them.
    CloseWindow();
    return exitCode;
}
