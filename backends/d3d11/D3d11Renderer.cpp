// The Direct3D 11 Renderer: device, swap chain, the sRGB render target, the GPU timer and the
// cache of compiled shaders.
#include <d3d11.h>
#include <d3dcompiler.h>
#include <dxgi.h>

#include "backends/d3d11/BackendClasses.h"
#include "backends/d3dcommon/DxgiSupport.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace Vorn
{

// Null until the program sets it before Init; FinishBuffers checks it for null before unmapping.
Renderer* gRenderer = nullptr;

namespace
{

// A query that has not answered a second after it was due has no answer coming (the device is
// lost, say): the timer then reports no time rather than holding up the frame loop.
constexpr ULONGLONG kTimerWaitMilliseconds = 1000;

// Writes one stderr line per failed step, e.g. "Direct3D 11: getting back buffer 0 failed (HRESULT
// 0x80004005)" for E_FAIL.
void ReportInitFailure(const char* what, HRESULT result)
{
    std::fprintf(stderr, "Direct3D 11: %s failed (HRESULT 0x%08lX)\n", what, static_cast<unsigned long>(result));
}

// A creation call of Init, counted as one step: E_FAIL without calling it when a test asked this
// step to fail (gFailingInitStep).
template <typename Call>
HRESULT InitStep(int32_t* step, Call call)
{
    // The real call is made only when the hook lets the step pass, so a step forced to fail
    // creates nothing.
    return InitStepFails(step) ? E_FAIL : call();
}

// Polls a query until it answers, fails or the deadline passes; true when it answered.
bool PollQuery(ID3D11DeviceContext* context, ID3D11Query* query, void* data, UINT size, ULONGLONG deadline)
{
    // GetData with flags 0 returns S_FALSE while the result is not ready, and the loop sleeps 1 ms
    // between tries. The deadline is passed in, so the three polls of EndGpuTimer share one second
    // in all.
    for (;;)
    {
        const HRESULT result = context->GetData(query, data, size, 0);
        if (result == S_OK)
            return true;
        if (FAILED(result) || GetTickCount64() >= deadline)
            return false;
        Sleep(1);
    }
}

} // namespace

// Nothing is created here; width and height later size the swap chain and the viewport.
Renderer::Renderer(int32_t width, int32_t height)
    : device(nullptr), context(nullptr), swapChain(nullptr), renderTargetView(nullptr), solidRasterizerState(nullptr), wireframeRasterizerState(nullptr),
      disjointQueries{}, beginTimestampQueries{}, endTimestampQueries{}, shaderCache{}, shaderStates{},
      reportedFailures(0), presentFlags(0), deviceName{}, width(width), height(height), frameCounter(0),
      fillRectangleSupported(false)
{
}

// Releases nothing: the Direct3D objects are released only by Shutdown, which Init calls itself on
// failure.
Renderer::~Renderer() = default;

bool Renderer::Init(void*, void* windowHandle)
{
    int32_t step = 0;
    // Both stages share one step counter, so the step numbers run on from the device through every
    // later object.
    if (CreateDeviceAndSwapChain(windowHandle, &step) && InitDeviceObjects(&step))
        return true;
    // Members start null, so Shutdown releases just what the failed Init had made.
    Shutdown();
    return false;
}

bool Renderer::CreateDeviceAndSwapChain(void* windowHandle, int32_t* step)
{
    bool tearing = false;
    IDXGIFactory1* factory = nullptr;
    // If the factory cannot be made, tearing stays off; the factory is not kept.
    if (SUCCEEDED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory))))
    {
        tearing = TearingSupported(factory);
        factory->Release();
    }

    DXGI_SWAP_CHAIN_DESC description = {};
    description.BufferDesc.Width = UINT(width);
    description.BufferDesc.Height = UINT(height);
    // Flip-model swap chains take no sRGB buffer formats, so the buffers are plain UNORM and the
    // sRGB conversion comes from the render-target view.
    description.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    description.SampleDesc.Count = 1;
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // The flip model needs at least two buffers.
    description.BufferCount = 2;
    description.OutputWindow = static_cast<HWND>(windowHandle);
    description.Windowed = TRUE;
    description.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    description.Flags = tearing ? DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING : 0;
    // Only feature level 10_0 is asked for, which is why GetShaderCode compiles for vs_4_0 and
    // ps_4_0.
    const D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_10_0;
    const auto create = [&] {
        return D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
            D3D11_CREATE_DEVICE_SINGLETHREADED, &featureLevel, 1, D3D11_SDK_VERSION, &description, &swapChain,
            &device, nullptr, &context);
    };
    // A failure forced by a test skips the fallback, so that step fails Init instead of being
    // retried.
    const bool testFailure = InitStepFails(step);
    HRESULT result = testFailure ? E_FAIL : create();
    if (FAILED(result) && !testFailure)
    {
        // Systems before the flip-discard model take the older discard model (without tearing).
        description.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        description.Flags = 0;
        tearing = false;
        result = create();
    }
    if (FAILED(result))
    {
        ReportInitFailure("creating the device and swap chain (feature level 10_0)", result);
        return false;
    }
    LogCreated("device");
    LogCreated("context");
    LogCreated("swapChain");
    // The tearing flag is passed to Present only when the swap chain was made with the matching
    // flag; after the fallback it is 0.
    presentFlags = tearing ? DXGI_PRESENT_ALLOW_TEARING : 0;
    return true;
}

