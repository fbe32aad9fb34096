// The Direct3D 12 DrawState: root signature and the two pipeline states from the Renderer's
// cached shaders, vertex and index data in blocks of the upload buffer, and the draws.
#include <d3d12.h>

#include "backends/d3d12/BackendClasses.h"
#include "backends/d3d12/DxcInterfaces.h"
#include "backends/d3d12/UploadAllocator.h"

namespace Vorn
{

namespace
{

// Four float4 attributes of 16 bytes each at offsets 0, 16, 32 and 48, then one RGBA8 attribute of
// 4 bytes at offset 64, give 64 + 4 = 68 bytes per vertex; the vertex buffer view in Bind uses the
// same stride.
constexpr UINT kVertexStride = 68;

// Five attributes in input slot 0, all under the semantic ATTRIB with indices 0 to 4, so the
// vertex shader must declare its inputs as ATTRIB0 to ATTRIB4 with these formats.
const D3D12_INPUT_ELEMENT_DESC kInputLayout[] = {
    {"ATTRIB", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"ATTRIB", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"ATTRIB", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 32, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"ATTRIB", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 48, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"ATTRIB", 4, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 64, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
};

// The 18 constants (b0) for the vertex shader, the two textures (t0, t1) for the pixel shader.
bool CreateRootSignature(ID3D12Device* device, ID3D12RootSignature** rootSignature)
{
    // One descriptor range of two shader resource views, starting at register t0, becomes the
    // table of root parameter 1.
    D3D12_DESCRIPTOR_RANGE textures = {};
    textures.RangeType = D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
    textures.NumDescriptors = 2;
    textures.OffsetInDescriptorsFromTableStart = 0;
    D3D12_ROOT_PARAMETER parameters[2] = {};
    // Root parameter 0 holds the constants inline in the root signature, so Bind can set them with
    // SetGraphicsRoot32BitConstants at index 0 without any constant buffer.
    parameters[0].ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
    parameters[0].Constants.Num32BitValues = kShaderConstantCount;
    parameters[0].ShaderVisibility = D3D12_SHADER_VISIBILITY_VERTEX;
    parameters[1].ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameters[1].DescriptorTable.NumDescriptorRanges = 1;
    parameters[1].DescriptorTable.pDescriptorRanges = &textures;
    parameters[1].ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    D3D12_ROOT_SIGNATURE_DESC description = {};
    description.NumParameters = 2;
    description.pParameters = parameters;
    // Without this flag the pipelines built with kInputLayout could not use the input assembler.
    description.Flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    ID3DBlob* serialized = nullptr;
    ID3DBlob* messages = nullptr;
    // The error blob is released at once whatever the result; only the HRESULT decides success.
    HRESULT result = D3D12SerializeRootSignature(&description, D3D_ROOT_SIGNATURE_VERSION_1, &serialized, &messages);
    if (messages)
        messages->Release();
    if (FAILED(result))
        return false;
    result = device->CreateRootSignature(0, serialized->GetBufferPointer(), serialized->GetBufferSize(),
                                         __uuidof(ID3D12RootSignature), reinterpret_cast<void**>(rootSignature));
    // The serialized blob is only read while the device creates the root signature, so it is
    // released right after, on success and on failure alike.
    serialized->Release();
    return SUCCEEDED(result);
}

// Sets only the color factors and operation of a render target; the alpha blend is set apart in
// BuildPipeline.
void SetColorBlend(D3D12_RENDER_TARGET_BLEND_DESC* target, D3D12_BLEND source, D3D12_BLEND destination,
                   D3D12_BLEND_OP operation)
{
    target->SrcBlend = source;
    target->DestBlend = destination;
    target->BlendOp = operation;
}

// The returned structure points into the blob without owning it, so the blob must stay alive until
// the pipeline state has been created.
D3D12_SHADER_BYTECODE Bytecode(IDxcBlob* code)
{
    return {code->GetBufferPointer(), code->GetBufferSize()};
}

} // namespace

DrawState::DrawState()
    : rootSignature(nullptr), pipelineState(nullptr), overlayPipelineState(nullptr), vertexBlock(nullptr),
      indexBlock(nullptr), vertexBufferAddress(0), vertexBufferSize(0), indexBufferAddress(0), indexBufferSize(0),
      pipelineBound(false), vertexCount{}, indexCount{}, firstIndex{}
{
}

// The blocks go back to the allocator first; the pipeline states are released before the root
// signature they were created with.
DrawState::~DrawState()
{
    GiveUpBlocks();
    ReleaseObject(overlayPipelineState, nullptr);
    ReleaseObject(pipelineState, nullptr);
    ReleaseObject(rootSignature, nullptr);
}

// Returns both blocks to the upload allocator, if a renderer still exists, and clears the
// addresses and sizes, so Bind and Draw see a drawable without geometry until AllocateBuffers
// succeeds again.
void DrawState::GiveUpBlocks()
{
    // The allocator hands them out again three frames later, when no frame reads them.
    if (UploadAllocator* allocator = gRenderer ? gRenderer->uploadAllocator : nullptr)
    {
        allocator->Free(indexBlock);
        allocator->Free(vertexBlock);
    }
    indexBlock = nullptr;
    vertexBlock = nullptr;
    vertexBufferAddress = 0;
    vertexBufferSize = 0;
    indexBufferAddress = 0;
    indexBufferSize = 0;
}

// Builds the filled pipeline and, when an overlay shader exists, a wireframe pipeline from the
// same description. Any failure leaves the matching pipeline state null, so Bind marks the
// pipeline unbound and Draw skips the drawable.
void DrawState::BuildPipeline(uint32_t, uint32_t vertexShaderIndex, uint32_t pixelShaderIndex, uint32_t renderFlags)
{
    Renderer* renderer = gRenderer;
    IDxcBlob* vertexCode = nullptr;
    IDxcBlob* pixelCode = nullptr;
    IDxcBlob* overlayCode = nullptr;
    if (!GetPipelineShaders(renderer, vertexShaderIndex, pixelShaderIndex, &vertexCode, &pixelCode, &overlayCode))
        return; // reported: the drawable is left out
    ID3D12Device* device = renderer->device;
    if (!CreateRootSignature(device, &rootSignature))
    {
        renderer->ReportOnce(kReportPipelineFailure, "a drawable's root signature could not be made; it is left out");
        return;
    }

    D3D12_GRAPHICS_PIPELINE_STATE_DESC description = {};
    description.pRootSignature = rootSignature;
    description.VS = Bytecode(vertexCode);
    description.PS = Bytecode(pixelCode);
    D3D12_RENDER_TARGET_BLEND_DESC& target = description.BlendState.RenderTarget[0];
    target.BlendEnable = TRUE;
    target.LogicOpEnable = FALSE;
    // Premultiplied adds the source to the destination scaled by one minus source alpha; Minimum
    // keeps the smaller of source and destination per channel, since the blend factors do not
    // apply to the min operation; SourceAlpha is the usual alpha blend.
    switch (BlendModeOf(renderFlags))
    {
    case BlendMode::Premultiplied:
        SetColorBlend(&target, D3D12_BLEND_ONE, D3D12_BLEND_INV_SRC_ALPHA, D3D12_BLEND_OP_ADD);
        break;
    case BlendMode::Minimum:
        SetColorBlend(&target, D3D12_BLEND_ONE, D3D12_BLEND_ONE, D3D12_BLEND_OP_MIN);
        break;
    case BlendMode::SourceAlpha:
        SetColorBlend(&target, D3D12_BLEND_SRC_ALPHA, D3D12_BLEND_INV_SRC_ALPHA, D3D12_BLEND_OP_ADD);
        break;
    }
    // Alpha keeps what the clear left.
    target.SrcBlendAlpha = D3D12_BLEND_ZERO;
    // With a source factor of zero and a destination factor of one, the written alpha is 0 *
    // source + 1 * destination, which is the destination alpha unchanged.
    target.DestBlendAlpha = D3D12_BLEND_ONE;
    target.BlendOpAlpha = D3D12_BLEND_OP_ADD;
    target.LogicOp = D3D12_LOGIC_OP_NOOP;
    target.RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    description.SampleMask = 0xFFFFFFFFu;
    description.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
    // With culling off, triangles of both windings are drawn, so the winding setting below changes
    // no output.
    description.RasterizerState.CullMode = D3D12_CULL_MODE_NONE;
    description.RasterizerState.FrontCounterClockwise = TRUE;
    description.RasterizerState.DepthClipEnable = TRUE;
    description.RasterizerState.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;
    // Depth and stencil are off, matching BeginFrame, which binds no depth-stencil view.
    description.DepthStencilState.DepthEnable = FALSE;
    description.DepthStencilState.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ZERO;
    description.DepthStencilState.DepthFunc = D3D12_COMPARISON_FUNC_ALWAYS;
    description.DepthStencilState.StencilEnable = FALSE;
    description.DepthStencilState.StencilReadMask = 0xFF;
    description.DepthStencilState.StencilWriteMask = 0xFF;
    const D3D12_DEPTH_STENCILOP_DESC keep = {D3D12_STENCIL_OP_KEEP, D3D12_STENCIL_OP_KEEP, D3D12_STENCIL_OP_KEEP,
                                             D3D12_COMPARISON_FUNC_ALWAYS};
    description.DepthStencilState.FrontFace = keep;
    description.DepthStencilState.BackFace = keep;
    // The count 5 must match the number of entries in kInputLayout.
    description.InputLayout = {kInputLayout, 5};
    description.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    description.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    description.NumRenderTargets = 1;
    // The sRGB format must match the render target views that InitDeviceObjects creates for the
    // back buffers.
    description.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    description.SampleDesc.Count = 1;
    if (FAILED(device->CreateGraphicsPipelineState(&description, __uuidof(ID3D12PipelineState),
                                                   reinterpret_cast<void**>(&pipelineState))))
    {
        // Set back to null so that BindPipeline sees no pipeline and Draw returns early.
        pipelineState = nullptr;
        renderer->ReportOnce(kReportPipelineFailure, "a drawable's pipeline state could not be made; it is left out");
        return;
    }
    // The overlay reuses the whole description of the filled pipeline; only the pixel shader, the
    // color blend and the fill mode change below.
    if (overlayCode == nullptr)
        return; // reported: the drawable goes without its wireframe
    description.PS = Bytecode(overlayCode);
    // ONE and ZERO with ADD write the overlay color over the target; the alpha factors set earlier
    // still keep the destination alpha.
    SetColorBlend(&target, D3D12_BLEND_ONE, D3D12_BLEND_ZERO, D3D12_BLEND_OP_ADD);
    description.RasterizerState.FillMode = D3D12_FILL_MODE_WIREFRAME;
    if (FAILED(device->CreateGraphicsPipelineState(&description, __uuidof(ID3D12PipelineState),
                                                   reinterpret_cast<void**>(&overlayPipelineState))))
    {
        overlayPipelineState = nullptr;
        renderer->ReportOnce(kReportPipelineFailure,
                             "a drawable's overlay pipeline state could not be made; it goes without its wireframe");
    }
}

// Frees the previous blocks, then takes one block for vertices and one for 16-bit indices, handing
// their CPU addresses out through out. Returns true with null data pointers for zero vertices, and
// false only when no room is found after one wait.
bool DrawState::AllocateBuffers(uint32_t vertexCount, uint32_t triangleCount, GeometryBuffer* out)
{
    Renderer* renderer = gRenderer;
    UploadAllocator* allocator = renderer->uploadAllocator;
    GiveUpBlocks();
    out->vertexData = nullptr;
    out->indexData = nullptr;
    out->vertexOffset = 0;
    out->indexOffset = 0;
    out->baseVertex = 0;
    if (vertexCount == 0)
        return true;
    const uint64_t vertexBytes = uint64_t(vertexCount) * kVertexStride;
    // Three 16-bit indices per triangle make 6 bytes: 50 triangles need 300 bytes, while 100
    // vertices need 100 * 68 = 6800 bytes.
    const uint64_t indexBytes = uint64_t(triangleCount) * 6;
    // The first attempt uses what is free now; the second runs only after the wait for all frames
    // has let the allocator take back the blocks given up.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        vertexBlock = allocator->Allocate(vertexBytes);
        // The index block is only asked for once the vertex block exists and there are indices at
        // all.
        indexBlock = vertexBlock && indexBytes ? allocator->Allocate(indexBytes) : nullptr;
        if (vertexBlock && (indexBytes == 0 || indexBlock))
            break;
        // A half success, a vertex block without its index block, is given back so that neither
        // block is held while waiting or after failing.
        GiveUpBlocks();
        if (attempt == 0)
        {
            // The frames in flight hold blocks given up in the last three frames: once the GPU
            // has finished them, those blocks are free at once.
            renderer->WaitForFrames();
            allocator->CollectAfterIdle();
        }
    }
    // After both attempts fail, GiveUpBlocks has cleared vertexBlock, so this one test covers
    // failure of either block.
    if (vertexBlock == nullptr)
    {
        renderer->ReportOnce(kReportBufferFailure,
                             "the upload buffer is full; drawables that find no room are left without geometry");
        return false;
    }
    // The GPU address and the CPU pointer share the block's offset, because the whole upload
    // buffer stays mapped at uploadMemory while its GPU address is uploadAddress.
    vertexBufferAddress = renderer->uploadAddress + vertexBlock->offset;
    vertexBufferSize = uint32_t(vertexBytes);
    out->vertexData = renderer->uploadMemory + vertexBlock->offset;
    // With zero triangles there is no index block: indexData stays null and Bind and Draw skip the
    // drawable.
    if (indexBlock)
    {
        indexBufferAddress = renderer->uploadAddress + indexBlock->offset;
        indexBufferSize = uint32_t(indexBytes);
        out->indexData = renderer->uploadMemory + indexBlock->offset;
    }
    return true;
}

// Nothing to do: the data were written straight into the mapped upload buffer, which the GPU reads
// in place.
void DrawState::FinishBuffers()
{
}

// Records the root signature, the given pipeline, the packed constants and the buffer views on the
// current command list. pipelineBound tells Draw whether anything was bound; with no pipeline or
// no open list it stays false and nothing is recorded.
void DrawState::Bind(const Matrix4& matrix, ID3D12PipelineState* pipeline)
{
    Renderer* renderer = gRenderer;
    ID3D12GraphicsCommandList* list = renderer->currentCommandList;
    pipelineBound = pipeline != nullptr && list != nullptr;
    if (!pipelineBound)
        return;
    list->SetGraphicsRootSignature(rootSignature);
    renderer->rootSignatureBound = true;
    list->SetPipelineState(pipeline);
    float constants[kShaderConstantCount];
    // The constants are built from the matrix and the renderer's width and height, and fill
    // parameter 0 of the root signature from its first value.
    PackShaderConstants(matrix, renderer->width, renderer->height, constants);
    list->SetGraphicsRoot32BitConstants(0, kShaderConstantCount, constants, 0);
    // A triangle list fits the triangle topology type of both pipelines and the 6 bytes of indices
    // per triangle.
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // A drawable without geometry draws nothing and binds no views: a view of GPU address 0 is
    // no buffer, and a device may look it up as one.
    if (vertexBlock == nullptr || indexBlock == nullptr)
        return;
    // The sizes are the byte counts that AllocateBuffers computed, so a draw cannot read past its
    // own blocks.
    const D3D12_VERTEX_BUFFER_VIEW vertexView = {vertexBufferAddress, vertexBufferSize, kVertexStride};
    const D3D12_INDEX_BUFFER_VIEW indexView = {indexBufferAddress, indexBufferSize, DXGI_FORMAT_R16_UINT};
    list->IASetVertexBuffers(0, 1, &vertexView);
    list->IASetIndexBuffer(&indexView);
}

void DrawState::BindPipeline(const Matrix4& matrix)
{
    Bind(matrix, pipelineState);
}

void DrawState::BindOverlayPipeline(const Matrix4& matrix)
{
    Bind(matrix, overlayPipelineState);
}

void DrawState::Draw(int32_t slot, uint32_t, bool)
{
    // Slots run from 0 to 7; an empty slot, an unbound pipeline or a drawable without indices
    // draws nothing.
    if (slot < 0 || slot >= 8 || vertexCount[slot] == 0 || !pipelineBound || indexBlock == nullptr)
        return;
    // Draws one instance of the slot's indices starting at firstIndex with a base vertex of 0, so
    // the indices address the vertex block from its start.
    gRenderer->currentCommandList->DrawIndexedInstanced(indexCount[slot], 1, firstIndex[slot], 0, 0);
}

} // namespace Vorn
