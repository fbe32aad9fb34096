/*
 * Turns key, button, wheel and motion input into changes of the shared program state. These are
 * either requests that the main loop consumes between frames, or camera values changed through the
 * orbit-camera functions. The button handlers set gLeftDragging and gRightDragging, which decide
 * what each later mouse move does. gLastMouseX and gLastMouseY keep the previous cursor position,
 * from which each move's delta is taken.
 */
#include "demo/viewer/InputEvents.h"

#include "demo/viewer/OrbitCamera.h"
#include "demo/viewer/ProgramState.h"

#include <cmath>

namespace Vorn
{
namespace
{

constexpr float kWheelZoomPerUnit = -0.001f;    // a notch of 120 zooms by 2^-0.12
constexpr float kDragZoomPerPixel = 0.005f;     // control-drag downwards zooms out
constexpr float kTurnsPerPixel = 0.001f;        // right drag

} // namespace

void HandleCloseRequest()
{
    gQuitRequested = true;
}

void HandleKeyDown(uint32_t virtualKey)
{
    switch (virtualKey)
    {
    case kKeyEscape:
        gQuitRequested = true;
        break;
    case kKeyW:
        gRebuildRequested = true;
        break;
    case kKeyT:
        gOverlayToggleRequested = true;
        break;
    case kKeySpace:
    case kKeyRight:
        // Wraps forward: page 17 goes to 0.
        gCurrentPage = (gCurrentPage + 1) % kPageCount;
        break;
    case kKeyLeft:
        // Adding kPageCount keeps the operand non-negative: page 0 goes to (0 + 18 - 1) % 18 = 17.
        gCurrentPage = (gCurrentPage + kPageCount - 1) % kPageCount;
        break;
    case kKeyR:
    case kKeyF1:
        ResetCamera();
        break;
    default:
        break;
    }
}

CaptureChange HandleButtonDown(MouseButton button)
{
    (button == MouseButton::Left ? gLeftDragging : gRightDragging) = true;
    return CaptureChange::Take;
}

CaptureChange HandleButtonUp(MouseButton button)
{
    const bool left = button == MouseButton::Left;
    (left ? gLeftDragging : gRightDragging) = false;
    const bool otherHeld = left ? gRightDragging : gLeftDragging;
    return otherHeld ? CaptureChange::Keep : CaptureChange::Release;
}

void HandleMouseWheel(int32_t delta)
{
    ZoomCamera(float(delta) * kWheelZoomPerUnit);
}

void HandleMouseMove(float x, float y, bool controlDown)
{
    const float dx = x - gLastMouseX;
    const float dy = y - gLastMouseY;
    if (gLeftDragging)
    {
        if (controlDown)
        {
            // A control drag 100 pixels down gives exponent 0.5, multiplying the distance by about
            // 1.41.
            ZoomCamera(dy * kDragZoomPerPixel);
        }
        else
        {
            // gPanScale is 1 / width, so a drag across the whole width pans by the camera
            // distance. At width 1920 and distance 600, 10 pixels pan 3.125 units.
            const float s = gPanScale * gCamera.distance;
            gCamera.panX -= s * dx;
            gCamera.panY -= s * dy;
            UpdateCameraTransform();
        }
    }
    else if (gRightDragging)
    {
        // fmod keeps the sign of its first operand, so the azimuth stays within (-1, 1) turns
        // rather than [0, 1).
        gCamera.azimuth = std::fmod(dx * kTurnsPerPixel + gCamera.azimuth, 1.0f);
        const float tilt = dy * kTurnsPerPixel + gCamera.tilt;
        gCamera.tilt = std::fmax(std::fmin(tilt, kMaxCameraTilt), -kMaxCameraTilt);
        UpdateCameraTransform();
    }
    // Stored on every move, dragging or not, so a drag's first delta starts from the last position
    // seen.
    gLastMouseX = x;
    gLastMouseY = y;
}

} // namespace Vorn
