#pragma once
// The description of a stroke: width, colour, cap, join, miter limit and dash pattern.
#include <cstdint>

namespace Vorn
{

constexpr uint32_t kCapFlat = 'FLAT';
constexpr uint32_t kCapTriangle = 'TRIA';
constexpr uint32_t kCapSquare = 'SQUA';
constexpr uint32_t kCapRound = 'ROND';
constexpr uint32_t kJoinBevel = 'BEVL';
constexpr uint32_t kJoinRound = 'ROND';

struct StrokeStyle
{
    float width;            // full stroke width
    float color[4];         // linear red, green, blue and straight alpha
    uint32_t capType;       // kCapFlat, kCapTriangle, kCapSquare or kCapRound
    uint32_t joinType;      // kJoinBevel or kJoinRound
    float miterLimit;
    int32_t dashCount;      // 0 = solid
    float dashOffset;       // a length along the outline
    const float* dashArray; // dashCount lengths, drawn (even entries) and gap alternately; not owned
};

// Width 1, opaque black, flat caps, bevel joins, miter limit 4, solid.
void InitStrokeStyle(StrokeStyle* style);

} // namespace Vorn
