// A Windows test program that runs the Direct3D 12 back end's whole frame path under wine, with
// the flat substitute shaders that wine's HLSL compiler takes in place of the scene's:
//
//   vorn-d3d12-verify.exe init                 Init, a few frames of three quads, Shutdown
//   vorn-d3d12-verify.exe textures DATA_DIR    texture uploads read back from the GPU
//   vorn-d3d12-verify.exe pacing DATA_DIR      300 frames through every page, rebuilds between
//   vorn-d3d12-verify.exe exhaust              quads in an upload buffer too small for them all
//   vorn-d3d12-verify.exe pages DATA_DIR SIZE  a scene whose build runs an upload buffer of SIZE
//                                              bytes out, then a frame of every page
//
// VORN_FAILING_INIT_STEP=k makes step k of Renderer::Init fail. Exit codes: 0 after the checks
// passed; 1 when Renderer::Init failed (it says why); 3 when a check failed (it says which).
#include <windows.h>

#include <d3d12.h>

#include "backends/d3d12/BackendClasses.h"
#include "backends/d3d12/D3d12Resources.h"
#include "demo/scene/DemoScene.h"
#include "demo/viewer/MainLoop.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/shader/RenderFlags.h"
#include "tests/backends/ProbeWindowWin32.h"
#include "tests/support/FlatShaders.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

using namespace Vorn;

const SubstituteShaders kFlatShaders = {Test::kFlatVertexHlsl, Test::kFlatPixelHlsl, Test::kFlatOverlayHlsl};

int gFailures = 0;

void Fail(const char* format, ...)
{
    std::printf("verify: FAILED: ");
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::printf("\n");
    ++gFailures;
}

LRESULT CALLBACK VerifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

// ---- texture uploads read back

// One texture to compare: the GPU texture and the texels it must hold, rows packed.
struct TextureCheck
{
    const char* what;
    ID3D12Resource* texture;
    DXGI_FORMAT format;
    uint32_t width;
    uint32_t height;
    uint32_t texelSize;
    std::vector<uint8_t> expected;
    ID3D12Resource* readback = nullptr;
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint = {};
};

