#pragma once
// Scratch record of band building for one glyph, colour layer or run-time fill, sized for the
// largest job so that nothing is allocated.
#include "base/geometry/Bezier.h"
#include "base/geometry/Box.h"

#include <cstdint>

namespace Vorn
{

constexpr int32_t kMaxWorkspaceCurves = 8192; // curves of one banded list
constexpr int32_t kMaxBandsPerAxis = 32;      // bands per direction
constexpr float kBandMargin = 1.0f / 1024.0f; // a band's slice is widened by this on both sides

// Band counts of one job: vertical bands split x, horizontal bands split y.
struct BandCounts
{
    int32_t vertical;
    int32_t horizontal;
};

struct CurveWorkspace
{
    QuadraticBezier2 curves[kMaxWorkspaceCurves]; // normalised copy of a run-time fill's curves
    Box2 tightBounds[kMaxWorkspaceCurves];        // per curve: the curve's bounds
    Box2 hullBounds[kMaxWorkspaceCurves];         // per curve: bounds of its three control points
    uint16_t curveLocations[kMaxWorkspaceCurves][2]; // per curve: (x, row) of its first curve texel
    uint16_t hbandCounts[kMaxBandsPerAxis];       // per horizontal band: curves in its list
    uint16_t vbandCounts[kMaxBandsPerAxis];       // per vertical band: curves in its list
    int32_t hbandOffsets[kMaxBandsPerAxis];       // per horizontal band: first entry in bandLists
    int32_t vbandOffsets[kMaxBandsPerAxis];       // per vertical band: first entry in bandLists
    uint16_t bandLists[kMaxWorkspaceCurves * kMaxBandsPerAxis * 2]; // curve indices, lists back to back
};

// The workspace itself, or the library's single static default when it is null. Calls that
// share the default must not overlap.
CurveWorkspace* ResolveCurveWorkspace(CurveWorkspace* workspace);

} // namespace Vorn