bool Renderer::InitDeviceObjects(int32_t* step)
{
    // With a flip-model swap chain, buffer 0 stays the buffer to draw into: the runtime turns
    // the buffers behind it, so one view serves every frame.
    ID3D11Texture2D* backBuffer = nullptr;
    HRESULT result = InitStep(step, [&] {
        return swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&backBuffer));
    });
    if (FAILED(result))
    {
        ReportInitFailure("getting back buffer 0", result);
        return false;
    }
    D3D11_RENDER_TARGET_VIEW_DESC viewDescription = {};
    viewDescription.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    viewDescription.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    result = InitStep(step, [&] { return device->CreateRenderTargetView(backBuffer, &viewDescription, &renderTargetView); });
    // backBuffer is non-null here because GetBuffer succeeded, so it is released whether or not
    // the view was made.
    backBuffer->Release(); // the view holds the buffer
    if (FAILED(result))
    {
        ReportInitFailure("creating the sRGB render-target view of back buffer 0", result);
        return false;
    }
    LogCreated("renderTargetView");

    // The name is only shown: a device that cannot tell it keeps an empty one.
    IDXGIDevice* dxgiDevice = nullptr;
    if (SUCCEEDED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgiDevice))))
    {
        IDXGIAdapter* adapter = nullptr;
        if (SUCCEEDED(dxgiDevice->GetAdapter(&adapter)))
        {
            DXGI_ADAPTER_DESC adapterDescription;
            if (SUCCEEDED(adapter->GetDesc(&adapterDescription)))
                CopyAdapterName(adapterDescription.Description, deviceName);
            adapter->Release();
        }
        dxgiDevice->Release();
    }

    // Set once for the whole run and not again by BeginFrame. For example, 1280 × 720 covers x 0
    // to 1280 and y 0 to 720, with depth 0 to 1.
    const D3D11_VIEWPORT viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);

    const D3D11_QUERY_DESC disjointDescription = {D3D11_QUERY_TIMESTAMP_DISJOINT, 0};
    const D3D11_QUERY_DESC timestampDescription = {D3D11_QUERY_TIMESTAMP, 0};
    // Four slots of three queries each make this loop twelve steps of the test counter. Queries
    // made before a failure are released by Shutdown.
    for (int slot = 0; slot < 4; ++slot)
    {
        if (FAILED(result = InitStep(step, [&] { return device->CreateQuery(&disjointDescription, &disjointQueries[slot]); })) ||
            FAILED(result = InitStep(step, [&] { return device->CreateQuery(&timestampDescription, &beginTimestampQueries[slot]); })) ||
            FAILED(result = InitStep(step, [&] { return device->CreateQuery(&timestampDescription, &endTimestampQueries[slot]); })))
        {
            ReportInitFailure("creating the timer queries", result);
            return false;
        }
        LogCreated("disjointQuery", slot);
        LogCreated("beginTimestampQuery", slot);
        LogCreated("endTimestampQuery", slot);
    }

    D3D11_RASTERIZER_DESC rasterizer = {};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    // With no culling, triangles of either winding are drawn. The same description with only
    // FillMode changed makes the wireframe state.
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.FrontCounterClockwise = TRUE;
    rasterizer.DepthClipEnable = TRUE;
    if (FAILED(result = InitStep(step, [&] { return device->CreateRasterizerState(&rasterizer, &solidRasterizerState); })))
    {
        ReportInitFailure("creating the solid rasterizer state", result);
        return false;
    }
    rasterizer.FillMode = D3D11_FILL_WIREFRAME;
    if (FAILED(result = InitStep(step, [&] { return device->CreateRasterizerState(&rasterizer, &wireframeRasterizerState); })))
    {
        ReportInitFailure("creating the wireframe rasterizer state", result);
        return false;
    }
    LogCreated("solidRasterizerState");
    LogCreated("wireframeRasterizerState");

    // Depth and stencil tests are off and BeginFrame binds no depth buffer, so the order of
    // drawing alone decides what covers what.
    D3D11_DEPTH_STENCIL_DESC depthStencil = {};
    depthStencil.DepthEnable = FALSE;
    depthStencil.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    depthStencil.DepthFunc = D3D11_COMPARISON_ALWAYS;
    depthStencil.StencilEnable = FALSE;
    depthStencil.StencilReadMask = 0xFF;
    depthStencil.StencilWriteMask = 0xFF;
    const D3D11_DEPTH_STENCILOP_DESC keep = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                             D3D11_COMPARISON_ALWAYS};
    depthStencil.FrontFace = keep;
    depthStencil.BackFace = keep;
    ID3D11DepthStencilState* depthStencilState = nullptr;
    if (FAILED(result = InitStep(step, [&] { return device->CreateDepthStencilState(&depthStencil, &depthStencilState); })))
    {
        ReportInitFailure("creating the depth-stencil state", result);
        return false;
    }
    context->OMSetDepthStencilState(depthStencilState, 0);
    depthStencilState->Release(); // the context keeps it bound
    return true;
}

