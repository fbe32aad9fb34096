// The Direct3D 11 DrawState: shader objects from the Renderer's cached code, blend states by
// render flags, dynamic buffers mapped with discard, and the draws.
#include <d3d11.h>

#include "backends/d3d11/BackendClasses.h"

#include <cstdint>

namespace Vorn
{

namespace
{

// Four float4 attributes of 16 bytes each plus one RGBA8 color of 4 bytes: 4 × 16 + 4 = 68 bytes.
// This is the stride that Bind sets and the size per vertex that AllocateBuffers reserves.
constexpr UINT kVertexStride = 68;
// The 18 constants raised to a multiple of 16 bytes.
constexpr UINT kConstantBufferSize = 80;

// Offsets 0, 16, 32, 48 and 64 lay the five attributes end to end in the 68-byte vertex.
// CreateInputLayout is passed the count 5, so adding an element means changing that count too.
// Each ATTRIB index must match an input of the vertex shader, or the layout is not made.
const D3D11_INPUT_ELEMENT_DESC kInputLayout[] = {
    {"ATTRIB", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"ATTRIB", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"ATTRIB", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 32, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"ATTRIB", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 48, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"ATTRIB", 4, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// Blending on, alpha kept as cleared (source zero, destination one), every channel written.
bool CreateBlendState(ID3D11Device* device, D3D11_BLEND source, D3D11_BLEND destination, D3D11_BLEND_OP operation,
                      ID3D11BlendState** state)
{
    D3D11_BLEND_DESC description = {};
    D3D11_RENDER_TARGET_BLEND_DESC& target = description.RenderTarget[0];
    target.BlendEnable = TRUE;
    target.SrcBlend = source;
    target.DestBlend = destination;
    target.BlendOp = operation;
    target.SrcBlendAlpha = D3D11_BLEND_ZERO;
    target.DestBlendAlpha = D3D11_BLEND_ONE;
    target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    return SUCCEEDED(device->CreateBlendState(&description, state));
}

bool CreateDrawingBlendState(ID3D11Device* device, uint32_t renderFlags, ID3D11BlendState** state)
{
    // Premultiplied gives src + dst × (1 − srcAlpha). Minimum gives the per-channel minimum of
    // source and destination; the runtime ignores the factors for the MIN operation. SourceAlpha,
    // like any value not listed, leaves the switch and gives src × srcAlpha + dst × (1 −
    // srcAlpha).
    switch (BlendModeOf(renderFlags))
    {
    case BlendMode::Premultiplied:
        return CreateBlendState(device, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, state);
    case BlendMode::Minimum:
        return CreateBlendState(device, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_OP_MIN, state);
    case BlendMode::SourceAlpha:
        break;
    }
    return CreateBlendState(device, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, state);
}

// Dynamic usage with CPU write access is what lets MapDiscard map the buffer. Sizes that do not
// fit ByteWidth's 32 bits are refused before the device sees them, e.g. 70,000,000 vertices × 68 =
// 4,760,000,000 bytes.
bool CreateDynamicBuffer(ID3D11Device* device, uint64_t size, UINT binding, ID3D11Buffer** buffer)
{
    if (size > UINT32_MAX)
        return false;
    D3D11_BUFFER_DESC description = {};
    description.ByteWidth = UINT(size);
    description.Usage = D3D11_USAGE_DYNAMIC;
    description.BindFlags = binding;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    return SUCCEEDED(device->CreateBuffer(&description, nullptr, buffer));
}

// Discard gives the CPU new memory while draws already submitted keep reading the old contents, so
// a buffer can be refilled without waiting for the GPU. Returns null when the map fails.
void* MapDiscard(ID3D11DeviceContext* context, ID3D11Buffer* buffer)
{
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (FAILED(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return nullptr;
    return mapped.pData;
}

} // namespace

// The counts start at zero, so Draw issues nothing for any slot until the caller fills
// vertexCount, indexCount and firstIndex.
DrawState::DrawState()
    : vertexShader(nullptr), pixelShader(nullptr), overlayShader(nullptr), inputLayout(nullptr),
      vertexBuffer(nullptr), indexBuffer(nullptr), constantBuffer(nullptr), blendState(nullptr),
      overlayBlendState(nullptr), pipelineReady(false), overlayReady(false), buffersMapped(false), pipelineBound(false),
      vertexCount{}, indexCount{}, firstIndex{}
{
}

DrawState::~DrawState()
{
    // Unmaps first, so no buffer is released while it is still mapped.
    FinishBuffers();
    ReleaseObject(overlayBlendState, nullptr);
    ReleaseObject(blendState, nullptr);
    ReleaseObject(indexBuffer, nullptr);
    ReleaseObject(vertexBuffer, nullptr);
    ReleaseObject(constantBuffer, nullptr);
    ReleaseObject(inputLayout, nullptr);
    ReleaseObject(overlayShader, nullptr);
    ReleaseObject(pixelShader, nullptr);
    ReleaseObject(vertexShader, nullptr);
}

void DrawState::BuildPipeline(uint32_t, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex, uint32_t renderFlags)
{
    Renderer* renderer = gRenderer;
    ID3D10Blob* vertexCode = nullptr;
    ID3D10Blob* pixelCode = nullptr;
    ID3D10Blob* overlayCode = nullptr;
    if (!GetPipelineShaders(renderer, vertexShaderIndex, pixelShaderIndex, &vertexCode, &pixelCode, &overlayCode))
        return; // reported: the drawable is left out
    ID3D11Device* device = renderer->device;
    // The chain stops at the first failure. Objects made before it stay in their members and are
    // released by the destructor, while pipelineReady stays false, so BindPipeline binds nothing.
    pipelineReady =
        SUCCEEDED(device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), nullptr,
                                             &vertexShader)) &&
        CreateDynamicBuffer(device, kConstantBufferSize, D3D11_BIND_CONSTANT_BUFFER, &constantBuffer) &&
        SUCCEEDED(device->CreateInputLayout(kInputLayout, 5, vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                            &inputLayout)) &&
        SUCCEEDED(device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(), nullptr,
                                            &pixelShader)) &&
        CreateDrawingBlendState(device, renderFlags, &blendState);
    bool made = pipelineReady;
    // The overlay is tried only when the main pipeline exists and there is overlay code. Without
    // overlay code, overlayReady stays false and nothing is reported, so BindOverlayPipeline binds
    // nothing.
    if (made && overlayCode)
    {
        // ONE/ZERO blending writes the overlay color over the target as it is; the shared alpha
        // factors still keep the destination alpha.
        overlayReady = SUCCEEDED(device->CreatePixelShader(overlayCode->GetBufferPointer(),
                                                           overlayCode->GetBufferSize(), nullptr, &overlayShader)) &&
                       CreateBlendState(device, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, &overlayBlendState);
        made = overlayReady;
    }
    if (!made)
        renderer->ReportOnce(kReportPipelineFailure, "the shader objects or states of a drawable could not be made; it is left out");
}

bool DrawState::AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out)
{
    Renderer* renderer = gRenderer;
    // Buffers still mapped from an earlier call are unmapped before they are released below.
    FinishBuffers();
    // The cursors are cleared first, so every failing return leaves out empty.
    out->vertexData = nullptr;
    out->indexData = nullptr;
    out->vertexOffset = 0;
    out->indexOffset = 0;
    out->baseVertex = 0;
    // The runtime keeps the old buffers alive while submitted draws still read them.
    ReleaseObject(indexBuffer, nullptr);
    ReleaseObject(vertexBuffer, nullptr);
    // An empty drawable succeeds with no buffers; Draw then stops at its check for a null index
    // buffer.
    if (vertexCount == 0)
        return true;
    // Each vertex takes 68 bytes and each triangle three 16-bit indices, 6 bytes. For example,
    // 1,000 vertices and 500 triangles need 68,000 and 3,000 bytes.
    const uint64_t vertexBytes = uint64_t(vertexCount) * kVertexStride;
    const uint64_t indexBytes = uint64_t(triangleCount) * 6;
    bool made = CreateDynamicBuffer(renderer->device, vertexBytes, D3D11_BIND_VERTEX_BUFFER, &vertexBuffer) &&
                (indexBytes == 0 ||
                 CreateDynamicBuffer(renderer->device, indexBytes, D3D11_BIND_INDEX_BUFFER, &indexBuffer));
    if (made)
    {
        out->vertexData = MapDiscard(renderer->context, vertexBuffer);
        // The index buffer is mapped only after the vertex buffer. If its map fails, the vertex
        // buffer is unmapped again, so nothing is left mapped when both are released below.
        if (out->vertexData && indexBuffer)
        {
            out->indexData = MapDiscard(renderer->context, indexBuffer);
            if (out->indexData == nullptr)
                renderer->context->Unmap(vertexBuffer, 0);
        }
        made = out->vertexData != nullptr && (indexBuffer == nullptr || out->indexData != nullptr);
    }
    // The buffers that were made go too, so a later Draw sees no index buffer and draws nothing.
    if (!made)
    {
        out->vertexData = nullptr;
        out->indexData = nullptr;
        ReleaseObject(indexBuffer, nullptr);
        ReleaseObject(vertexBuffer, nullptr);
        renderer->ReportOnce(kReportBufferFailure,
            "vertex or index buffers could not be made or mapped; drawables without memory are left without geometry");
        return false;
    }
    // Set only after every map succeeded, so FinishBuffers unmaps exactly what is mapped.
    buffersMapped = true;
    return true;
}

void DrawState::FinishBuffers()
{
    // Nothing to do when no map is open or when there is no Renderer or context to unmap through.
    if (!buffersMapped || gRenderer == nullptr || gRenderer->context == nullptr)
        return;
    ID3D11DeviceContext* context = gRenderer->context;
    // The vertex buffer always exists while buffersMapped is set; the index buffer exists only
    // when triangles were asked for.
    if (indexBuffer)
        context->Unmap(indexBuffer, 0);
    context->Unmap(vertexBuffer, 0);
    buffersMapped = false;
}

void DrawState::Bind(const Matrix4& matrix, ID3D11PixelShader* shader, ID3D11BlendState* blend,
                     ID3D11RasterizerState* rasterizer)
{
    Renderer* renderer = gRenderer;
    ID3D11DeviceContext* context = renderer->context;
    // A fresh discard map per bind gives each bind its own constants: draws queued after an
    // earlier bind keep reading that bind's matrix.
    float* constants = static_cast<float*>(MapDiscard(context, constantBuffer));
    // A failed map leaves pipelineBound false, so the Draw calls that follow issue nothing.
    pipelineBound = constants != nullptr;
    if (!pipelineBound)
        return;
    // The constants are filled from the matrix and the target size, then unmapped before the
    // buffer is bound for drawing.
    PackShaderConstants(matrix, renderer->width, renderer->height, constants);
    context->Unmap(constantBuffer, 0);
    context->VSSetConstantBuffers(0, 1, &constantBuffer);
    context->VSSetShader(vertexShader, nullptr, 0);
    context->PSSetShader(shader, nullptr, 0);
    context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    context->RSSetState(rasterizer);
    context->IASetInputLayout(inputLayout);
    const UINT stride = kVertexStride;
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    // 16-bit indices match the 6 bytes per triangle that AllocateBuffers reserves, and address
    // vertices 0 to 65,535.
    context->IASetIndexBuffer(indexBuffer, DXGI_FORMAT_R16_UINT, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void DrawState::BindPipeline(const Matrix4& matrix)
{
    // Cleared before the check, so a drawable that was left out does not draw with the previous
    // drawable's pipeline still set on the context.
    pipelineBound = false;
    if (pipelineReady)
        Bind(matrix, pixelShader, blendState, gRenderer->solidRasterizerState);
}

void DrawState::BindOverlayPipeline(const Matrix4& matrix)
{
    pipelineBound = false;
    // The overlay draws the same buffers through the wireframe rasterizer state.
    if (overlayReady)
        Bind(matrix, overlayShader, overlayBlendState, gRenderer->wireframeRasterizerState);
}

void DrawState::Draw(int32_t slot, uint32_t, bool)
{
    // Slots run from 0 to 7, like the count arrays.
    if (slot < 0 || slot >= 8 || vertexCount[slot] == 0 || !pipelineBound || indexBuffer == nullptr)
        return;
    // With base vertex 0, indices count from the start of the vertex buffer. For example,
    // firstIndex 300 and indexCount 90 draw 30 triangles from indices 300 to 389.
    gRenderer->context->DrawIndexed(indexCount[slot], firstIndex[slot], 0);
}

} // namespace Vorn
