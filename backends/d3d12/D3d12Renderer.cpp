// The Direct3D 12 Renderer: device, queue, swap chain, frame pacing, the upload command list,
// the GPU timer and the persistently mapped upload buffer.
#include <d3d12.h>
#include <dxgi1_4.h>

#include "backends/d3d12/BackendClasses.h"
#include "backends/d3d12/D3d12Resources.h"
#include "backends/d3d12/DxcInterfaces.h"
#include "backends/d3d12/UploadAllocator.h"
#include "backends/d3dcommon/DxgiSupport.h"

#include <climits>
#include <cstdio>

namespace Vorn
{

// The one renderer that DrawState and the allocation code reach through this pointer; it stays
// null until set.
Renderer* gRenderer = nullptr;
// Both the upload buffer and the upload allocator are sized from this value, so it must not change
// between their creation.
uint32_t gUploadBufferSize = kUploadBufferSize;

namespace
{

void ReportInitFailure(const char* what, HRESULT result)
{
    // The HRESULT is printed as eight hexadecimal digits, for example 0x80004005 for E_FAIL.
    std::fprintf(stderr, "Direct3D 12: %s failed (HRESULT 0x%08lX)\n", what, static_cast<unsigned long>(result));
}

} // namespace

// Only stores the size and nulls every object; all creation happens in Init.
Renderer::Renderer(int32_t width, int32_t height)
    : factory(nullptr), adapter(nullptr), swapChain(nullptr), device(nullptr), commandQueue(nullptr), backBuffers{}, rtvHeap(nullptr), rtvHandles{},
      backBufferIndex(0), frameFence(nullptr), fenceEvent(nullptr), uploadFence(nullptr), uploadFenceValue(0),
      uploadCommandAllocator(nullptr), frameCommandAllocators{}, uploadCommandList(nullptr), frameCommandLists{},
      currentCommandList(nullptr), uploadListOpen(false), rootSignatureBound(false), timestampHeap(nullptr),
      readbackBuffer(nullptr), readbackTimestamps(nullptr), ticksToMicroseconds(0.0f), uploadBuffer(nullptr),
      uploadMemory(nullptr), uploadAllocator(nullptr), uploadAddress(0), dxcModule(nullptr), d3dCompile(nullptr),
      dxcUtils(nullptr),
      dxcCompiler(nullptr), shaderCache{}, shaderStates{}, reportedFailures(0), presentFlags(0), deviceName{},
      width(width), height(height), frameCounter(0), fillRectangleSupported(false), initSteps(0)
{
}

Renderer::~Renderer() = default;

// initSteps starts at zero so that NextStepFails counts the steps of this attempt from the first.
// On any failure Shutdown releases whatever was created, since every release step checks its
// object first.
bool Renderer::Init(void*, void* windowHandle)
{
    initSteps = 0;
    if (CreateDeviceAndSwapChain(windowHandle) && InitDeviceObjects())
        return true;
    Shutdown();
    return false;
}

bool Renderer::CreateDeviceAndSwapChain(void* windowHandle)
{
    // When NextStepFails says so, a step is not run and counts as failed with E_FAIL, which takes
    // the same report and return as a real failure.
    HRESULT result =
        NextStepFails() ? E_FAIL : CreateDXGIFactory1(__uuidof(IDXGIFactory4), reinterpret_cast<void**>(&factory));
    if (FAILED(result))
    {
        ReportInitFailure("creating the DXGI 1.4 factory", result);
        return false;
    }
    LogCreated("factory");
    // Adapter 0 is the first adapter that DXGI lists; no other adapter is tried.
    result = NextStepFails() ? E_FAIL : factory->EnumAdapters1(0, &adapter);
    if (FAILED(result))
    {
        ReportInitFailure("finding DXGI adapter 0", result);
        return false;
    }
    LogCreated("adapter");
    result = NextStepFails() ? E_FAIL
                             : D3D12CreateDevice(adapter, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device),
                                                 reinterpret_cast<void**>(&device));
    if (FAILED(result))
    {
        ReportInitFailure("creating the Direct3D 12 device (feature level 11_0) on adapter 0", result);
        return false;
    }
    LogCreated("device");
    DXGI_ADAPTER_DESC1 adapterDescription;
    // The name is optional: if the description cannot be read, deviceName stays as the constructor
    // zeroed it.
    if (SUCCEEDED(adapter->GetDesc1(&adapterDescription)))
        CopyAdapterName(adapterDescription.Description, deviceName);

