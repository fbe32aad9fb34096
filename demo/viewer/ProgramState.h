#pragma once
// The viewer's program-wide state: plain globals touched by the one thread. The shell's input
// handlers set requests and camera values; the main loop consumes the requests between frames.
// (The window handle is the shell's own, in the platform's type.)
#include "base/math/Matrix4.h"
#include "demo/viewer/OrbitCamera.h"

#include <cstdint>

namespace Vorn
{

class DemoScene;

constexpr int32_t kPageCount = 18;
// The page drawn in screen space with gScreenMatrix instead of the camera.
constexpr int32_t kScreenSpacePage = 17;

extern DemoScene* gScene;           // the current scene
extern OrbitCamera gCamera;
extern Matrix4 gProjection;         // 3D projection (BuildViewerMatrices)
extern Matrix4 gScreenMatrix;       // pixels (y down) to clip space
extern float gPanScale;             // pan distance per pixel per unit of camera distance: 1 / width
extern uint32_t gSceneRenderFlags;  // render flags the scene is built with; kRenderWeight at start
extern int32_t gCurrentPage;        // 0 to 17
extern bool gQuitRequested;
extern bool gRebuildRequested;
extern bool gOverlayToggleRequested;
extern bool gOverlayEnabled;        // the wireframe pass over the page
extern bool gLeftDragging;
extern bool gRightDragging;
extern float gLastMouseX;           // cursor position of the previous mouse move
extern float gLastMouseY;
extern char gGpuTimeText[32];       // "GPU Time: " and the time of the frame three frames back

// Puts every global above back to its initial value (gScene only forgotten, not deleted).
void ResetProgramState();

} // namespace Vorn
