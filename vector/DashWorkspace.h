#pragma once
// Scratch of the dash walk of one subpath, sized for the longest subpath so that nothing is
// allocated.
#include <cstdint>

namespace Vorn
{

constexpr int32_t kMaxStrokeCurves = 8192; // curves of one subpath

// Pattern entries one subpath may cross; a finer pattern on a longer path is drawn solid, so the
// number of dash pieces stays bounded.
constexpr int32_t kMaxDashBoundaries = 1 << 18;

// Pattern positions are distances into the pattern period in which a curve starts; they are
// reduced to that period at every wrap of the pattern, so long paths keep their precision.
struct DashWorkspace
{
    float arcLength[kMaxStrokeCurves];           // per curve
    uint8_t entryIndex[kMaxStrokeCurves + 1];    // entry in effect at each curve start; [n]: at the end
    float patternPosition[kMaxStrokeCurves + 1]; // pattern position at each curve start
    float entryStart[kMaxStrokeCurves + 1];      // pattern position at which that entry began
};

} // namespace Vorn