    D3D12_COMMAND_QUEUE_DESC queueDescription = {};
    queueDescription.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    queueDescription.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    result = NextStepFails() ? E_FAIL
                             : device->CreateCommandQueue(&queueDescription, __uuidof(ID3D12CommandQueue),
                                                          reinterpret_cast<void**>(&commandQueue));
    if (FAILED(result))
    {
        ReportInitFailure("creating the command queue", result);
        return false;
    }
    LogCreated("commandQueue");

    // Tearing must be asked for both at swap chain creation and at each present, so the same test
    // sets the swap chain flag here and presentFlags below.
    const bool tearing = TearingSupported(factory);
    DXGI_SWAP_CHAIN_DESC1 swapDescription = {};
    swapDescription.Width = UINT(width);
    swapDescription.Height = UINT(height);
    // The buffers are plain UNORM; the render target views made in InitDeviceObjects read them as
    // sRGB instead.
    swapDescription.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    swapDescription.SampleDesc.Count = 1;
    swapDescription.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // Two buffers, matching the two entries of backBuffers and rtvHandles and the masking with 1
    // in BeginFrame.
    swapDescription.BufferCount = 2;
    swapDescription.Scaling = DXGI_SCALING_STRETCH;
    swapDescription.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    swapDescription.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
    swapDescription.Flags = tearing ? DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING : 0;
    IDXGISwapChain1* swapChain1 = nullptr;
    result = NextStepFails() ? E_FAIL
                             : factory->CreateSwapChainForHwnd(commandQueue, static_cast<HWND>(windowHandle),
                                                               &swapDescription, nullptr, nullptr, &swapChain1);
    if (FAILED(result))
    {
        ReportInitFailure("creating the swap chain", result);
        return false;
    }
    result = NextStepFails() ? E_FAIL
                             : swapChain1->QueryInterface(__uuidof(IDXGISwapChain3), reinterpret_cast<void**>(&swapChain));
    // The first interface is released on success and failure alike; on success swapChain holds its
    // own reference.
    swapChain1->Release();
    if (FAILED(result))
    {
        ReportInitFailure("asking the swap chain for IDXGISwapChain3", result);
        return false;
    }
    LogCreated("swapChain");
    presentFlags = tearing ? DXGI_PRESENT_ALLOW_TEARING : 0;
    for (UINT i = 0; i < 2; ++i)
    {
        result = NextStepFails() ? E_FAIL
                                 : swapChain->GetBuffer(i, __uuidof(ID3D12Resource),
                                                        reinterpret_cast<void**>(&backBuffers[i]));
        if (FAILED(result))
        {
            ReportInitFailure("getting the swap chain's buffers", result);
            return false;
        }
        LogCreated("backBuffer", int(i));
    }
    return true;
}

