#pragma once
// The Direct3D 11 back end of the viewer: Renderer, DrawState and TextureSet on one device with
// its immediate context. Shaders are compiled once per shader index and kept by the Renderer;
// geometry lives in dynamic buffers mapped with discard; textures are immutable.
//
// The interfaces are only declared here, so that the demo sources that include this header do
// not take in the Windows headers.
#include "backends/d3dcommon/BackendCommon.h"
#include "base/math/Matrix4.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>

struct ID3D10Blob;
struct ID3D11BlendState;
struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11DeviceContext;
struct ID3D11InputLayout;
struct ID3D11PixelShader;
struct ID3D11Query;
struct ID3D11RasterizerState;
struct ID3D11RenderTargetView;
struct ID3D11ShaderResourceView;
struct ID3D11Texture2D;
struct ID3D11VertexShader;
struct IDXGISwapChain;

// <windows.h>, where a file includes it first, names a user32 function DrawState through a macro.
#ifdef DrawState
#undef DrawState
#endif

namespace Vorn
{

class Renderer
{
public:
    Renderer(int32_t width, int32_t height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // moduleInstance, windowHandle: the HINSTANCE and HWND. False after one line on stderr saying
    // what failed; everything Init made is released again.
    [[nodiscard]] bool Init(void* moduleInstance, void* windowHandle);
    void BeginResourceUploads();
    [[nodiscard]] bool BeginFrame();
    int32_t BeginGpuTimer();
    // Microseconds of the frame three frames earlier; 0 for the first three frames and for a
    // disjoint measurement; negative when the queries gave no answer within a second.
    int32_t EndGpuTimer();
    void EndFrame();
    void WaitIdle();
    void Shutdown();

    // The compiled code of a shader cache slot, compiling it the first time it is asked for;
    // null when the compiler refused it (reported once, with the compiler's message).
    ID3D10Blob* GetShaderCode(int32_t slot);
    // Reports a failure of the drawables' objects once per kind (see DrawState, TextureSet).
    void ReportOnce(uint32_t kind, const char* message);

    ID3D11Device* device;
    ID3D11DeviceContext* context;
    IDXGISwapChain* swapChain;
    ID3D11RenderTargetView* renderTargetView; // sRGB view of back buffer 0
    ID3D11RasterizerState* solidRasterizerState;
    ID3D11RasterizerState* wireframeRasterizerState;
    ID3D11Query* disjointQueries[4];         // timestamp-disjoint queries of timer slots 0-3
    ID3D11Query* beginTimestampQueries[4];
    ID3D11Query* endTimestampQueries[4];
    ID3D10Blob* shaderCache[kShaderSlotCount]; // by slot: vertex, pixel 0-255, overlay
    ShaderState shaderStates[kShaderSlotCount];
    uint32_t reportedFailures;               // one bit per kind of ReportOnce
    uint32_t presentFlags;                   // allow-tearing where the output supports it
    char deviceName[kDeviceNameSize];        // the device's adapter description
    int32_t width;
    int32_t height;
    uint64_t frameCounter;
    bool fillRectangleSupported;             // always false

private:
    // step counts Init's creation calls for the failing-step test hook (gFailingInitStep).
    [[nodiscard]] bool CreateDeviceAndSwapChain(void* windowHandle, int32_t* step);
    [[nodiscard]] bool InitDeviceObjects(int32_t* step);
};

class DrawState
{
public:
    DrawState();
    ~DrawState();
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    // A shader the compiler refused, or a pipeline object that could not be made, leaves the
    // drawable out: it then binds and draws nothing.
    void BuildPipeline(uint32_t geometryType, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex,
                       uint32_t renderFlags);
    // Sets out's cursors to new write-only storage of vertexCount 68-byte vertices and
    // triangleCount index triples (none when triangleCount is 0) and base vertex 0. False
    // (reported once) when the buffers could not be made or mapped: nothing is mapped then.
    [[nodiscard]] bool AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out);
    void FinishBuffers();
    void BindPipeline(const Matrix4& matrix);
    void BindOverlayPipeline(const Matrix4& matrix);
    // Nothing when vertexCount[slot] is 0 or the drawable is left out.
    void Draw(int32_t slot, uint32_t geometryType, bool overlay);

    ID3D11VertexShader* vertexShader;
    ID3D11PixelShader* pixelShader;
    ID3D11PixelShader* overlayShader;
    ID3D11InputLayout* inputLayout;
    ID3D11Buffer* vertexBuffer;
    ID3D11Buffer* indexBuffer;
    ID3D11Buffer* constantBuffer;
    ID3D11BlendState* blendState;
    ID3D11BlendState* overlayBlendState;
    bool pipelineReady;  // every object of the drawing pipeline exists
    bool overlayReady;   // and those of the overlay pipeline
    bool buffersMapped;
    bool pipelineBound;  // the last bind set up a pipeline that the draws may use

    uint32_t vertexCount[8]; // vertices of each font slot; 0: the slot draws nothing
    uint32_t indexCount[8];  // indices of each slot
    uint32_t firstIndex[8];  // first index of each slot

private:
    void Bind(const Matrix4& matrix, ID3D11PixelShader* shader, ID3D11BlendState* blend,
              ID3D11RasterizerState* rasterizer);
};

class TextureSet
{
public:
    TextureSet();
    ~TextureSet();
    TextureSet(const TextureSet&) = delete;
    TextureSet& operator=(const TextureSet&) = delete;

    // curveFormat 'FLT4': 16-byte float texels, else 8-byte half-float texels; band texels are
    // two u16. The texels are copied: the caller may free its arrays right after.
    void Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                int32_t bandWidth, int32_t bandHeight, const void* bandTexels);
    // Curve texture to pixel shader slot 0, band texture to slot 1.
    void Bind();

    ID3D11Texture2D* curveTexture;
    ID3D11Texture2D* bandTexture;
    ID3D11ShaderResourceView* curveView;
    ID3D11ShaderResourceView* bandView;
};

// The program's one Renderer, set before Renderer::Init; DrawState and TextureSet reach the
// device through it.
extern Renderer* gRenderer;

} // namespace Vorn
