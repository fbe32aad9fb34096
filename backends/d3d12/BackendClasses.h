#pragma once
// The Direct3D 12 back end of the viewer: Renderer, DrawState and TextureSet. At most two
// frames are in flight; geometry lives in blocks of one persistently mapped 256 MB upload
// buffer (UploadAllocator), texture copies run from an upload command list before the first
// frame that draws with them, and shaders are compiled once per slot through the DirectX Shader
// Compiler (dxcompiler.dll, loaded at run time; test programs that give substitute shaders get
// D3DCompile of d3dcompiler_47.dll instead).
//
// The interfaces are only declared here, so that the demo sources that include this header do
// not take in the Windows headers; descriptor handles, views and the viewport are kept as plain
// numbers and turned into their Direct3D records where they are used.
#include "backends/d3dcommon/BackendCommon.h"
#include "base/math/Matrix4.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>

struct ID3D12CommandAllocator;
struct ID3D12CommandQueue;
struct ID3D12DescriptorHeap;
struct ID3D12Device;
struct ID3D12Fence;
struct ID3D12GraphicsCommandList;
struct ID3D12PipelineState;
struct ID3D12QueryHeap;
struct ID3D12Resource;
struct ID3D12RootSignature;
struct IDXGIAdapter1;
struct IDXGIFactory4;
struct IDXGISwapChain3;

// <windows.h>, where a file includes it first, names a user32 function DrawState through a macro.
#ifdef DrawState
#undef DrawState
#endif

namespace Vorn
{

struct IDxcBlob;
struct IDxcCompiler3;
struct IDxcUtils;
class UploadAllocator;
struct UploadBlock;

constexpr uint32_t kUploadBufferSize = 268435456; // 256 MB
// Test programs only (kUploadBufferSize in the viewers): the size of the upload buffer that
// Renderer::Init makes, a multiple of 256, so that a test can run it out. Set before Init.
extern uint32_t gUploadBufferSize;
// The library that compiles substitute shaders (gSubstituteShaders).
extern const char kSubstituteCompilerLibrary[];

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
    // Opens the upload command list for the texture copies of a scene construction.
    void BeginResourceUploads();
    [[nodiscard]] bool BeginFrame();
    int32_t BeginGpuTimer();
    // Microseconds of the frame three frames earlier; 0 for the first three frames.
    int32_t EndGpuTimer();
    void EndFrame();
    // Runs an upload list still being recorded, then waits for the GPU to finish everything.
    void WaitIdle();
    void Shutdown();
    // Returns when the GPU has finished every frame ended so far (the upload list aside).
    void WaitForFrames();

    // The compiled code of a shader cache slot, compiling it the first time it is asked for;
    // null when the compiler refused it (reported once, with the compiler's message).
    IDxcBlob* GetShaderCode(int32_t slot);
    // Reports a failure of the drawables' objects once per kind (see DrawState, TextureSet).
    void ReportOnce(uint32_t kind, const char* message);

    // Kept until the device and swap chain made from them are gone, so that their last release
    // is seen to reach 0.
    IDXGIFactory4* factory;
    IDXGIAdapter1* adapter;
    IDXGISwapChain3* swapChain;
    ID3D12Device* device;
    ID3D12CommandQueue* commandQueue;
    ID3D12Resource* backBuffers[2];
    ID3D12DescriptorHeap* rtvHeap;
    uintptr_t rtvHandles[2];                   // render-target descriptors of the two buffers
    uint32_t backBufferIndex;                  // buffer of the current frame
    ID3D12Fence* frameFence;                   // value v: the first v frames have finished
    void* fenceEvent;                          // auto-reset event of every fence wait
    // Its own fence marks the runs of the upload list, which are not frames.
    ID3D12Fence* uploadFence;
    uint64_t uploadFenceValue;                 // signalled after the last submitted upload list
    ID3D12CommandAllocator* uploadCommandAllocator;
    ID3D12CommandAllocator* frameCommandAllocators[2];
    ID3D12GraphicsCommandList* uploadCommandList;
    ID3D12GraphicsCommandList* frameCommandLists[2];
    ID3D12GraphicsCommandList* currentCommandList; // where DrawState and TextureSet record; null: nowhere
    bool uploadListOpen;                       // the upload list is recording
    bool rootSignatureBound;                   // a drawable's root signature is set on the frame's list
    ID3D12QueryHeap* timestampHeap;            // begin and end of timer slots 0-3
    ID3D12Resource* readbackBuffer;            // 8 timestamps
    uint64_t* readbackTimestamps;              // mapped for the Renderer's lifetime
    float ticksToMicroseconds;
    ID3D12Resource* uploadBuffer;
    uint8_t* uploadMemory;                     // mapped for the Renderer's lifetime
    UploadAllocator* uploadAllocator;
    uint64_t uploadAddress;                    // GPU address of the upload buffer
    void* dxcModule;                           // the shader compiler's library
    // D3DCompile of d3dcompiler_47.dll when test programs give substitute shaders (DXBC,
    // shader model 5.0); null otherwise.
    void (*d3dCompile)();
    IDxcUtils* dxcUtils;
    IDxcCompiler3* dxcCompiler;
    IDxcBlob* shaderCache[kShaderSlotCount];   // by slot: vertex, pixel 0-255, overlay
    ShaderState shaderStates[kShaderSlotCount];
    uint32_t reportedFailures;                 // one bit per kind of ReportOnce
    uint32_t presentFlags;                     // allow-tearing where the output supports it
    char deviceName[kDeviceNameSize];          // description of DXGI adapter 0
    int32_t width;
    int32_t height;
    uint64_t frameCounter;
    bool fillRectangleSupported;               // always false
    int32_t initSteps;                         // steps of Init begun, for gFailingInitStep

private:
    // Counts a step of Init; true when a test asked this step to fail.
    [[nodiscard]] bool NextStepFails();
    [[nodiscard]] bool LoadSubstituteCompiler();
    // D3DCompile of a slot's text (new[], deleted here; size counts its NUL) into the cache.
    IDxcBlob* CompileSubstitute(int32_t slot, char* text, int32_t size);
    [[nodiscard]] bool CreateDeviceAndSwapChain(void* windowHandle);
    [[nodiscard]] bool InitDeviceObjects();
    [[nodiscard]] bool LoadShaderCompiler();
    void SubmitUploadList();
    void WaitForFence(ID3D12Fence* fence, uint64_t value);
};