bool Renderer::InitDeviceObjects()
{
    D3D12_DESCRIPTOR_HEAP_DESC heapDescription = {};
    heapDescription.Type = D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
    // One render target view for each of the two back buffers.
    heapDescription.NumDescriptors = 2;
    HRESULT result = NextStepFails() ? E_FAIL
                                     : device->CreateDescriptorHeap(&heapDescription, __uuidof(ID3D12DescriptorHeap),
                                                                    reinterpret_cast<void**>(&rtvHeap));
    if (FAILED(result))
    {
        ReportInitFailure("creating the render-target descriptor heap", result);
        return false;
    }
    LogCreated("rtvHeap");
    const D3D12_CPU_DESCRIPTOR_HANDLE heapStart = rtvHeap->GetCPUDescriptorHandleForHeapStart();
    const UINT increment = device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    D3D12_RENDER_TARGET_VIEW_DESC viewDescription = {};
    viewDescription.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    viewDescription.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
    for (int i = 0; i < 2; ++i)
    {
        // Handle i lies i increments past the heap start, so with an increment of 32 the second
        // view is 32 bytes in.
        rtvHandles[i] = heapStart.ptr + SIZE_T(i) * increment;
        device->CreateRenderTargetView(backBuffers[i], &viewDescription, D3D12_CPU_DESCRIPTOR_HANDLE{rtvHandles[i]});
    }

    struct Named
    {
        const char* name;
        int index;
    };
    // Both fences start at 0: frameFence is later signaled with frameCounter after each frame,
    // uploadFence with uploadFenceValue after each upload submission.
    ID3D12Fence** fences[2] = {&frameFence, &uploadFence};
    const Named fenceNames[2] = {{"frameFence", -1}, {"uploadFence", -1}};
    for (int i = 0; i < 2; ++i)
    {
        if (FAILED(result = NextStepFails() ? E_FAIL
                                            : device->CreateFence(0, D3D12_FENCE_FLAG_NONE, __uuidof(ID3D12Fence),
                                                                  reinterpret_cast<void**>(fences[i]))))
        {
            ReportInitFailure("creating the fences", result);
            return false;
        }
        LogCreated(fenceNames[i].name, fenceNames[i].index);
    }
    // An auto-reset event that starts unsignaled, shared by every WaitForFence call.
    fenceEvent = NextStepFails() ? nullptr : CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (fenceEvent == nullptr)
    {
        const DWORD error = GetLastError();
        // A last error of zero is replaced by E_FAIL, so the message never shows a success code.
        ReportInitFailure("creating the fence event", error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL);
        return false;
    }
    LogCreated("fenceEvent");

    // One allocator for uploads and one for each of the two frames that may be in flight.
    ID3D12CommandAllocator** allocators[3] = {&uploadCommandAllocator, &frameCommandAllocators[0],
                                              &frameCommandAllocators[1]};
    const Named allocatorNames[3] = {{"uploadCommandAllocator", -1}, {"frameCommandAllocator", 0},
                                     {"frameCommandAllocator", 1}};
    for (int i = 0; i < 3; ++i)
    {
        if (FAILED(result = NextStepFails() ? E_FAIL
                                            : device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                                             __uuidof(ID3D12CommandAllocator),
                                                                             reinterpret_cast<void**>(allocators[i]))))
        {
            ReportInitFailure("creating the command allocators", result);
            return false;
        }
        LogCreated(allocatorNames[i].name, allocatorNames[i].index);
    }
    ID3D12GraphicsCommandList** lists[3] = {&uploadCommandList, &frameCommandLists[0], &frameCommandLists[1]};
    const Named listNames[3] = {{"uploadCommandList", -1}, {"frameCommandList", 0}, {"frameCommandList", 1}};
    for (int i = 0; i < 3; ++i)
    {
        // Each list is created on the allocator at the same index, so upload list and upload
        // allocator, and frame list i and frame allocator i, belong together.
        if (FAILED(result = NextStepFails() ? E_FAIL
                                            : device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                                        *allocators[i], nullptr,
                                                                        __uuidof(ID3D12GraphicsCommandList),
                                                                        reinterpret_cast<void**>(lists[i]))))
        {
            ReportInitFailure("creating the command lists", result);
            return false;
        }
        LogCreated(listNames[i].name, listNames[i].index);
        // Closed, as BeginResourceUploads and BeginFrame reset them before recording.
        if (FAILED(result = NextStepFails() ? E_FAIL : (*lists[i])->Close()))
        {
            ReportInitFailure("closing the new command lists", result);
            return false;
        }
    }

    D3D12_QUERY_HEAP_DESC queryDescription = {};
    queryDescription.Type = D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
    // Eight timestamps give four slots of a begin and an end each, matching the masking of
    // frameCounter with 3 in the GPU timer.
    queryDescription.Count = 8;
    if (FAILED(result = NextStepFails() ? E_FAIL
                                        : device->CreateQueryHeap(&queryDescription, __uuidof(ID3D12QueryHeap),
                                                                  reinterpret_cast<void**>(&timestampHeap))))
    {
        ReportInitFailure("creating the timestamp query heap", result);
        return false;
    }
    LogCreated("timestampHeap");
    // 64 bytes hold the eight 8-byte timestamps; slot s resolves into bytes 16 * s up to 16 * s +
    // 15.
    if (FAILED(result = NextStepFails() ? E_FAIL
                                        : CreateBuffer(device, D3D12_HEAP_TYPE_READBACK, 64,
                                                       D3D12_RESOURCE_STATE_COPY_DEST, &readbackBuffer)))
    {
        ReportInitFailure("creating the timestamp read-back buffer", result);
        return false;
    }
    LogCreated("readbackBuffer");
    // The read-back buffer stays mapped for the renderer's lifetime, and EndGpuTimer reads the
    // resolved timestamps through this pointer.
    if (FAILED(result = NextStepFails() ? E_FAIL
                                        : readbackBuffer->Map(0, nullptr, reinterpret_cast<void**>(&readbackTimestamps))))
    {
        readbackTimestamps = nullptr;
        ReportInitFailure("mapping the timestamp read-back buffer", result);
        return false;
    }
    UINT64 frequency = 0;
    if (FAILED(result = NextStepFails() ? E_FAIL : commandQueue->GetTimestampFrequency(&frequency)) || frequency == 0)
    {
        ReportInitFailure("asking the queue for its timestamp frequency", result);
        return false;
    }
    // For example a timestamp frequency of 10 MHz gives 1000000 / 10000000 = 0.1 microseconds per
    // tick.
    ticksToMicroseconds = 1000000.0f / float(frequency);

    // An empty read range tells Direct3D that the CPU will read nothing from the upload buffer.
    const D3D12_RANGE nothingRead = {0, 0};
    if (FAILED(result = NextStepFails() ? E_FAIL
                                        : CreateBuffer(device, D3D12_HEAP_TYPE_UPLOAD, gUploadBufferSize,
                                                       D3D12_RESOURCE_STATE_GENERIC_READ, &uploadBuffer)))
    {
        ReportInitFailure("creating the upload buffer", result);
        return false;
    }
    LogCreated("uploadBuffer");
    if (FAILED(result = NextStepFails() ? E_FAIL
                                        : uploadBuffer->Map(0, &nothingRead, reinterpret_cast<void**>(&uploadMemory))))
    {
        uploadMemory = nullptr;
        ReportInitFailure("mapping the upload buffer", result);
        return false;
    }
    uploadAllocator = NextStepFails() ? nullptr : UploadAllocator::Create(gUploadBufferSize, 4096, 256, 3);
    if (uploadAllocator == nullptr)
    {
        std::fprintf(stderr, "Direct3D 12: no memory for the upload allocator\n");
        return false;
    }
    LogCreated("uploadAllocator");
    // The upload buffer's base GPU address; DrawState adds block offsets to it for its buffer
    // views.
    uploadAddress = uploadBuffer->GetGPUVirtualAddress();
    return LoadShaderCompiler();
}

