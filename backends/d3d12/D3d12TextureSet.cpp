// The Direct3D 12 TextureSet: default-heap textures filled by copies from upload buffers, and a
// shader-visible heap with their two views.
#include <d3d12.h>

#include "backends/d3d12/BackendClasses.h"
#include "backends/d3d12/CopyLayout.h"
#include "backends/d3d12/D3d12Resources.h"

#include <cstring>

namespace Vorn
{

namespace
{

// Largest 2D texture side Direct3D 12 guarantees.
constexpr int32_t kMaxTextureSide = 16384;

// An upload buffer holding the texels row by row at the copy pitch.
bool CreateUpload(ID3D12Device* device, const void* texels, uint32_t rowBytes, uint32_t pitch, uint32_t rows,
                  ID3D12Resource** upload)
{
    // The size is computed in 64 bits: a curve texture of side 16384 at 16 bytes a texel has a
    // pitch of 262144, and 16384 rows of that is 4 GiB, which would wrap to 0 in 32 bits.
    if (FAILED(CreateBuffer(device, D3D12_HEAP_TYPE_UPLOAD, uint64_t(pitch) * rows, D3D12_RESOURCE_STATE_GENERIC_READ,
                            upload)))
        return false;
    // An empty read range tells Direct3D the CPU reads nothing from this mapping.
    const D3D12_RANGE nothingRead = {0, 0};
    uint8_t* memory = nullptr;
    // On a failed Map the buffer stays in *upload, where Create's failure path releases it.
    if (FAILED((*upload)->Map(0, &nothingRead, reinterpret_cast<void**>(&memory))))
        return false;
    // Each row goes to the start of its pitch-wide slot; the bytes between rowBytes and pitch are
    // not written.
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(memory + uint64_t(row) * pitch, static_cast<const uint8_t*>(texels) + uint64_t(row) * rowBytes,
                    rowBytes);
    (*upload)->Unmap(0, nullptr);
    return true;
}

// A one-mip, single-sample default-heap texture, created already in COPY_DEST so that RecordCopy
// can fill it without a barrier first.
bool CreateTexture(ID3D12Device* device, int32_t width, int32_t height, DXGI_FORMAT format, ID3D12Resource** texture)
{
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    D3D12_RESOURCE_DESC description = {};
    description.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    description.Width = uint64_t(width);
    description.Height = UINT(height);
    description.DepthOrArraySize = 1;
    description.MipLevels = 1;
    description.Format = format;
    description.SampleDesc.Count = 1;
    // LAYOUT_UNKNOWN lets the driver choose the texture's layout.
    description.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
    return SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &description,
                                                     D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                     __uuidof(ID3D12Resource), reinterpret_cast<void**>(texture)));
}

// Records a copy of the whole upload buffer, read as one footprint at offset 0, into mip 0 of
// texture; pitch must be the one CreateUpload laid the rows out with.
void RecordCopy(ID3D12GraphicsCommandList* list, ID3D12Resource* texture, ID3D12Resource* upload, DXGI_FORMAT format,
                int32_t width, int32_t height, uint32_t pitch)
{
    D3D12_TEXTURE_COPY_LOCATION destination = {};
    destination.pResource = texture;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    destination.SubresourceIndex = 0;
    D3D12_TEXTURE_COPY_LOCATION source = {};
    source.pResource = upload;
    source.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    source.PlacedFootprint.Offset = 0;
    source.PlacedFootprint.Footprint = {format, UINT(width), UINT(height), 1, pitch};
    list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
}

// Writes a two-dimensional shader resource view of the texture's single mip into the descriptor
// slot at where.
void WriteView(ID3D12Device* device, ID3D12Resource* texture, DXGI_FORMAT format, D3D12_CPU_DESCRIPTOR_HANDLE where)
{
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    view.Format = format;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Texture2D.MostDetailedMip = 0;
    view.Texture2D.MipLevels = 1;
    view.Texture2D.PlaneSlice = 0;
    view.Texture2D.ResourceMinLODClamp = 0.0f;
    device->CreateShaderResourceView(texture, &view, where);
}

} // namespace

TextureSet::TextureSet()
    : curveUpload(nullptr), bandUpload(nullptr), curveTexture(nullptr), bandTexture(nullptr),
      descriptorHeap(nullptr), descriptorTable(0)
{
}

// Releases in the reverse of the order in which Create makes the objects.
TextureSet::~TextureSet()
{
    ReleaseObject(descriptorHeap, nullptr);
    ReleaseObject(bandTexture, nullptr);
    ReleaseObject(curveTexture, nullptr);
    ReleaseObject(bandUpload, nullptr);
    ReleaseObject(curveUpload, nullptr);
}

