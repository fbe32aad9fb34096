#pragma once
// The resource records the Direct3D 12 back end builds in several places (and its test programs
// with it): committed row-major buffers and transition barriers.
#include <d3d12.h>

#include <cstdint>

namespace Vorn
{

// A committed row-major buffer of size bytes in a heap of heapType, created in state.
HRESULT CreateBuffer(ID3D12Device* device, D3D12_HEAP_TYPE heapType, uint64_t size, D3D12_RESOURCE_STATES state,
                     ID3D12Resource** buffer);

// A transition of every subresource of resource from one state to another.
D3D12_RESOURCE_BARRIER Transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after);

} // namespace Vorn
