// A Windows program that runs the Direct3D 11 back end on a screen-sized window, for the checks
// under wine (d3d11-wine.sh): the white clear, sRGB encoding of a cleared and of a shader-written
// grey, the GPU timer, the shader compiler's refusals and the release of every object.
//
// It shows the white page until the key G, then a page cleared to linear grey 0.5 whose right
// half a shader of its own fills with linear grey 0.25; ESC ends it. Its last line says whether
// the timer kept its promises; the exit code is 0 only when it did.
#include <windows.h>
#include <d3d11.h>
#include <d3dcompiler.h>

#include "backends/d3d11/BackendClasses.h"
#include "renderer/shader/RenderFlags.h"
#include "tests/backends/ProbeWindowWin32.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{

using namespace Vorn;

bool gQuit = false;
bool gGrey = false;

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
        gQuit = true;
    else if (message == WM_KEYDOWN && wParam == 'G')
        gGrey = true;
    else if (message == WM_CLOSE)
        gQuit = true;
    else
        return DefWindowProcW(window, message, wParam, lParam);
    return 0;
}

// A triangle that covers the right half of the target, in one colour, written simply enough
// for any HLSL compiler.
const char kPassVertexShader[] = "float4 main(float4 position : POSITION) : SV_Position\n"
                                 "{\n"
                                 "    return position;\n"
                                 "}\n";
const char kGreyPixelShader[] = "float4 main() : SV_Target\n"
                                "{\n"
                                "    return float4(0.25, 0.25, 0.25, 1.0);\n"
                                "}\n";
const float kRightHalf[12] = {0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 3.0f, 0.0f, 1.0f, 2.0f, -1.0f, 0.0f, 1.0f};

