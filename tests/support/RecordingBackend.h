#pragma once
// The recording back end: Renderer, DrawState and TextureSet without a GPU. Every call is
// recorded with its arguments in the Renderer that gRenderer points at; the vertices and
// indices a drawable writes and the texels a texture set receives are kept; and the calling
// rules every back end relies on are checked as the calls come:
// - every draw that reads textures follows a texture bind made after the last pipeline bind,
//   and draws with the pipeline of its own DrawState (the overlay pipeline for overlay draws);
// - AllocateBuffers and FinishBuffers pair, with no other back-end call between them;
// - BuildPipeline comes first and once on a DrawState, Create once on a TextureSet;
// - nothing is created after Shutdown;
// - frames open and close in order, timers and draws happen inside a frame;
// - nothing is destroyed while the GPU may still use it (a frame ended, or resource uploads
//   began, since the last WaitIdle) or inside a frame;
// - each draw's counts lie inside what was written: indices from firstIndex inside the index
//   data, every index and every 'RECT' vertex inside the vertices, no vertex left unwritten;
//   'RECT' geometry only when fillRectangleSupported is set.
// A broken rule is kept as a line of text in Renderer::violations, so tests assert none.
//
// This header is compiled into product code (the demo library of this back end), so it keeps to
// what the product flags allow: no exceptions, no run-time type information.
#include "base/math/Matrix4.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

enum class BackendCall : uint8_t
{
    RendererInit,
    BeginResourceUploads,
    BeginFrame,
    BeginGpuTimer,
    EndGpuTimer,
    EndFrame,
    WaitIdle,
    Shutdown,
    BuildPipeline,
    AllocateBuffers,
    FinishBuffers,
    BindPipeline,
    BindOverlayPipeline,
    Draw,
    DestroyDrawState,
    CreateTextures,
    BindTextures,
    DestroyTextureSet,
};

// One call. object: the serial number of the DrawState or TextureSet (0 for Renderer calls);
// serial numbers are never reused, unlike addresses. args by call:
//   BuildPipeline: geometry type, vertex shader index, pixel shader index, render flags;
//   AllocateBuffers: vertex count, triangle count;
//   Draw: slot, geometry type, overlay (0 or 1), and in count the slot's index count ('RECT':
//         vertex count);
//   CreateTextures: curve format, curve width, curve height, band width (band height in count);
//   BindTextures: nothing (object is the texture set).
// matrix: the matrix of BindPipeline and BindOverlayPipeline.
struct RecordedCall
{
    BackendCall call;
    uint32_t object;
    uint32_t args[4];
    uint32_t count;
    Matrix4 matrix;
};

class Renderer
{
public:
    Renderer(int32_t width, int32_t height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Returns initResult; fills deviceName on success.
    [[nodiscard]] bool Init(void* moduleInstance, void* windowHandle);
    void BeginResourceUploads();
    // Returns beginFrameResult (and opens no frame when it is false).
    [[nodiscard]] bool BeginFrame();
    int32_t BeginGpuTimer();
    // 0 while frameCounter < 3, else gpuTimeMicroseconds.
    int32_t EndGpuTimer();
    void EndFrame();
    void WaitIdle();
    void Shutdown();

    int32_t width, height;
    const char* deviceName;
    bool fillRectangleSupported;
    uint64_t frameCounter;

    // Switches for tests.
    bool initResult = true;
    bool beginFrameResult = true;
    int32_t gpuTimeMicroseconds = 0;
    bool failAllocations = false; // AllocateBuffers returns false

    // What happened.
    std::vector<RecordedCall> calls;
    std::vector<std::string> violations;
    int32_t liveDrawStates = 0;
    int32_t liveTextureSets = 0;

    // The calls of one kind, in order.
    std::vector<RecordedCall> CallsOf(BackendCall call) const;
    size_t CountCalls(BackendCall call) const;

    // Recording, for the two other classes.
    void Record(BackendCall call, uint32_t object, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0,
                uint32_t a3 = 0, uint32_t count = 0, const Matrix4* matrix = nullptr);
    void Violation(const std::string& text);
    // Every call but FinishBuffers of the writing DrawState: there must be no open write.
    void CheckNoOpenWrite(BackendCall call, uint32_t object);
    // A call that makes a GPU object.
    void CheckCreation(const char* what);

    // Calling state.
    bool initialised = false;
    bool shutDown = false;
    bool frameOpen = false;
    bool timerOpen = false;
    bool gpuBusy = false;           // a frame ended or uploads began since the last WaitIdle
    uint32_t writingDrawState = 0;  // serial of the DrawState between AllocateBuffers and FinishBuffers
    uint32_t boundPipeline = 0;     // serial of the DrawState whose pipeline is bound
    bool boundOverlay = false;      // that pipeline is the overlay pipeline
    bool texturesBoundSincePipeline = false;
};

class DrawState
{
public:
    DrawState();
    ~DrawState();
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    void BuildPipeline(uint32_t geometryType, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex,
                       uint32_t renderFlags);
    // Fresh memory filled with kUnwrittenByte; 'RECT' calls with triangleCount 0 get no index
    // memory. False (and nothing given) when failAllocations is set.
    [[nodiscard]] bool AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out);
    void FinishBuffers();
    void BindPipeline(const Matrix4& matrix);
    void BindOverlayPipeline(const Matrix4& matrix);
    void Draw(int32_t slot, uint32_t geometryType, bool overlay);

    uint32_t vertexCount[8];
    uint32_t indexCount[8];
    uint32_t firstIndex[8];

    // What the drawable gave and wrote.
    static constexpr uint8_t kUnwrittenByte = 0xCD;
    uint32_t serial;
    bool pipelineBuilt = false;
    uint32_t geometryType = 0;
    uint32_t renderFlags = 0;
    uint32_t vertexShaderIndex = 0;
    uint32_t pixelShaderIndex = 0;
    uint32_t allocatedVertices = 0;
    uint32_t allocatedTriangles = 0;
    int32_t allocationCount = 0;
    std::vector<uint8_t> vertices; // allocatedVertices x 68 bytes
    std::vector<uint8_t> indices;  // allocatedTriangles x 6 bytes
};

class TextureSet
{
public:
    TextureSet();
    ~TextureSet();
    TextureSet(const TextureSet&) = delete;
    TextureSet& operator=(const TextureSet&) = delete;

    void Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                int32_t bandWidth, int32_t bandHeight, const void* bandTexels);
    void Bind();

    uint32_t serial;
    bool created = false;
    uint32_t curveFormat = 0;
    int32_t curveWidth = 0, curveHeight = 0, bandWidth = 0, bandHeight = 0;
    std::vector<uint8_t> curveTexels; // 16 bytes a texel for 'FLT4', else 8
    std::vector<uint8_t> bandTexels;  // 4 bytes a texel
};

// Calls made while gRenderer was null (they cannot be recorded anywhere else).
extern int32_t gUnrecordedBackendCalls;

} // namespace Vorn
