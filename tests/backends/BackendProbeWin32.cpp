// A Windows program that runs one Direct3D back end through the calling order the demo uses,
// without the demo's data: Init, a scene construction that is rebuilt before its first frame,
// texture sets and drawables, a text-like drawable rebuilt every frame, the GPU timer, the
// wireframe overlay, WaitIdle and Shutdown. Compiled once per back end (VORN_BACKEND_HEADER).
//
// Exit codes: 0 after the frames ran; 1 when Renderer::Init failed (it says why); 3 when a
// promise of the interface was broken (it says which).
#include <windows.h>

#include VORN_BACKEND_HEADER
#include "renderer/shader/RenderFlags.h"
#include "tests/backends/ProbeWindowWin32.h"

#include <cstdio>
#include <cstring>

namespace
{

using namespace Vorn;

constexpr int kDrawables = 4;
constexpr uint64_t kFrames = 120;
const uint32_t kFlagSets[kDrawables] = {0, kRenderWeight | kRenderSuper, kRenderMulticolor, 0};

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Textures of one texel row each: the drawables read zeros and draw nothing visible, which is
// enough for the back end's own work.
void MakeTextures(TextureSet* textures, uint32_t curveFormat)
{
    static const uint8_t curveTexels[2 * 16] = {};
    static const uint8_t bandTexels[2 * 4] = {};
    textures->Create(curveFormat, 2, 1, curveTexels, 2, 1, bandTexels);
}

// One quad of zeroed vertices; false when the back end gave no memory.
bool FillQuad(DrawState* drawState)
{
    GeometryBuffer geometry;
    if (!drawState->AllocateBuffers(4, 2, &geometry))
        return false;
    std::memset(geometry.vertexData, 0, 4 * 68);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(geometry.indexData, indices, sizeof(indices));
    drawState->FinishBuffers();
    drawState->vertexCount[0] = 4;
    drawState->indexCount[0] = 6;
    drawState->firstIndex[0] = 0;
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int32_t width = 0;
    int32_t height = 0;
    HWND window = Test::OpenProbeWindow(instance, L"VornBackendProbe", ProbeWindowProc, &width, &height);

    Renderer* renderer = new Renderer(width, height);
    gRenderer = renderer;
    if (!renderer->Init(instance, window))
    {
        std::printf("probe: Renderer::Init failed\n");
        delete renderer;
        gRenderer = nullptr;
        DestroyWindow(window);
        UnregisterClassW(L"VornBackendProbe", instance);
        return 1;
    }
    std::printf("probe: device \"%s\"\n", renderer->deviceName);
    bool kept = true;

    // A construction whose copies never reach a frame: rebuilt at once, as the W key may do.
    renderer->BeginResourceUploads();
    TextureSet* textures = new TextureSet;
    MakeTextures(textures, 'HLF4');
    renderer->WaitIdle();
    delete textures;

    renderer->BeginResourceUploads();
    TextureSet* textureSets[2] = {new TextureSet, new TextureSet};
    MakeTextures(textureSets[0], 'HLF4');
    MakeTextures(textureSets[1], 'FLT4');
    DrawState* drawStates = new DrawState[kDrawables];
    for (int i = 0; i < kDrawables; ++i)
    {
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(kFlagSets[i], &vertexIndex, &pixelIndex);
        drawStates[i].BuildPipeline(kGeometryQuad, uint32_t(vertexIndex), uint32_t(pixelIndex), kFlagSets[i]);
        // The last one stays without geometry, as an empty text block does.
        if (i + 1 < kDrawables && !FillQuad(&drawStates[i]))
        {
            std::printf("probe: no memory for four vertices\n");
            kept = false;
        }
    }

    Matrix4 identity;
    identity.SetIdentity();
    int negative = 0;
    for (uint64_t frame = 0; frame < kFrames; ++frame)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (!renderer->BeginFrame())
            continue;
        renderer->BeginGpuTimer();
        for (int i = 0; i < kDrawables; ++i)
        {
            drawStates[i].BindPipeline(identity);
            textureSets[i & 1]->Bind();
            drawStates[i].Draw(0, kGeometryQuad, false);
            drawStates[i].BindOverlayPipeline(identity);
            drawStates[i].Draw(0, kGeometryQuad, true);
        }
        const int32_t time = renderer->EndGpuTimer();
        if (renderer->frameCounter < 3 && time != 0)
        {
            std::printf("probe: frame %llu timed %d before any measurement was due\n",
                        static_cast<unsigned long long>(renderer->frameCounter), int(time));
            kept = false;
        }
        negative += time < 0;
        // The GPU-time text: new geometry every frame while earlier frames may still draw the old.
        if (!FillQuad(&drawStates[0]))
        {
            std::printf("probe: no memory for the per-frame geometry in frame %llu\n",
                        static_cast<unsigned long long>(frame));
            kept = false;
        }
        drawStates[0].BindPipeline(identity);
        textureSets[0]->Bind();
        drawStates[0].Draw(0, kGeometryQuad, false);
        renderer->EndFrame();
    }
    if (renderer->frameCounter != kFrames)
    {
        std::printf("probe: %llu frames ended of %llu\n", static_cast<unsigned long long>(renderer->frameCounter),
                    static_cast<unsigned long long>(kFrames));
        kept = false;
    }
    if (negative * 2 > int(kFrames))
    {
        std::printf("probe: the GPU timer gave no time in %d frames\n", negative);
        kept = false;
    }

    renderer->WaitIdle();
    delete[] drawStates;
    delete textureSets[0];
    delete textureSets[1];
    renderer->Shutdown();
    delete renderer;
    gRenderer = nullptr;
    DestroyWindow(window);
    UnregisterClassW(L"VornBackendProbe", instance);
    std::printf("probe: %s\n", kept ? "every promise kept" : "a promise broken");
    return kept ? 0 : 3;
}