// Runs the upload list and signals uploadFence with the next value, so a wait for uploadFenceValue
// covers this submission.
void Renderer::SubmitUploadList()
{
    uploadCommandList->Close();
    ID3D12CommandList* lists[1] = {uploadCommandList};
    commandQueue->ExecuteCommandLists(1, lists);
    commandQueue->Signal(uploadFence, ++uploadFenceValue);
    uploadListOpen = false;
    currentCommandList = nullptr;
}

// A value that has already passed returns without waiting; since both fences start at 0, a wait
// for 0 never blocks.
void Renderer::WaitForFence(ID3D12Fence* fence, uint64_t value)
{
    if (fence->GetCompletedValue() >= value)
        return;
    fence->SetEventOnCompletion(value, fenceEvent);
    WaitForSingleObject(fenceEvent, INFINITE);
}

void Renderer::BeginResourceUploads()
{
    // A list still recording is run first; never is an open list reset.
    if (uploadListOpen)
        SubmitUploadList();
    // The allocator keeps the memory of every list recorded on it until it is reset, which
    // is allowed once the GPU has run them.
    WaitForFence(uploadFence, uploadFenceValue);
    // On failure uploadListOpen stays false and currentCommandList is null, so upload recording
    // finds no list.
    if (FAILED(uploadCommandAllocator->Reset()) || FAILED(uploadCommandList->Reset(uploadCommandAllocator, nullptr)))
    {
        ReportOnce(kReportNoCommandList, "the upload command list could not be opened; textures stay empty");
        currentCommandList = nullptr;
        return;
    }
    uploadListOpen = true;
    currentCommandList = uploadCommandList;
}