// Creates both textures and records their filling on the renderer's open command list. The upload
// buffers stay members because the recorded copies read them when the list executes; a later Bind
// uses the heap and table made here.
void TextureSet::Create(uint32_t curveFormat, int32_t curveWidth, int32_t curveHeight, const void* curveTexels,
                        int32_t bandWidth, int32_t bandHeight, const void* bandTexels)
{
    Renderer* renderer = gRenderer;
    ID3D12Device* device = renderer->device;
    ID3D12GraphicsCommandList* list = renderer->currentCommandList;
    // With no open list nothing is created and descriptorHeap stays null, so Bind does nothing for
    // this set.
    if (list == nullptr)
    {
        renderer->ReportOnce(kReportNoCommandList, "textures were made with no command list open; they stay empty");
        return;
    }
    // A side that is zero, negative or over the limit, or missing texels, fails here, before any
    // size is cast to unsigned.
    auto fits = [](int32_t width, int32_t height, const void* texels) {
        return width > 0 && height > 0 && width <= kMaxTextureSide && height <= kMaxTextureSide && texels != nullptr;
    };
    // Any other curveFormat gives half floats: 16 bytes a texel for four 32-bit floats, 8 for four
    // 16-bit ones; a band texel is two 16-bit integers, 4 bytes.
    const bool floats = curveFormat == 'FLT4';
    const DXGI_FORMAT curveFormatDxgi = floats ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_R16G16B16A16_FLOAT;
    const uint32_t curveRowBytes = uint32_t(curveWidth) * (floats ? 16 : 8);
    const uint32_t bandRowBytes = uint32_t(bandWidth) * 4;
    // The uploads and the copies must use the same pitch, so each is computed once here by
    // TextureCopyPitch from the tight row size.
    const uint32_t curvePitch = uint32_t(TextureCopyPitch(curveRowBytes));
    const uint32_t bandPitch = uint32_t(TextureCopyPitch(bandRowBytes));
    D3D12_DESCRIPTOR_HEAP_DESC heapDescription = {};
    heapDescription.Type = D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV;
    // Two descriptors: the curve view first, then the band view, the order in which the table
    // gives them to the shaders.
    heapDescription.NumDescriptors = 2;
    heapDescription.Flags = D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE;
    // The && chain stops at the first failure, so members after it are never created.
    const bool made =
        fits(curveWidth, curveHeight, curveTexels) && fits(bandWidth, bandHeight, bandTexels) &&
        CreateUpload(device, curveTexels, curveRowBytes, curvePitch, uint32_t(curveHeight), &curveUpload) &&
        CreateUpload(device, bandTexels, bandRowBytes, bandPitch, uint32_t(bandHeight), &bandUpload) &&
        CreateTexture(device, curveWidth, curveHeight, curveFormatDxgi, &curveTexture) &&
        CreateTexture(device, bandWidth, bandHeight, DXGI_FORMAT_R16G16_UINT, &bandTexture) &&
        SUCCEEDED(device->CreateDescriptorHeap(&heapDescription, __uuidof(ID3D12DescriptorHeap),
                                               reinterpret_cast<void**>(&descriptorHeap)));
    // Everything made before the failing step is released here, so the set holds nothing.
    if (!made)
    {
        // Drawn without textures, the glyphs show nothing.
        ReleaseObject(descriptorHeap, nullptr);
        ReleaseObject(bandTexture, nullptr);
        ReleaseObject(curveTexture, nullptr);
        ReleaseObject(bandUpload, nullptr);
        ReleaseObject(curveUpload, nullptr);
        renderer->ReportOnce(kReportTextureFailure, "curve or band textures could not be made; what they hold is not drawn");
        return;
    }
    // Both copies are recorded before the barriers, as the textures must still be in COPY_DEST
    // while they are filled.
    RecordCopy(list, curveTexture, curveUpload, curveFormatDxgi, curveWidth, curveHeight, curvePitch);
    RecordCopy(list, bandTexture, bandUpload, DXGI_FORMAT_R16G16_UINT, bandWidth, bandHeight, bandPitch);
    const D3D12_RESOURCE_BARRIER barriers[2] = {
        Transition(curveTexture, D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE),
        Transition(bandTexture, D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE)};
    // Both transitions go in one call, after the copies, so the pixel shader reads the textures
    // only once they are filled.
    list->ResourceBarrier(2, barriers);
    D3D12_CPU_DESCRIPTOR_HANDLE view = descriptorHeap->GetCPUDescriptorHandleForHeapStart();
    WriteView(device, curveTexture, curveFormatDxgi, view);
    // The step between descriptors depends on the device, so it is asked for rather than assumed.
    view.ptr += device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    WriteView(device, bandTexture, DXGI_FORMAT_R16G16_UINT, view);
    // Only the GPU start of the heap is kept; Bind passes it as the table for root parameter 1.
    descriptorTable = descriptorHeap->GetGPUDescriptorHandleForHeapStart().ptr;
}

// Binds the two views as root parameter 1 of the current list, after setting the heap they live
// in.
void TextureSet::Bind()
{
    Renderer* renderer = gRenderer;
    // The table is a root parameter: it needs a drawable's root signature set first.
    if (descriptorHeap == nullptr || !renderer->rootSignatureBound || renderer->currentCommandList == nullptr)
        return;
    // The heap holding the table must be set on the list before the table is bound.
    renderer->currentCommandList->SetDescriptorHeaps(1, &descriptorHeap);
    renderer->currentCommandList->SetGraphicsRootDescriptorTable(1, D3D12_GPU_DESCRIPTOR_HANDLE{descriptorTable});
}

} // namespace Vorn