// Records on the current command list (the open upload list, after the texture copies) a copy
// of the texture into a new read-back buffer laid out as the device says.
bool RecordReadback(TextureCheck* check)
{
    ID3D12Device* device = gRenderer->device;
    D3D12_RESOURCE_DESC description = {};
    description.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    description.Width = check->width;
    description.Height = check->height;
    description.DepthOrArraySize = 1;
    description.MipLevels = 1;
    description.Format = check->format;
    description.SampleDesc.Count = 1;
    UINT64 total = 0;
    device->GetCopyableFootprints(&description, 0, 1, 0, &check->footprint, nullptr, nullptr, &total);
    if (check->texture == nullptr ||
        FAILED(CreateBuffer(device, D3D12_HEAP_TYPE_READBACK, total, D3D12_RESOURCE_STATE_COPY_DEST, &check->readback)))
    {
        Fail("%s: no texture or no read-back buffer", check->what);
        return false;
    }
    ID3D12GraphicsCommandList* list = gRenderer->currentCommandList;
    D3D12_RESOURCE_BARRIER barrier = Transition(check->texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE,
                                                D3D12_RESOURCE_STATE_COPY_SOURCE);
    list->ResourceBarrier(1, &barrier);
    D3D12_TEXTURE_COPY_LOCATION destination = {};
    destination.pResource = check->readback;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    destination.PlacedFootprint = check->footprint;
    D3D12_TEXTURE_COPY_LOCATION source = {};
    source.pResource = check->texture;
    source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    source.SubresourceIndex = 0;
    list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
    barrier = Transition(check->texture, D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    list->ResourceBarrier(1, &barrier);
    return true;
}

// After the GPU ran the copies: every row of the read-back equals the expected texels.
void CompareReadback(TextureCheck* check)
{
    uint8_t* data = nullptr;
    if (FAILED(check->readback->Map(0, nullptr, reinterpret_cast<void**>(&data))))
    {
        Fail("%s: the read-back buffer cannot be mapped", check->what);
        return;
    }
    const size_t rowBytes = size_t(check->width) * check->texelSize;
    uint32_t badRows = 0;
    for (uint32_t y = 0; y < check->height; ++y)
    {
        const uint8_t* row = data + check->footprint.Offset + size_t(y) * check->footprint.Footprint.RowPitch;
        if (std::memcmp(row, check->expected.data() + y * rowBytes, rowBytes) != 0 && badRows++ == 0)
            Fail("%s: row %u of %u differs from the texels", check->what, unsigned(y), unsigned(check->height));
    }
    const D3D12_RANGE nothingWritten = {0, 0};
    check->readback->Unmap(0, &nothingWritten);
    std::printf("verify: %s: %ux%u texels of %u bytes (row %u bytes, pitch %u): %s\n", check->what,
                unsigned(check->width), unsigned(check->height), unsigned(check->texelSize), unsigned(rowBytes),
                unsigned(check->footprint.Footprint.RowPitch), badRows ? "differs" : "equal");
    check->readback->Release();
    check->readback = nullptr;
}

// The two checks of a loaded font or album file: its expanded texels against its textures. The
// texels are read again from the whole file at path, as a resource keeps only its records.
void AddFileChecks(const char* what, const char* curveWhat, const char* bandWhat, const char* path,
                   const TextureSet& textures, std::vector<TextureCheck>* checks)
{
    FileBuffer file;
    if (!ReadWholeFile(file, path) || ValidateDataFileHeader(file.data, uint64_t(file.size)) != kResultOkay)
    {
        Fail("%s: %s does not read again", what, path);
        return;
    }
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data);
    const bool isFloat = header->curveDescriptor.format == kTexelFormatFloat;
    TextureCheck curve = {curveWhat, textures.curveTexture,
                          isFloat ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_R16G16B16A16_FLOAT,
                          header->curveDescriptor.width, header->curveDescriptor.height, isFloat ? 16u : 8u, {}};
    curve.expected.resize(GetCurveTextureByteSize(header) + 1);
    TextureCheck band = {bandWhat, textures.bandTexture, DXGI_FORMAT_R16G16_UINT, header->bandDescriptor.width,
                         header->bandDescriptor.height, 4, {}};
    band.expected.resize(GetBandTextureByteSize(header) + 1);
    if (ReadCurveTexels(header, curve.expected.data()) != kResultOkay ||
        ReadBandTexels(header, band.expected.data()) != kResultOkay)
    {
        Fail("%s: the file's texels do not expand", what);
        return;
    }
    std::printf("verify: %s: curve texels %s\n", what, isFloat ? "float" : "half float");
    checks->push_back(std::move(curve));
    checks->push_back(std::move(band));
}

int RunTextures(const char* fontName, const char* albumName)
{
    gRenderer->BeginResourceUploads();
    FontResource* font = new FontResource(fontName);
    AlbumResource* album = new AlbumResource(albumName);
    // Rows that are no multiple of 256 bytes: 7 half-float texels (56 bytes), 5 band texels.
    std::vector<uint8_t> oddCurve(7 * 3 * 8);
    std::vector<uint8_t> oddBand(5 * 2 * 4);
    for (size_t i = 0; i < oddCurve.size(); ++i)
        oddCurve[i] = uint8_t(i * 7 + 1) & 0x3F; // finite half floats whatever the pairing
    for (size_t i = 0; i < oddBand.size(); ++i)
        oddBand[i] = uint8_t(i * 13 + 5);
    TextureSet odd;
    odd.Create(kTexelFormatHalf, 7, 3, oddCurve.data(), 5, 2, oddBand.data());

    std::vector<TextureCheck> checks;
    if (!font->loaded || !album->loaded)
        Fail("the font %s or the album %s did not load", fontName, albumName);
    else
    {
        AddFileChecks("font", "font curve texture", "font band texture", font->path, font->textureSet, &checks);
        AddFileChecks("album", "album curve texture", "album band texture", album->path, album->textureSet,
                      &checks);
    }
    checks.push_back({"odd-width curve texture", odd.curveTexture, DXGI_FORMAT_R16G16B16A16_FLOAT, 7, 3, 8, oddCurve});
    checks.push_back({"odd-width band texture", odd.bandTexture, DXGI_FORMAT_R16G16_UINT, 5, 2, 4, oddBand});
    for (TextureCheck& check : checks)
        RecordReadback(&check);
    // Submits the upload list (texture copies, then the read-backs) and waits for it.
    gRenderer->WaitIdle();
    for (TextureCheck& check : checks)
        if (check.readback)
            CompareReadback(&check);
    font->Release();
    album->Release();
    return 0;
}

