#pragma once
// The viewer's life after a successful Renderer::Init, free of any window system: the shell
// makes the window and the Renderer, then calls StartViewerScene, RunMainLoopStep once per
// iteration after dispatching its pending messages until it says to stop, and EndViewerScene.
//
// The steps are templates on the scene type so that they can run with a stand-in scene; the
// programs use DemoScene, which offers what Scene must: Scene(uint32_t renderFlags),
// DrawPage(int32_t page, const Matrix4& matrix, bool overlay) and
// DrawOverlay(const char* gpuTimeText, const Matrix4& screenMatrix). A scene whose font or album
// files could not be loaded has reported them (ReportLoadFailure); the viewer then stops and
// ends with a non-zero exit code.
#include "demo/BackendInterface.h"
#include "demo/resources/FileBuffer.h"
#include "demo/viewer/OrbitCamera.h"
#include "demo/viewer/ProgramState.h"
#include "demo/viewer/StatusTexts.h"
#include "renderer/shader/RenderFlags.h"

#include <cstdint>

namespace Vorn
{

enum class LoopStep : uint8_t
{
    FrameDrawn,   // a frame was drawn
    FrameSkipped, // Renderer::BeginFrame failed: nothing drawn
    Quit,         // gQuitRequested: leave the loop
    Failed,       // a rebuilt scene could not load its files: leave the loop, exit non-zero
};

// A new scene with gSceneRenderFlags; null (after deleting it) when a file failed to load.
template <typename Scene>
Scene* MakeViewerScene()
{
    ClearLoadFailure();
    Scene* scene = new Scene(gSceneRenderFlags);
    if (GetLastLoadFailure()[0] != '\0')
    {
        delete scene;
        return nullptr;
    }
    return scene;
}

// The matrices from gRenderer's size, the scene and the reset camera. False when the scene
// could not load its files (reported; scene is null).
template <typename Scene>
[[nodiscard]] bool StartViewerScene(Scene*& scene, float projectionNearTerm)
{
    BuildViewerMatrices(gRenderer->width, gRenderer->height, projectionNearTerm);
    scene = MakeViewerScene<Scene>();
    if (scene == nullptr)
        return false;
    ResetCamera();
    return true;
}

// One iteration of the main loop after the shell has dispatched every pending message: the
// quit, rebuild and overlay requests, then one frame (the page with projection x inverse camera,
// the screen-space page with the screen matrix, then the GPU-time text and the overlay).
template <typename Scene>
LoopStep RunMainLoopStep(Scene*& scene)
{
    if (gQuitRequested)
        return LoopStep::Quit;
    if (gRebuildRequested)
    {
        gSceneRenderFlags ^= kRenderWeight;
        gRebuildRequested = false;
        delete scene;
        scene = MakeViewerScene<Scene>();
        if (scene == nullptr)
            return LoopStep::Failed;
    }
    if (gOverlayToggleRequested)
    {
        gOverlayToggleRequested = false;
        gOverlayEnabled = !gOverlayEnabled;
    }
    if (!gRenderer->BeginFrame())
        return LoopStep::FrameSkipped;
    gRenderer->BeginGpuTimer();
    const Matrix4 pageMatrix = MultiplyMatrix4(gProjection, InvertAffine3(gCamera.transform));
    scene->DrawPage(gCurrentPage, gCurrentPage == kScreenSpacePage ? gScreenMatrix : pageMatrix, gOverlayEnabled);
    FormatGpuTimeText(gRenderer->EndGpuTimer(), gGpuTimeText);
    scene->DrawOverlay(gGpuTimeText, gScreenMatrix);
    gRenderer->EndFrame();
    return LoopStep::FrameDrawn;
}

// Destroys the scene (it waits for the GPU first) and shuts the Renderer down.
template <typename Scene>
void EndViewerScene(Scene*& scene)
{
    delete scene;
    scene = nullptr;
    gRenderer->Shutdown();
}

} // namespace Vorn