// Textures get their texels when they are created and buffers are written through maps, so there
// is nothing to open here; WaitIdle is empty as well.
void Renderer::BeginResourceUploads()
{
}

bool Renderer::BeginFrame()
{
    // Bound again every frame because Present on a flip-model swap chain unbinds the back buffer;
    // no depth view is bound.
    context->OMSetRenderTargets(1, &renderTargetView, nullptr);
    // Cleared to white with alpha 0, an alpha that the blend states leave unchanged.
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    context->ClearRenderTargetView(renderTargetView, white);
    return true;
}

int32_t Renderer::BeginGpuTimer()
{
    // frameCounter & 3 cycles through slots 0, 1, 2, 3, 0, and so on, so each slot's queries are
    // reused every four frames.
    const uint32_t slot = uint32_t(frameCounter & 3);
    // The disjoint query brackets the two timestamps and tells whether the tick frequency held
    // between them.
    context->Begin(disjointQueries[slot]);
    context->End(beginTimestampQueries[slot]);
    return int32_t(slot);
}

int32_t Renderer::EndGpuTimer()
{
    const uint32_t slot = uint32_t(frameCounter & 3);
    context->End(endTimestampQueries[slot]);
    context->End(disjointQueries[slot]);
    // Frames 0 to 2 have no slot from three frames back.
    if (frameCounter < 3)
        return 0;
    // The slot after the current one was last written three frames earlier: frame 7 writes slot 3
    // and reads slot 0, which frame 4 wrote.
    const uint32_t measured = (slot + 1) & 3;
    const ULONGLONG deadline = GetTickCount64() + kTimerWaitMilliseconds;
    D3D11_QUERY_DATA_TIMESTAMP_DISJOINT disjoint = {};
    UINT64 begin = 0;
    UINT64 end = 0;
    // These polls block the CPU, up to the one shared deadline, while the GPU has not finished the
    // measured frame.
    if (!PollQuery(context, disjointQueries[measured], &disjoint, sizeof(disjoint), deadline) ||
        !PollQuery(context, beginTimestampQueries[measured], &begin, sizeof(begin), deadline) ||
        !PollQuery(context, endTimestampQueries[measured], &end, sizeof(end), deadline))
        return -1;
    if (disjoint.Disjoint)
        return 0;
    if (disjoint.Frequency == 0 || end < begin)
        return -1;
    // Ticks become microseconds, e.g. begin 1,000,000 and end 1,250,000 at 100,000,000 ticks per
    // second give 250,000 × 1,000,000 / 100,000,000 = 2,500.
    const uint64_t microseconds = (end - begin) * 1000000u / disjoint.Frequency;
    return microseconds > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(microseconds);
}

