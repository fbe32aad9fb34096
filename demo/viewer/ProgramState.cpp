/*
 * Defines the viewer's globals with their start values. ResetProgramState restores exactly these
 * values, so the two lists have to change together.
 */
#include "demo/viewer/ProgramState.h"

#include "demo/viewer/StatusTexts.h"
#include "renderer/shader/RenderFlags.h"

#include <cstring>

namespace Vorn
{

DemoScene* gScene = nullptr;
OrbitCamera gCamera;
Matrix4 gProjection;
Matrix4 gScreenMatrix;
float gPanScale = 1.0f;
uint32_t gSceneRenderFlags = kRenderWeight;
int32_t gCurrentPage = 0;
bool gQuitRequested = false;
bool gRebuildRequested = false;
bool gOverlayToggleRequested = false;
bool gOverlayEnabled = false;
bool gLeftDragging = false;
bool gRightDragging = false;
float gLastMouseX = 0.0f;
float gLastMouseY = 0.0f;
char gGpuTimeText[32] = "GPU Time: ";

void ResetProgramState()
{
    gScene = nullptr;
    // This zeroes the camera's numbers rather than applying ResetCamera. StartViewerScene resets
    // the camera before any frame is drawn.
    gCamera = OrbitCamera{};
    gProjection.SetIdentity();
    gScreenMatrix.SetIdentity();
    gPanScale = 1.0f;
    gSceneRenderFlags = kRenderWeight;
    gCurrentPage = 0;
    gQuitRequested = false;
    gRebuildRequested = false;
    gOverlayToggleRequested = false;
    gOverlayEnabled = false;
    gLeftDragging = false;
    gRightDragging = false;
    gLastMouseX = 0.0f;
    gLastMouseY = 0.0f;
    // Clearing the whole buffer first leaves a NUL right after the 10-byte label.
    std::memset(gGpuTimeText, 0, sizeof gGpuTimeText);
    std::memcpy(gGpuTimeText, "GPU Time: ", kGpuTimeLabelLength);
}

} // namespace Vorn