ID3D10Blob* Compile(const char* text, const char* target)
{
    ID3D10Blob* code = nullptr;
    ID3D10Blob* messages = nullptr;
    const HRESULT result =
        D3DCompile(text, std::strlen(text), nullptr, nullptr, nullptr, "main", target, 0, 0, &code, &messages);
    if (FAILED(result) || code == nullptr)
        std::printf("probe: its own %s shader did not compile: %.*s\n", target,
                    messages ? int(messages->GetBufferSize()) : 0,
                    messages ? static_cast<const char*>(messages->GetBufferPointer()) : "");
    if (messages)
        messages->Release();
    return FAILED(result) ? nullptr : code;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    int32_t width = 0;
    int32_t height = 0;
    HWND window = Test::OpenProbeWindow(instance, L"VornProbe", ProbeWindowProc, &width, &height);
    SetFocus(window);

    Renderer* renderer = new Renderer(width, height);
    gRenderer = renderer;
    if (!renderer->Init(instance, window))
    {
        delete renderer;
        DestroyWindow(window);
        return 1;
    }
    std::printf("probe: device \"%s\"\n", renderer->deviceName);

    // Drawables of the same and of other flags: each shader is compiled (or refused) once.
    const uint32_t flagSets[] = {0, 0, kRenderWeight | kRenderSuper, kRenderMulticolor, kRenderCoverage, 0};
    DrawState* drawStates = new DrawState[6];
    for (int i = 0; i < 6; ++i)
    {
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(flagSets[i], &vertexIndex, &pixelIndex);
        drawStates[i].BuildPipeline(kGeometryQuad, uint32_t(vertexIndex), uint32_t(pixelIndex), flagSets[i]);
    }
    int ready = 0;
    for (int i = 0; i < 6; ++i)
        ready += drawStates[i].pipelineReady;
    std::printf("probe: %d of 6 drawables have a pipeline\n", ready);
    // A quad of geometry for the first drawable: drawn only where its shaders compiled.
    GeometryBuffer geometry;
    if (drawStates[0].AllocateBuffers(4, 2, &geometry))
    {
        std::memset(geometry.vertexData, 0, 4 * 68);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(geometry.indexData, indices, sizeof(indices));
        drawStates[0].FinishBuffers();
        drawStates[0].vertexCount[0] = 4;
        drawStates[0].indexCount[0] = 6;
        drawStates[0].firstIndex[0] = 0;
    }
    else
    {
        std::printf("probe: no buffers for four vertices\n");
    }

    ID3D10Blob* passCode = Compile(kPassVertexShader, "vs_4_0");
    ID3D10Blob* greyCode = Compile(kGreyPixelShader, "ps_4_0");
    ID3D11VertexShader* passShader = nullptr;
    ID3D11PixelShader* greyShader = nullptr;
    ID3D11InputLayout* positionLayout = nullptr;
    ID3D11Buffer* triangle = nullptr;
    if (passCode && greyCode)
    {
        const D3D11_INPUT_ELEMENT_DESC position = {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0,
                                                   D3D11_INPUT_PER_VERTEX_DATA, 0};
        D3D11_BUFFER_DESC description = {};
        description.ByteWidth = sizeof(kRightHalf);
        description.Usage = D3D11_USAGE_IMMUTABLE;
        description.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        const D3D11_SUBRESOURCE_DATA data = {kRightHalf, 0, 0};
        ID3D11Device* device = renderer->device;
        if (FAILED(device->CreateVertexShader(passCode->GetBufferPointer(), passCode->GetBufferSize(), nullptr,
                                              &passShader)) ||
            FAILED(device->CreatePixelShader(greyCode->GetBufferPointer(), greyCode->GetBufferSize(), nullptr,
                                             &greyShader)) ||
            FAILED(device->CreateInputLayout(&position, 1, passCode->GetBufferPointer(), passCode->GetBufferSize(),
                                             &positionLayout)) ||
            FAILED(device->CreateBuffer(&description, &data, &triangle)))
            triangle = nullptr;
    }
    const bool greyDrawn = triangle != nullptr;
    std::printf("probe: shader-written grey %s\n", greyDrawn ? "drawn" : "not drawn");
    std::fflush(stdout);

    bool timerKept = true;
    int negative = 0;
    uint64_t frames = 0;
    const ULONGLONG deadline = GetTickCount64() + 120000;
    while (!gQuit && GetTickCount64() < deadline)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (!renderer->BeginFrame())
            continue;
        renderer->BeginGpuTimer();
        Matrix4 identity;
        identity.SetIdentity();
        drawStates[0].BindPipeline(identity);
        drawStates[0].Draw(0, kGeometryQuad, false);
        if (gGrey)
        {
            const float grey[4] = {0.5f, 0.5f, 0.5f, 0.0f};
            renderer->context->ClearRenderTargetView(renderer->renderTargetView, grey);
            if (greyDrawn)
            {
                // The render target and viewport stay as the Renderer set them.
                ID3D11DeviceContext* context = renderer->context;
                const UINT stride = 16;
                const UINT offset = 0;
                context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
                context->RSSetState(nullptr);
                context->IASetInputLayout(positionLayout);
                context->IASetVertexBuffers(0, 1, &triangle, &stride, &offset);
                context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
                context->VSSetShader(passShader, nullptr, 0);
                context->PSSetShader(greyShader, nullptr, 0);
                context->Draw(3, 0);
            }
        }
        const int32_t time = renderer->EndGpuTimer();
        if (renderer->frameCounter < 3 && time != 0)
            timerKept = false;
        negative += time < 0;
        if (renderer->frameCounter >= 3 && renderer->frameCounter < 8)
            std::printf("probe: frame %llu took %d microseconds on the GPU\n",
                        static_cast<unsigned long long>(renderer->frameCounter), int(time));
        renderer->EndFrame();
        ++frames;
        if (frames == 10)
            std::printf("probe: showing frames\n");
        std::fflush(stdout);
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{triangle, positionLayout, greyShader, passShader, greyCode, passCode})
        if (object)
            object->Release();
    delete[] drawStates;
    renderer->Shutdown();
    delete renderer;
    DestroyWindow(window);
    // A timer that never answers in time is allowed to say so, but not on every frame.
    timerKept = timerKept && frames > 3 && negative * 2 < int(frames);
    std::printf("probe: %llu frames, %d without a time; the timer %s\n", static_cast<unsigned long long>(frames),
                negative, timerKept ? "kept its promises" : "broke its promises");
    return gQuit && timerKept ? 0 : 3;
}
