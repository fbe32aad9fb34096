#pragma once
// What the viewer does with keys and the mouse, free of any window system: the shells (Win32,
// X11) translate their messages into these calls and apply the capture changes they return.
#include <cstdint>

namespace Vorn
{

// Keys the viewer acts on, as the Windows virtual-key codes; other shells translate to them.
constexpr uint32_t kKeyEscape = 0x1B;
constexpr uint32_t kKeySpace = 0x20;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyF1 = 0x70;
constexpr uint32_t kKeyR = 'R';
constexpr uint32_t kKeyT = 'T';
constexpr uint32_t kKeyW = 'W';

// Wheel distance of one notch.
constexpr int32_t kWheelNotch = 120;

enum class MouseButton : uint8_t
{
    Left,
    Right,
};

// What the shell does with the mouse capture after a button event.
enum class CaptureChange : uint8_t
{
    Keep,    // nothing
    Take,    // capture the mouse for the window (SetCapture, a pointer grab)
    Release, // release it (ReleaseCapture, ungrab)
};

// The window's close request: quit.
void HandleCloseRequest();
// ESC quits, W rebuilds the scene with the weight flipped, T toggles the wireframe pass, SPACE
// and RIGHT go to the next page and LEFT to the previous one (wrapping), R and F1 reset the
// camera; any other key does nothing.
void HandleKeyDown(uint32_t virtualKey);
// A button starts its drag and takes the capture.
CaptureChange HandleButtonDown(MouseButton button);
// A button ends its drag; the capture is released only when the other button is not held.
CaptureChange HandleButtonUp(MouseButton button);
// delta in wheel units (kWheelNotch a notch, positive away from the user): zooms by
// 2^(-0.001 delta).
void HandleMouseWheel(int32_t delta);
// The cursor at (x, y) pixels. A left drag pans (zooms with the control key down), a right drag
// turns the azimuth and tilt; the left button wins when both are held.
void HandleMouseMove(float x, float y, bool controlDown);

} // namespace Vorn
