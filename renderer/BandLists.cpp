#include "renderer/BandLists.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

constexpr int32_t kCandidateBandCounts[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32};

float Coordinate(const Point2& p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

// The slices of n bands along one axis, each widened by kBandMargin on both sides:
// band i covers [origin + i w - margin, origin + (i + 1) w + margin].
class BandSlices
{
public:
    int32_t count;
    float low[kMaxBandsPerAxis];
    float high[kMaxBandsPerAxis];
    bool monotone; // edges never decrease (no NaN), so members of a curve form one run of bands

    BandSlices(int32_t n, float origin, float width)
    {
        count = n;
        for (int32_t i = 0; i < n; ++i)
        {
            low[i] = (origin + float(i) * width) - kBandMargin;
            high[i] = (origin + float(i + 1) * width) + kBandMargin;
        }
        monotone = true;
        for (int32_t i = 0; i + 1 < n; ++i)
            monotone = monotone && low[i] <= low[i + 1] && high[i] <= high[i + 1];
        for (int32_t i = 0; i < n; ++i)
            monotone = monotone && low[i] == low[i] && high[i] == high[i];
        start = origin;
        scale = 1.0f / width;
    }

    // A curve with tight extent [minimum, maximum] belongs to band i when
    // maximum >= low[i] and high[i] >= minimum (comparisons with NaN fail).
    bool Contains(int32_t i, float minimum, float maximum) const
    {
        return maximum >= low[i] && high[i] >= minimum;
    }

    // The run of member bands [first, last] (empty when first > last) of monotone slices:
    // maximum >= low[i] holds on a prefix of the bands, high[i] >= minimum on a suffix. Each end
    // starts from the band the coordinate falls in and is settled by the exact edge tests.
    void FindRun(float minimum, float maximum, int32_t& first, int32_t& last) const
    {
        last = Estimate(maximum);
        while (last + 1 < count && maximum >= low[last + 1])
            ++last;
        while (last >= 0 && !(maximum >= low[last]))
            --last;
        first = Estimate(minimum);
        while (first > 0 && high[first - 1] >= minimum)
            --first;
        while (first < count && !(high[first] >= minimum))
            ++first;
    }

private:
    // The band whose slice (without margin) holds the coordinate, clamped to the bands.
    int32_t Estimate(float coordinate) const
    {
        float band = (coordinate - start) * scale;
        return band >= 0.0f ? (band < float(count - 1) ? int32_t(band) : count - 1) : 0;
    }

    float start;
    float scale;
};

// A curve whose control points share one coordinate (a segment parallel to the bands, or a
// point) never crosses a ray along them and is never listed.
bool IsListable(const CurveWorkspace* workspace, int32_t curve, int axis)
{
    const Box2& hull = workspace->hullBounds[curve];
    return Coordinate(hull.min, axis) != Coordinate(hull.max, axis);
}

// Calls visit(curve, minimum, maximum) with the tight extent along the axis of every listable
// curve in curve order, until visit returns false; false then.
template <typename Visit>
bool VisitListableExtents(int32_t count, int axis, const CurveWorkspace* workspace, Visit visit)
{
    for (int32_t curve = 0; curve < count; ++curve)
    {
        if (!IsListable(workspace, curve, axis))
            continue;
        const Box2& tight = workspace->tightBounds[curve];
        if (!visit(curve, Coordinate(tight.min, axis), Coordinate(tight.max, axis)))
            return false;
    }
    return true;
}

// Calls visit(curve, band) for every membership, bands of one curve in increasing order.
template <typename Visit>
void VisitMembers(
    int32_t count, const BandSlices& slices, int axis, const CurveWorkspace* workspace, Visit visit)
{
    VisitListableExtents(count, axis, workspace, [&](int32_t curve, float minimum, float maximum) {
        if (slices.monotone)
        {
            int32_t first, last;
            slices.FindRun(minimum, maximum, first, last);
            for (int32_t band = first; band <= last; ++band)
                visit(curve, band);
        }
        else
        {
            for (int32_t band = 0; band < slices.count; ++band)
                if (slices.Contains(band, minimum, maximum))
                    visit(curve, band);
        }
        return true;
    });
}

// Adds each band's number of member curves to loads: runs of bands are marked at their ends
// and summed once.
void CountMembers(int32_t count, const BandSlices& slices, int axis, const CurveWorkspace* workspace, int32_t* loads)
{
    if (!slices.monotone)
    {
        VisitMembers(count, slices, axis, workspace, [&](int32_t, int32_t band) { ++loads[band]; });
        return;
    }
    int32_t steps[kMaxBandsPerAxis + 1] = {};
    VisitListableExtents(count, axis, workspace, [&](int32_t, float minimum, float maximum) {
        int32_t first, last;
        slices.FindRun(minimum, maximum, first, last);
        if (first <= last)
        {
            ++steps[first];
            --steps[last + 1];
        }
        return true;
    });
    int32_t running = 0;
    for (int32_t band = 0; band < slices.count; ++band)
    {
        running += steps[band];
        loads[band] += running;
    }
}

// The largest number of curves in any one band.
int32_t CalcLargestLoad(int32_t count, const BandSlices& slices, int axis, const CurveWorkspace* workspace)
{
    int32_t loads[kMaxBandsPerAxis] = {};
    CountMembers(count, slices, axis, workspace, loads);
    return *std::max_element(loads, loads + slices.count);
}

// The extents of the listable curves along one axis, each array sorted ascending; false when
// they do not fit or some extent is not an ordered pair of numbers.
bool SortExtents(int32_t count, int axis, const CurveWorkspace* workspace, float* minima, float* maxima,
    int32_t capacity, int32_t& listable)
{
    listable = 0;
    bool stored = VisitListableExtents(count, axis, workspace, [&](int32_t, float minimum, float maximum) {
        if (listable == capacity || !(minimum <= maximum))
            return false;
        minima[listable] = minimum;
        maxima[listable] = maximum;
        ++listable;
        return true;
    });
    if (!stored)
        return false;
    std::sort(minima, minima + listable);
    std::sort(maxima, maxima + listable);
    return true;
}

// The largest number of curves in any one of n bands of the given width from origin, or some
// number of at least limit once a band holds that many. A curve misses a band exactly when its
// maximum lies below the band's low edge or its minimum above its high edge (for ordered
// extents and slices the two exclude each other), so with both ends sorted one sweep up the
// bands counts the members of every band. The edges are those of BandSlices; with a finite
// origin and a finite width of at least zero they never decrease.
int32_t CalcLargestSortedLoad(int32_t n, float origin, float width, const float* minima, const float* maxima,
    int32_t listable, int32_t limit)
{
    int32_t below = 0;    // curves whose maximum lies below the band
    int32_t reaching = 0; // curves whose minimum does not lie above the band
    int32_t largest = 0;
    for (int32_t band = 0; band < n && largest < limit; ++band)
    {
        float low = (origin + float(band) * width) - kBandMargin;
        float high = (origin + float(band + 1) * width) + kBandMargin;
        while (below < listable && maxima[below] < low)
            ++below;
        while (reaching < listable && minima[reaching] <= high)
            ++reaching;
        largest = std::max(largest, reaching - below);
    }
    return largest;
}

// The most curves that share one point x of [origin, origin + extent) (all that reach it), from
// the sorted extents: every band holds all the curves at each of its points, and the bands of
// any count cover that span, so no count costs less.
int32_t CalcDeepestPoint(float origin, float extent, const float* minima, const float* maxima, int32_t listable)
{
    float end = origin + (extent - extent * 1e-6f);
    int32_t below = 0;
    int32_t deepest = 0;
    for (int32_t i = 0; i < listable; ++i)
    {
        float x = minima[i];
        if (x < origin || x > end || (i + 1 < listable && minima[i + 1] == x))
            continue;
        while (below < listable && maxima[below] < x)
            ++below;
        deepest = std::max(deepest, i + 1 - below);
    }
    return deepest;
}

int32_t ChooseAxisCount(int32_t count, float origin, float extent, int32_t limit, int axis,
    const CurveWorkspace* workspace)
{
    // Small jobs sweep sorted extents on the stack; larger ones count curve by curve.
    constexpr int32_t kSortedCapacity = 512;
    float minima[kSortedCapacity], maxima[kSortedCapacity];
    int32_t listable = 0;
    bool sorted = std::isfinite(origin) && std::isfinite(extent) && extent >= 0.0f &&
        SortExtents(count, axis, workspace, minima, maxima, kSortedCapacity, listable);
    int32_t floor = sorted ? CalcDeepestPoint(origin, extent, minima, maxima, listable) : 0;
    int32_t best = 1;
    int32_t bestCost = count;
    for (int32_t n : kCandidateBandCounts)
    {
        if (n > limit || bestCost <= floor)
            break;
        float width = (1.0f / float(n)) * extent;
        // A count wins only with a cost below the best so far, so its sweep may stop there.
        int32_t cost = sorted ? CalcLargestSortedLoad(n, origin, width, minima, maxima, listable, bestCost)
                              : CalcLargestLoad(count, BandSlices(n, origin, width), axis, workspace);
        if (cost < bestCost)
        {
            best = n;
            bestCost = cost;
        }
    }
    return best;
}

// Appends the lists of one direction's bands at bandLists[next] and returns the new end.
int32_t BuildAxisLists(int32_t count, int32_t bandCount, float origin, float extent, int axis,
    uint16_t* counts, int32_t* offsets, int32_t next, CurveWorkspace* workspace)
{
    BandSlices slices(bandCount, origin, extent / float(bandCount));
    int32_t loads[kMaxBandsPerAxis] = {};
    CountMembers(count, slices, axis, workspace, loads);
    int32_t cursors[kMaxBandsPerAxis];
    for (int32_t band = 0; band < bandCount; ++band)
    {
        counts[band] = uint16_t(loads[band]);
        offsets[band] = loads[band] > 0 ? next : 0;
        cursors[band] = next;
        next += loads[band];
    }
    uint16_t* lists = workspace->bandLists;
    VisitMembers(count, slices, axis, workspace,
        [&](int32_t curve, int32_t band) { lists[cursors[band]++] = uint16_t(curve); });
    return next;
}

} // namespace

