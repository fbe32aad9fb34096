#pragma once
// The input scripts that drive the viewer in checks: one step a line (see ViewerShots.cpp).
#include "demo/viewer/InputEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

struct ScriptStep
{
    enum Kind
    {
        Key,
        Drag,
        Wheel,
        Shot,
    };
    Kind kind = Key;
    uint32_t key = 0;                      // Key: the viewer's virtual-key code
    MouseButton button = MouseButton::Left; // Drag
    bool control = false;                   // Drag: the control key held while the pointer moves
    int32_t points[4] = {0, 0, 0, 0};      // Drag: x0, y0, x1, y1
    int32_t wheel = 0;                     // Wheel: kWheelNotch away from the user, minus towards
    std::string name;                      // Shot
};

// Reads the script; false with the line that is wrong in error. Empty lines and lines starting
// with # are passed over.
[[nodiscard]] bool ReadViewerScript(const char* path, std::vector<ScriptStep>* steps, std::string* error);

} // namespace Vorn