void Renderer::EndFrame()
{
    // Sync interval 0 presents without waiting for the vertical blank.
    swapChain->Present(0, presentFlags);
    // Moves the timer on to the next slot.
    ++frameCounter;
}

void Renderer::WaitIdle()
{
}

void Renderer::Shutdown()
{
    if (context)
    {
        // Bound objects are referenced by the context until it lets them go.
        context->ClearState();
        // Flush sends the queued commands to the GPU before the objects below are released.
        context->Flush();
    }
    // Released in reverse order of creation, with the device last after everything made from it.
    for (int32_t slot = kShaderSlotCount - 1; slot >= 0; --slot)
        ReleaseObject(shaderCache[slot], "shaderCache", slot);
    ReleaseObject(wireframeRasterizerState, "wireframeRasterizerState");
    ReleaseObject(solidRasterizerState, "solidRasterizerState");
    for (int slot = 3; slot >= 0; --slot)
    {
        ReleaseObject(endTimestampQueries[slot], "endTimestampQuery", slot);
        ReleaseObject(beginTimestampQueries[slot], "beginTimestampQuery", slot);
        ReleaseObject(disjointQueries[slot], "disjointQuery", slot);
    }
    ReleaseObject(renderTargetView, "renderTargetView");
    ReleaseObject(swapChain, "swapChain");
    ReleaseObject(context, "context");
    ReleaseObject(device, "device");
}

ID3D10Blob* Renderer::GetShaderCode(int32_t slot)
{
    // A Failed slot is never compiled again, so a shader that was refused always yields null.
    if (slot < 0 || slot >= kShaderSlotCount || shaderStates[slot] == ShaderState::Failed)
        return nullptr;
    if (shaderStates[slot] == ShaderState::Compiled)
        return shaderCache[slot];
    int32_t size = 0;
    // JoinShaderText returns new[] text and its size; the text is deleted right after compiling.
    char* text = JoinShaderText(slot, &size);
    ID3D10Blob* code = nullptr;
    ID3D10Blob* messages = nullptr;
    // The entry point is "main"; the vertex slot gets vs_4_0 and every other slot ps_4_0, the
    // shader models of feature level 10_0.
    const HRESULT result = D3DCompile(text, size_t(size), nullptr, nullptr, nullptr, "main",
        slot == kVertexShaderSlot ? "vs_4_0" : "ps_4_0", D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &code, &messages);
    delete[] text;
    // The outcome, code and compiler messages go to KeepCompiledShader together with the cache and
    // state arrays, whose entries for the slot it sets.
    return KeepCompiledShader("Direct3D 11", slot, SUCCEEDED(result) && code != nullptr, uint32_t(result), code,
                              messages, shaderCache, shaderStates);
}

void Renderer::ReportOnce(uint32_t kind, const char* message)
{
    // Each kind is one bit: once its bit is set in reportedFailures, later reports of that kind
    // print nothing.
    if (reportedFailures & kind)
        return;
    reportedFailures |= kind;
    std::fprintf(stderr, "Direct3D 11: %s\n", message);
}

} // namespace Vorn