bool Renderer::BeginFrame()
{
    // An upload list still recording is submitted before the frame, so its copies run ahead of
    // this frame's draws on the queue.
    if (uploadListOpen)
        SubmitUploadList();
    const uint64_t frame = frameCounter;
    // At most two frames in flight: frame n - 2 used this frame's allocator.
    if (frame >= 2)
        WaitForFence(frameFence, frame - 1);
    // Frame n uses allocator and list n & 1. For frame 5 that is index 1; the wait for fence value
    // 4 means frame 3, the last user of index 1, has finished, since each frame signals its number
    // plus one.
    ID3D12CommandAllocator* allocator = frameCommandAllocators[frame & 1];
    ID3D12GraphicsCommandList* list = frameCommandLists[frame & 1];
    // The pacing made visible: the allocator must not be reset before the fence passes frame - 2.
    if (BackendVerbose())
        std::fprintf(stderr, "frame %llu: allocator %u reset at fence %llu\n", static_cast<unsigned long long>(frame),
                     unsigned(frame & 1), static_cast<unsigned long long>(frameFence->GetCompletedValue()));
    if (FAILED(allocator->Reset()) || FAILED(list->Reset(allocator, nullptr)))
    {
        currentCommandList = nullptr;
        return false;
    }
    currentCommandList = list;
    // A freshly reset list has no root signature bound, so the flag starts false each frame until
    // a Bind sets it.
    rootSignatureBound = false;
    // The mask keeps the index within the two back buffers and their views.
    backBufferIndex = swapChain->GetCurrentBackBufferIndex() & 1;
    // The back buffer moves from the present state to the render target state for drawing;
    // EndFrame moves it back before presenting.
    const D3D12_RESOURCE_BARRIER barrier =
        Transition(backBuffers[backBufferIndex], D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    list->ResourceBarrier(1, &barrier);
    const D3D12_CPU_DESCRIPTOR_HANDLE target = {rtvHandles[backBufferIndex]};
    // No depth-stencil view is bound, matching the disabled depth and stencil of the pipelines.
    list->OMSetRenderTargets(1, &target, FALSE, nullptr);
    const D3D12_VIEWPORT viewport = {0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
    const D3D12_RECT scissor = {0, 0, LONG(width), LONG(height)};
    list->RSSetViewports(1, &viewport);
    list->RSSetScissorRects(1, &scissor);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The clear sets alpha to 1, which the pipelines' alpha blend then leaves as it is.
    list->ClearRenderTargetView(target, white, 0, nullptr);
    return true;
}

int32_t Renderer::BeginGpuTimer()
{
    // Frame n writes slot n & 3: frame 6 uses slot 2, with timestamps 4 and 5, resolved to bytes
    // 32 to 47 of the read-back buffer.
    const uint32_t slot = uint32_t(frameCounter & 3);
    currentCommandList->EndQuery(timestampHeap, D3D12_QUERY_TYPE_TIMESTAMP, 2 * slot);
    return int32_t(slot);
}

int32_t Renderer::EndGpuTimer()
{
    const uint32_t slot = uint32_t(frameCounter & 3);
    currentCommandList->EndQuery(timestampHeap, D3D12_QUERY_TYPE_TIMESTAMP, 2 * slot + 1);
    currentCommandList->ResolveQueryData(timestampHeap, D3D12_QUERY_TYPE_TIMESTAMP, 2 * slot, 2, readbackBuffer,
                                         16 * slot);
    // Before frame 3 no earlier frame's timestamps have been resolved and completed, so 0 is
    // returned.
    if (frameCounter < 3)
        return 0;
    // Frame n - 3 wrote this slot and has finished: the frame pacing of the last frame saw to it.
    const uint32_t measured = (slot + 1) & 3;
    const uint64_t begin = readbackTimestamps[2 * measured];
    const uint64_t end = readbackTimestamps[2 * measured + 1];
    // A timestamp that went backwards gives -1 rather than a huge unsigned difference.
    if (end < begin)
        return -1;
    const float microseconds = float(end - begin) * ticksToMicroseconds;
    // The clamp keeps the float-to-int conversion in range; a measurement at or above INT32_MAX
    // microseconds returns INT32_MAX.
    return microseconds >= float(INT32_MAX) ? INT32_MAX : int32_t(microseconds);
}

// Ends the frame that BeginFrame started: the back buffer goes back to the present state, the list
// runs and is presented, and frameFence is then signaled with the new frame count, so the value n
// + 1 marks frame n as done.
void Renderer::EndFrame()
{
    ID3D12GraphicsCommandList* list = currentCommandList;
    const D3D12_RESOURCE_BARRIER barrier =
        Transition(backBuffers[backBufferIndex], D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    list->ResourceBarrier(1, &barrier);
    list->Close();
    ID3D12CommandList* lists[1] = {list};
    commandQueue->ExecuteCommandLists(1, lists);
    swapChain->Present(0, presentFlags);
    ++frameCounter;
    commandQueue->Signal(frameFence, frameCounter);
    uploadAllocator->Collect();
}

void Renderer::WaitForFrames()
{
    // frameCounter is the last value signaled, so this waits until every submitted frame has
    // finished on the GPU.
    WaitForFence(frameFence, frameCounter);
}

void Renderer::WaitIdle()
{
    // Copies recorded into textures that the caller is about to release must run first.
    if (uploadListOpen)
        SubmitUploadList();
    // The null checks let WaitIdle run after a partial Init, when a fence may not exist.
    if (frameFence)
        WaitForFence(frameFence, frameCounter);
    if (uploadFence)
        WaitForFence(uploadFence, uploadFenceValue);
}

void Renderer::Shutdown()
{
    // Waiting needs the queue, both fences and the event; after a partial Init any of them may be
    // missing, and the wait is then skipped.
    if (commandQueue && frameFence && uploadFence && fenceEvent)
        WaitIdle();
    // The shader slots are released from the last to the first.
    for (int32_t slot = kShaderSlotCount - 1; slot >= 0; --slot)
        ReleaseObject(shaderCache[slot], "shaderCache", slot);
    ReleaseObject(dxcCompiler, "dxcCompiler");
    ReleaseObject(dxcUtils, "dxcUtils");
    // The compiler's objects above run code of the library: it goes after them.
    if (dxcModule)
    {
        FreeLibrary(static_cast<HMODULE>(dxcModule));
        dxcModule = nullptr;
        LogDone("freed", gSubstituteShaders ? kSubstituteCompilerLibrary : "dxcompiler.dll");
        d3dCompile = nullptr;
    }
    if (uploadAllocator)
    {
        uploadAllocator->Destroy();
        uploadAllocator = nullptr;
        LogDone("destroyed", "uploadAllocator");
    }
    // The mapped buffers are unmapped before they are released, and their pointers cleared so no
    // one writes through them.
    if (uploadMemory)
        uploadBuffer->Unmap(0, nullptr);
    uploadMemory = nullptr;
    ReleaseObject(uploadBuffer, "uploadBuffer");
    if (readbackTimestamps)
        readbackBuffer->Unmap(0, nullptr);
    readbackTimestamps = nullptr;
    ReleaseObject(readbackBuffer, "readbackBuffer");
    ReleaseObject(timestampHeap, "timestampHeap");
    // currentCommandList points at one of the lists released below, so it is cleared first.
    currentCommandList = nullptr;
    ReleaseObject(frameCommandLists[1], "frameCommandList", 1);
    ReleaseObject(frameCommandLists[0], "frameCommandList", 0);
    ReleaseObject(uploadCommandList, "uploadCommandList");
    ReleaseObject(frameCommandAllocators[1], "frameCommandAllocator", 1);
    ReleaseObject(frameCommandAllocators[0], "frameCommandAllocator", 0);
    ReleaseObject(uploadCommandAllocator, "uploadCommandAllocator");
    if (fenceEvent)
    {
        CloseHandle(static_cast<HANDLE>(fenceEvent));
        fenceEvent = nullptr;
        LogDone("closed", "fenceEvent");
    }
    ReleaseObject(uploadFence, "uploadFence");
    ReleaseObject(frameFence, "frameFence");
    ReleaseObject(rtvHeap, "rtvHeap");
    ReleaseObject(backBuffers[1], "backBuffer", 1);
    ReleaseObject(backBuffers[0], "backBuffer", 0);
    ReleaseObject(swapChain, "swapChain");
    ReleaseObject(commandQueue, "commandQueue");
    // The device goes after every object created from it, then the adapter and the factory, the
    // reverse of their creation order.
    ReleaseObject(device, "device");
    ReleaseObject(adapter, "adapter");
    ReleaseObject(factory, "factory");
}

bool Renderer::NextStepFails()
{
    // Each call counts one more step in initSteps, so each creation step in Init asks exactly
    // once.
    return InitStepFails(&initSteps);
}

// Each kind is a bit of reportedFailures: the first report of a kind is printed and the bit set,
// so later reports of that kind are silent.
void Renderer::ReportOnce(uint32_t kind, const char* message)
{
    if (reportedFailures & kind)
        return;
    reportedFailures |= kind;
    std::fprintf(stderr, "Direct3D 12: %s\n", message);
}

} // namespace Vorn
