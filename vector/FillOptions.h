#pragma once
// Options of one run-time fill build.
#include <cstdint>

namespace Vorn
{

struct FillOptions
{
    int32_t maxBandCount;       // largest band count per direction
    int32_t polygonVertexCount; // largest bounding polygon vertex count; 0 = always the quad
    float polygonEdgeFactor;    // weight of the polygon's diagonals against its area
};

// What a null FillOptions pointer means.
constexpr FillOptions kDefaultFillOptions = {16, 0, 1.0f};

} // namespace Vorn