class DrawState
{
public:
    DrawState();
    ~DrawState();
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    // A shader the compiler refused, or a root signature or pipeline that could not be made,
    // leaves the drawable out: it then binds and draws nothing.
    void BuildPipeline(uint32_t geometryType, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex,
                       uint32_t renderFlags);
    // Sets out's cursors to blocks of the upload buffer for vertexCount 68-byte vertices and
    // triangleCount index triples (none when triangleCount is 0) and base vertex 0. When the
    // upload buffer is full it waits for the frames in flight, takes back what they have given
    // up and tries again; false (reported once) when there is still no room: nothing is then
    // written and the drawable has no geometry.
    [[nodiscard]] bool AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out);
    void FinishBuffers();
    void BindPipeline(const Matrix4& matrix);
    void BindOverlayPipeline(const Matrix4& matrix);
    // Nothing when vertexCount[slot] is 0 or the drawable is left out.
    void Draw(int32_t slot, uint32_t geometryType, bool overlay);

    ID3D12RootSignature* rootSignature;
    ID3D12PipelineState* pipelineState;
    ID3D12PipelineState* overlayPipelineState;
    UploadBlock* vertexBlock;
    UploadBlock* indexBlock;
    uint64_t vertexBufferAddress;
    uint32_t vertexBufferSize;
    uint64_t indexBufferAddress;
    uint32_t indexBufferSize;
    bool pipelineBound; // the last bind set up a pipeline that the draws may use

    uint32_t vertexCount[8]; // vertices of each font slot; 0: the slot draws nothing
    uint32_t indexCount[8];  // indices of each slot
    uint32_t firstIndex[8];  // first index of each slot

private:
    void Bind(const Matrix4& matrix, ID3D12PipelineState* pipeline);
    void GiveUpBlocks();
};

class TextureSet
{
public:
    TextureSet();
    ~TextureSet();
    TextureSet(const TextureSet&) = delete;
    TextureSet& operator=(const TextureSet&) = delete;

    // curveFormat 'FLT4': 16-byte float texels, else 8-byte half-float texels; band texels are
    // two u16. The texels are copied: the caller may free its arrays right after. The copies to
    // the GPU textures are recorded on the current command list (the upload list during a scene
    // construction).
    void Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                int32_t bandWidth, int32_t bandHeight, const void* bandTexels);
    // Curve texture to pixel shader register t0, band texture to t1.
    void Bind();

    ID3D12Resource* curveUpload;  // the texels in the copy layout, kept while copies may read them
    ID3D12Resource* bandUpload;
    ID3D12Resource* curveTexture;
    ID3D12Resource* bandTexture;
    ID3D12DescriptorHeap* descriptorHeap; // curve view, band view
    uint64_t descriptorTable;             // GPU handle of the heap's start
};

// The program's one Renderer, set before Renderer::Init; DrawState and TextureSet reach the
// device and the current command list through it.
extern Renderer* gRenderer;

} // namespace Vorn