// ---- frame pacing through the scene

// Steps the real main loop through every page for 300 frames, with a rebuild before the first
// frame and every 50 frames. Checks the GPU-time text of every frame; the back end's verbose log
// gives the fence value at each allocator reset, which the script checks.
int RunPages(int frames, int framesPerPage, int rebuildEvery)
{
    DemoScene* scene = nullptr;
    if (!StartViewerScene(scene, kProjectionNearTerm))
    {
        Fail("the scene did not load");
        EndViewerScene(scene);
        return 3;
    }
    gRebuildRequested = true; // before the first frame: the upload list is still open
    int drawn = 0;
    for (int i = 0; i < frames; ++i)
    {
        PumpMessages();
        gCurrentPage = (i / framesPerPage) % kScenePageCount;
        if (rebuildEvery > 0 && i > 0 && i % rebuildEvery == 0)
            gRebuildRequested = true;
        const uint64_t frame = gRenderer->frameCounter;
        const LoopStep step = RunMainLoopStep(scene);
        if (step != LoopStep::FrameDrawn)
        {
            Fail("frame %d was not drawn (step %d)", i, int(step));
            if (step == LoopStep::Failed)
                break;
            continue;
        }
        ++drawn;
        const char* time = gGpuTimeText + kGpuTimeLabelLength;
        const bool number = time[0] >= '0' && time[0] <= '9' && std::strstr(time, " ms") != nullptr;
        if (!number || (frame < 3 && std::strcmp(time, "0.000 ms") != 0))
            Fail("frame %llu: GPU-time text \"%s\"", static_cast<unsigned long long>(frame), gGpuTimeText);
    }
    std::printf("verify: %d frames drawn, last GPU-time text \"%s\"\n", drawn, gGpuTimeText);
    EndViewerScene(scene);
    return 0;
}

// ---- upload exhaustion with quads

constexpr uint32_t kVertexStride = 68;
// A drawable's request: 240 vertices (16320 bytes, a 16384-byte block) and two triangles (a
// 256-byte block); three fit in 65536 bytes, the fourth does not.
constexpr uint32_t kQuadVertexRoom = 240;
constexpr uint32_t kExhaustBufferSize = 65536;
constexpr int kQuads = 6;
const uint8_t kQuadColors[kQuads][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {0, 0, 0}};

