// The viewer's shell on Windows: WinMain, the "VornDemo" popup window whose client area covers
// the screen, its window procedure and the message pump, around the portable main loop.
#include <windows.h>

#include "demo/BackendInterface.h"
#include "demo/scene/DemoScene.h"
#include "demo/shell/ShellOptions.h"
#include "demo/viewer/InputEvents.h"
#include "demo/viewer/MainLoop.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Vorn
{
namespace
{

const wchar_t kWindowClass[] = L"VornDemo";
// A popup with a thin border and no caption. WinMain grows the window rectangle by this style's
// frame, so the client area alone covers the screen.
const DWORD kWindowStyle = WS_POPUPWINDOW | WS_VISIBLE;

// Applies the capture change the viewer returned for a button event. Keep calls nothing, so the
// capture stays as it was.
void ApplyCapture(HWND window, CaptureChange change)
{
    if (change == CaptureChange::Take)
        SetCapture(window);
    else if (change == CaptureChange::Release)
        ReleaseCapture();
}

LRESULT CALLBACK DemoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // BeginPaint and EndPaint validate the update region; without them Windows keeps sending
    // WM_PAINT. The frame itself is drawn by the main loop, not here.
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint))
            EndPaint(window, &paint);
        return 0;
    }
    // Returning without DefWindowProcW keeps the window alive: the close only sets the quit
    // request. The main loop leaves on its next step, and WinMain then destroys the window.
    case WM_CLOSE:
        HandleCloseRequest();
        return 0;
    case WM_KEYDOWN:
        HandleKeyDown(uint32_t(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        ApplyCapture(window, HandleButtonDown(MouseButton::Left));
        return 0;
    case WM_RBUTTONDOWN:
        ApplyCapture(window, HandleButtonDown(MouseButton::Right));
        return 0;
    case WM_LBUTTONUP:
    // A release over the non-client area also ends the drag, so the button's drag flag is cleared
    // wherever the button goes up.
    case WM_NCLBUTTONUP:
        ApplyCapture(window, HandleButtonUp(MouseButton::Left));
        return 0;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        ApplyCapture(window, HandleButtonUp(MouseButton::Right));
        return 0;
    case WM_MOUSEWHEEL:
        // The high word of wParam is the signed wheel distance, 120 a notch. The int16_t cast
        // keeps distances towards the user negative, e.g. 0xFF88 gives -120.
        HandleMouseWheel(int32_t(int16_t(HIWORD(wParam))));
        return 0;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // The coordinates are signed 16-bit values. The casts keep positions left of or above the
        // origin negative while the mouse is captured.
        HandleMouseMove(float(int16_t(LOWORD(lParam))), float(int16_t(HIWORD(lParam))),
                        (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Every pending message of the thread, so that thread messages (WM_QUIT among them) are taken
// off the queue too.
void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        // WM_QUIT goes to no window procedure, so it becomes the viewer's close request here.
        if (message.message == WM_QUIT)
            HandleCloseRequest();
        DispatchMessageW(&message);
    }
}

} // namespace
} // namespace Vorn

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    using namespace Vorn;
    const char* dataFolder = nullptr;
    // Bad options end with exit code 2 before any window exists.
    if (!ReadShellOptions(__argc, __argv, &dataFolder))
        return 2;
    // Entering the data folder lets the scene open its files by relative paths.
    if (dataFolder && !SetCurrentDirectoryA(dataFolder))
    {
        std::fprintf(stderr, "vorn-demo: cannot enter the data folder %s\n", dataFolder);
        return 1;
    }
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.lpfnWndProc = DemoWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    // The window's rectangle whose client area is exactly the screen.
    const int32_t width = GetSystemMetrics(SM_CXSCREEN);
    const int32_t height = GetSystemMetrics(SM_CYSCREEN);
    RECT rect = {0, 0, width, height};
    // The rectangle grows by the frame, so left and top turn negative and the border lies just off
    // the screen.
    AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, kWindowClass, L"VornDemo", kWindowStyle, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    SetFocus(window);
    SetCursor(windowClass.hCursor);

    // The renderer gets the screen size, which is the client area's size. StartViewerScene and
    // RunMainLoopStep draw through the global gRenderer.
    Renderer* renderer = new Renderer(width, height);
    gRenderer = renderer;
    // Stays 1 unless the loop ends with Quit.
    int exitCode = 1;
    if (renderer->Init(instance, window))
    {
        DemoScene* scene = nullptr;
        if (StartViewerScene(scene, kProjectionNearTerm))
        {
            LoopStep step = LoopStep::FrameDrawn;
            while (step != LoopStep::Quit && step != LoopStep::Failed)
            {
                // Messages are dispatched before each step, so the requests they set are acted on
                // in the same iteration. FrameSkipped simply loops again.
                PumpMessages();
                step = RunMainLoopStep(scene);
            }
            exitCode = step == LoopStep::Quit ? 0 : 1;
        }
        // Runs whether or not the scene started. It deletes the scene first and then calls the
        // renderer's Shutdown.
        EndViewerScene(scene);
    }
    // Teardown runs in reverse order of creation: scene, renderer shutdown and delete, then window
    // and class.
    delete renderer;
    gRenderer = nullptr;
    DestroyWindow(window);
    UnregisterClassW(kWindowClass, instance);
    return exitCode;
}
