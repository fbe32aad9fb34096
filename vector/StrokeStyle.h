#pragma once
// How a path is stroked: width, colour, caps, joins, miter limit and dash pattern.
#include <cstdint>

namespace Vorn
{

// Cap codes: what an open end of a subpath and each end of a dash gets. 0 is not a cap: inside
// the stroke builders it means that the end joins the neighbouring piece.
constexpr uint32_t kCapFlat = 'FLAT';     // the piece's own straight end edge
constexpr uint32_t kCapSquare = 'SQUA';   // lengthened by the half width, then flat
constexpr uint32_t kCapRound = 'ROND';    // half disc of the half width
constexpr uint32_t kCapTriangle = 'TRIA'; // point one half width beyond the end

// Join codes. Either is replaced by a miter while the miter limit allows it; any other code is
// always mitred.
constexpr uint32_t kJoinBevel = 'BEVL';
constexpr uint32_t kJoinRound = 'ROND';

// Flags of BuildStroke and CountStrokeGeometry.
constexpr uint32_t kStrokeClosed = 1;        // a subpath ending exactly on its start is closed
constexpr uint32_t kStrokeSplitSubpaths = 2; // each subpath ends where it returns to its start

// Longest dash pattern; a longer one draws the stroke solid.
constexpr int32_t kMaxDashCount = 256;

struct StrokeStyle
{
    float width;      // full width in path units; zero, negative or NaN draws nothing
    float color[4];   // linear red, green, blue and straight alpha of every vertex
    uint32_t capType;  // kCap* at open ends and dash ends
    uint32_t joinType; // kJoin* where pieces meet at an angle
    // A corner is mitred while miterLimit^2 > |m|^2, |m| = 1 / cos(turn / 2) the distance from the
    // corner to the miter tip in half widths; a negative limit counts as 0.
    float miterLimit;
    // Entries of dashArray; 0 or less draws solid. A pattern of more than kMaxDashCount entries,
    // with a negative or non-finite entry, or whose entries do not sum to more than 0 draws solid.
    int32_t dashCount;
    float dashOffset;       // distance into the pattern at which each subpath starts
    const float* dashArray; // lengths in path units: even entries drawn, odd entries gaps; not owned
};

// Width 1, opaque black, flat caps, bevel joins, miter limit 4, no dashes.
void InitStrokeStyle(StrokeStyle* style);

} // namespace Vorn