// A quad in clip space over the column of the screen's sixth number index, in its colour.
bool FillQuad(DrawState* drawState, int index)
{
    GeometryBuffer geometry;
    if (!drawState->AllocateBuffers(kQuadVertexRoom, 2, &geometry))
        return false;
    const float left = -1.0f + float(index) / 3.0f + 0.05f;
    const float right = left + 1.0f / 3.0f - 0.1f;
    const float corners[4][2] = {{left, -0.5f}, {right, -0.5f}, {right, 0.5f}, {left, 0.5f}};
    uint8_t* vertices = static_cast<uint8_t*>(geometry.vertexData);
    std::memset(vertices, 0, 4 * kVertexStride);
    for (int v = 0; v < 4; ++v)
    {
        std::memcpy(vertices + v * kVertexStride, corners[v], 8);
        const uint8_t color[4] = {kQuadColors[index][0], kQuadColors[index][1], kQuadColors[index][2], 255};
        std::memcpy(vertices + v * kVertexStride + 64, color, 4);
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(geometry.indexData, indices, sizeof(indices));
    drawState->FinishBuffers();
    drawState->vertexCount[0] = 4;
    drawState->indexCount[0] = 6;
    drawState->firstIndex[0] = 0;
    return true;
}

void DrawQuads(DrawState* const* quads, int count)
{
    Matrix4 identity;
    identity.SetIdentity();
    if (!gRenderer->BeginFrame())
    {
        Fail("a frame could not begin");
        return;
    }
    for (int i = 0; i < count; ++i)
        if (quads[i])
        {
            quads[i]->BindPipeline(identity);
            quads[i]->Draw(0, kGeometryQuad, false);
        }
    gRenderer->EndFrame();
}

DrawState* NewQuadDrawState()
{
    int32_t vertexIndex = 0;
    int32_t pixelIndex = 0;
    GetShaderIndices(0, &vertexIndex, &pixelIndex);
    DrawState* drawState = new DrawState;
    drawState->BuildPipeline(kGeometryQuad, uint32_t(vertexIndex), uint32_t(pixelIndex), 0);
    return drawState;
}

int RunExhaust()
{
    DrawState* quads[kQuads] = {};
    bool filled[kQuads] = {};
    for (int i = 0; i < kQuads; ++i)
    {
        quads[i] = NewQuadDrawState();
        filled[i] = FillQuad(quads[i], i);
    }
    for (int i = 0; i < kQuads; ++i)
        if (filled[i] != (i < 3))
            Fail("quad %d: AllocateBuffers gave %s", i, filled[i] ? "room beyond the buffer" : "no room though it fits");
    // Quad 1 is given up; its block is free again only once the frames that drew it finish, which
    // a refill of quad 0 in the next frame must wait for.
    DrawQuads(quads, kQuads);
    // The GPU must be done with its pipeline; its blocks still wait their delay.
    gRenderer->WaitIdle();
    delete quads[1];
    quads[1] = nullptr;
    DrawQuads(quads, kQuads);
    if (!FillQuad(quads[0], 0))
        Fail("quad 0: no room after the frames in flight gave theirs back");
    // The final picture: quads 0 and 2 in their colours, the rest of the screen white.
    for (int i = 0; i < 30; ++i)
    {
        PumpMessages();
        DrawQuads(quads, kQuads);
    }
    std::printf("verify: quads drawn\n");
    std::fflush(stdout);
    // The script takes its screenshot now.
    Sleep(3000);
    gRenderer->WaitIdle();
    for (DrawState*& quad : quads)
    {
        delete quad;
        quad = nullptr;
    }
    return 0;
}

int RunInit()
{
    DrawState* quads[3] = {NewQuadDrawState(), NewQuadDrawState(), NewQuadDrawState()};
    for (int i = 0; i < 3; ++i)
        if (!FillQuad(quads[i], i))
            Fail("quad %d: no room", i);
    for (int i = 0; i < 5; ++i)
        DrawQuads(quads, 3);
    gRenderer->WaitIdle();
    for (DrawState* quad : quads)
        delete quad;
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    using namespace Vorn;
    const char* mode = __argc > 1 ? __argv[1] : "";
    const char* dataFolder = __argc > 2 ? __argv[2] : nullptr;
    gSubstituteShaders = &kFlatShaders;
    if (const char* step = std::getenv("VORN_FAILING_INIT_STEP"))
        gFailingInitStep = int32_t(std::atoi(step));
    if (std::strcmp(mode, "exhaust") == 0)
        gUploadBufferSize = kExhaustBufferSize;
    if (std::strcmp(mode, "pages") == 0 && __argc > 3)
        gUploadBufferSize = uint32_t(std::strtoul(__argv[3], nullptr, 10));
    if (dataFolder && !SetCurrentDirectoryA(dataFolder))
    {
        std::printf("verify: cannot enter %s\n", dataFolder);
        return 3;
    }

    int32_t width = 0;
    int32_t height = 0;
    HWND window = Test::OpenProbeWindow(instance, L"VornD3d12Verify", VerifyWindowProc, &width, &height);
    Renderer* renderer = new Renderer(width, height);
    gRenderer = renderer;
    int exitCode = 1;
    if (renderer->Init(instance, window))
    {
        std::printf("verify: device \"%s\"\n", renderer->deviceName);
        BuildViewerMatrices(width, height, kProjectionNearTerm);
        if (std::strcmp(mode, "textures") == 0 && __argc > 4)
            exitCode = RunTextures(__argv[3], __argv[4]);
        else if (std::strcmp(mode, "pacing") == 0)
            exitCode = RunPages(300, 16, 50);
        else if (std::strcmp(mode, "pages") == 0)
            exitCode = RunPages(2 * kScenePageCount, 2, 0);
        else if (std::strcmp(mode, "exhaust") == 0)
            exitCode = RunExhaust();
        else
            exitCode = RunInit();
        if (gFailures)
            exitCode = 3;
        renderer->Shutdown();
    }
    delete renderer;
    gRenderer = nullptr;
    DestroyWindow(window);
    UnregisterClassW(L"VornD3d12Verify", instance);
    std::printf("verify: exit code %d\n", exitCode);
    return exitCode;
}