Box2 CalcCurveBounds(int32_t count, const QuadraticBezier2* curves, CurveWorkspace* workspace)
{
    if (count <= 0)
        return Box2{Point2(0.0f, 0.0f), Point2(0.0f, 0.0f)};
    Box2 result;
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2& c = curves[i];
        Box2 tight = c.CalcBounds();
        workspace->tightBounds[i] = tight;
        workspace->hullBounds[i] = Box2{
            Point2(std::min(std::min(c.p0.x, c.p1.x), c.p2.x), std::min(std::min(c.p0.y, c.p1.y), c.p2.y)),
            Point2(std::max(std::max(c.p0.x, c.p1.x), c.p2.x), std::max(std::max(c.p0.y, c.p1.y), c.p2.y))};
        if (i == 0)
            result = tight;
        else
            result.Union(tight);
    }
    return result;
}

BandCounts ChooseBandCounts(
    int32_t count, const Box2& box, int32_t maxBandCount, const CurveWorkspace* workspace)
{
    if (count <= 0)
        return BandCounts{0, 0};
    int32_t limit = std::min(maxBandCount, kMaxBandsPerAxis);
    if (limit < 1)
        return BandCounts{1, 1};
    return BandCounts{
        ChooseAxisCount(count, box.min.x, box.max.x - box.min.x, limit, 0, workspace),
        ChooseAxisCount(count, box.min.y, box.max.y - box.min.y, limit, 1, workspace)};
}

void BuildBandLists(
    int32_t count, const Box2& box, const BandCounts& counts, CurveWorkspace* workspace)
{
    count = std::max(count, 0);
    int32_t next = BuildAxisLists(count, counts.horizontal, box.min.y, box.max.y - box.min.y, 1,
        workspace->hbandCounts, workspace->hbandOffsets, 0, workspace);
    BuildAxisLists(count, counts.vertical, box.min.x, box.max.x - box.min.x, 0,
        workspace->vbandCounts, workspace->vbandOffsets, next, workspace);
}

CurveWorkspace* ResolveCurveWorkspace(CurveWorkspace* workspace)
{
    static CurveWorkspace defaultWorkspace;
    return workspace ? workspace : &defaultWorkspace;
}

} // namespace Vorn
