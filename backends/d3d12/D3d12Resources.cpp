/*
 * Fills the Direct3D 12 description records for buffers and barriers so that callers pass only
 * what varies. CreateBuffer builds a one-dimensional resource of the given byte size and hands it
 * straight to CreateCommittedResource, returning its HRESULT unchanged; Transition only returns a
 * barrier value, which the caller records on its own command list.
 */
#include "backends/d3d12/D3d12Resources.h"

namespace Vorn
{

HRESULT CreateBuffer(ID3D12Device* device, D3D12_HEAP_TYPE heapType, uint64_t size, D3D12_RESOURCE_STATES state,
                     ID3D12Resource** buffer)
{
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = heapType;
    D3D12_RESOURCE_DESC description = {};
    description.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    description.Width = size;
    description.Height = 1;
    description.DepthOrArraySize = 1;
    description.MipLevels = 1;
    description.SampleDesc.Count = 1;
    // Direct3D 12 requires the row-major layout for buffers; Format stays DXGI_FORMAT_UNKNOWN from
    // the zeroed description, as buffers take none.
    description.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    // The clear value is null because only render targets and depth buffers take one.
    return device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &description, state, nullptr,
                                           __uuidof(ID3D12Resource), reinterpret_cast<void**>(buffer));
}

D3D12_RESOURCE_BARRIER Transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after)
{
    D3D12_RESOURCE_BARRIER barrier = {};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    return barrier;
}

} // namespace Vorn
