#include "renderer/compile/BandLists.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <emmintrin.h>

namespace Vorn
{
namespace
{

constexpr int32_t kCandidateBandCounts[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32};

float Coordinate(const Point2& p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

// Band i of bands of width w from origin covers [origin + i w - margin, origin + (i + 1) w + margin]:
// its slice widened by kBandMargin on both sides. Every membership test uses these edges.
float CalcBandLow(int32_t band, float origin, float width)
{
    return (origin + float(band) * width) - kBandMargin;
}

float CalcBandHigh(int32_t band, float origin, float width)
{
    return (origin + float(band + 1) * width) + kBandMargin;
}

// The slices of n bands along one axis.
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
            low[i] = CalcBandLow(i, origin, width);
            high[i] = CalcBandHigh(i, origin, width);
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

// The tight extents of the listable curves along one axis, four to a vector. The lanes after the
// last curve hold NaN, which fails every membership comparison.
struct AxisExtents
{
    static constexpr int32_t kCapacity = 512;
    // One entry more than the capacity, for the gathering step that finds it exceeded, and the
    // padding of the last two vectors.
    static constexpr int32_t kStorage = kCapacity + 8;
    alignas(16) float minima[kStorage];
    alignas(16) float maxima[kStorage];
    uint16_t curves[kStorage]; // index of each gathered curve, in increasing order
    int32_t listable = 0;
    int32_t vectorCount = 0;
};

// False when more than kCapacity curves are listable.
bool GatherExtents(int32_t count, int axis, const CurveWorkspace* workspace, AxisExtents& extents)
{
    // Every curve is stored at the next free entry, which only a listable one keeps: whether a
    // curve is listable follows no pattern a branch could predict.
    int32_t listable = 0;
    for (int32_t curve = 0; curve < count; ++curve)
    {
        const Box2& tight = workspace->tightBounds[curve];
        extents.curves[listable] = uint16_t(curve);
        extents.minima[listable] = Coordinate(tight.min, axis);
        extents.maxima[listable] = Coordinate(tight.max, axis);
        listable += int32_t(IsListable(workspace, curve, axis));
        if (listable > AxisExtents::kCapacity)
            return false;
    }
    extents.listable = listable;
    extents.vectorCount = (listable + 3) / 4;
    // Counting takes the vectors two at a time, so a vector of NaN may follow the last one.
    for (int32_t i = listable; i < 8 * ((listable + 7) / 8); ++i)
    {
        extents.curves[i] = 0;
        extents.minima[i] = std::numeric_limits<float>::quiet_NaN();
        extents.maxima[i] = std::numeric_limits<float>::quiet_NaN();
    }
    return true;
}

// The lanes of gathered curves 4 v to 4 v + 3 with maximum >= low and high >= minimum (all ones):
// the members of the band [low, high], with every comparison failing on NaN as the membership
// rule has it.
__m128 FindMembers(const AxisExtents& extents, int32_t v, __m128 low, __m128 high)
{
    __m128 reachesLow = _mm_cmpge_ps(_mm_load_ps(extents.maxima + 4 * v), low);
    __m128 reachesHigh = _mm_cmple_ps(_mm_load_ps(extents.minima + 4 * v), high);
    return _mm_and_ps(reachesLow, reachesHigh);
}

// The number of gathered curves in the band [low, high]. Four curves are tested at once, two
// vectors at a time (the padding vector after an odd last one holds NaN and adds nothing); a
// band's count costs no branch per curve.
int32_t CountGatheredMembers(const AxisExtents& extents, float low, float high)
{
    const __m128 lowEdge = _mm_set1_ps(low);
    const __m128 highEdge = _mm_set1_ps(high);
    __m128i members = _mm_setzero_si128();
    // A member lane is all ones, -1 as an integer: the lanes sum to minus the count.
    for (int32_t v = 0; v < extents.vectorCount; v += 2)
    {
        __m128i pair = _mm_add_epi32(_mm_castps_si128(FindMembers(extents, v, lowEdge, highEdge)),
            _mm_castps_si128(FindMembers(extents, v + 1, lowEdge, highEdge)));
        members = _mm_add_epi32(pair, members);
    }
    members = _mm_add_epi32(members, _mm_shuffle_epi32(members, _MM_SHUFFLE(1, 0, 3, 2)));
    members = _mm_add_epi32(members, _mm_shuffle_epi32(members, _MM_SHUFFLE(2, 3, 0, 1)));
    return -_mm_cvtsi128_si32(members);
}

// The numbers of gathered curves in the bands [low0, high0] and [low1, high1], counted as
// CountGatheredMembers counts each.
void CountGatheredPair(const AxisExtents& extents, float low0, float high0, float low1, float high1, int32_t* loads)
{
    const __m128 lowEdge0 = _mm_set1_ps(low0);
    const __m128 highEdge0 = _mm_set1_ps(high0);
    const __m128 lowEdge1 = _mm_set1_ps(low1);
    const __m128 highEdge1 = _mm_set1_ps(high1);
    __m128i members0 = _mm_setzero_si128();
    __m128i members1 = _mm_setzero_si128();
    // Two vectors at a time, as in CountGatheredMembers.
    for (int32_t v = 0; v < extents.vectorCount; v += 2)
    {
        members0 = _mm_add_epi32(members0,
            _mm_add_epi32(_mm_castps_si128(FindMembers(extents, v, lowEdge0, highEdge0)),
                _mm_castps_si128(FindMembers(extents, v + 1, lowEdge0, highEdge0))));
        members1 = _mm_add_epi32(members1,
            _mm_add_epi32(_mm_castps_si128(FindMembers(extents, v, lowEdge1, highEdge1)),
                _mm_castps_si128(FindMembers(extents, v + 1, lowEdge1, highEdge1))));
    }
    // Lanes 0-1 and 2-3 of the first total and of the second, then the pairs summed.
    __m128i low = _mm_unpacklo_epi64(members0, members1);
    __m128i high = _mm_unpackhi_epi64(members0, members1);
    __m128i sums = _mm_add_epi32(low, high); // first 0+2, 1+3, second 0+2, 1+3
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    loads[0] = -_mm_cvtsi128_si32(sums);
    loads[1] = -_mm_cvtsi128_si32(_mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 2, 3, 2)));
}

// For each mask of member lanes of a test of four curves: at 0 to 3, the place of each lane
// among the members (the number of member lanes below it), at 4 the number of members.
struct LanePlaces
{
    uint8_t places[16][8];

    constexpr LanePlaces() : places()
    {
        for (int32_t mask = 0; mask < 16; ++mask)
        {
            int32_t below = 0;
            for (int32_t lane = 0; lane < 4; ++lane)
            {
                places[mask][lane] = uint8_t(below);
                below += (mask >> lane) & 1;
            }
            places[mask][4] = uint8_t(below);
        }
    }
};

constexpr LanePlaces kLanePlaces;

// Writes the indices of the gathered curves in the band [low, high] to list in increasing order
// and returns their number. Each test of four curves writes every lane at its place among the
// members in lane order: a lane that is not a member is written where the next member goes
// and overwritten by it, so no branch depends on membership, and at most one entry after the
// list is overwritten.
int32_t ListGatheredMembers(const AxisExtents& extents, float low, float high, uint16_t* list)
{
    const __m128 lowEdge = _mm_set1_ps(low);
    const __m128 highEdge = _mm_set1_ps(high);
    int32_t members = 0;
    for (int32_t v = 0; v < extents.vectorCount; ++v)
    {
        const uint8_t* places = kLanePlaces.places[_mm_movemask_ps(FindMembers(extents, v, lowEdge, highEdge))];
        const uint16_t* curves = extents.curves + 4 * v;
        uint16_t* out = list + members;
        out[places[0]] = curves[0];
        out[places[1]] = curves[1];
        out[places[2]] = curves[2];
        out[places[3]] = curves[3];
        members += places[4];
    }
    return members;
}

int32_t CountBandMembers(int32_t band, float origin, float width, const AxisExtents& extents)
{
    return CountGatheredMembers(extents, CalcBandLow(band, origin, width), CalcBandHigh(band, origin, width));
}

// The largest number of gathered curves in any one of n bands of the given width from origin, or
// some number of at least limit once a band holds that many. The band around the point x is
// counted first: it is likely the fullest, and a count that cannot win is left after one band.
// The loads of nearby bands are alike, so the others follow outwards from it, the nearest below
// and the nearest above together: both bands' tests share each load of the extents.
int32_t CalcLargestGatheredLoad(
    int32_t n, float origin, float width, float x, const AxisExtents& extents, int32_t limit)
{
    float place = (x - origin) / width;
    int32_t first = place >= 0.0f && place < float(n) ? int32_t(place) : 0;
    int32_t largest = CountBandMembers(first, origin, width, extents);
    int32_t below = first - 1;
    int32_t above = first + 1;
    while ((below >= 0 || above < n) && largest < limit)
    {
        // Two bands not counted yet, one of each side while both sides have some.
        int32_t band = below >= 0 ? below-- : above++;
        int32_t other = above < n ? above++ : below--;
        if (other < 0)
            return std::max(largest, CountBandMembers(band, origin, width, extents));
        int32_t loads[2];
        CountGatheredPair(extents, CalcBandLow(band, origin, width), CalcBandHigh(band, origin, width),
            CalcBandLow(other, origin, width), CalcBandHigh(other, origin, width), loads);
        largest = std::max(largest, std::max(loads[0], loads[1]));
    }
    return largest;
}

// A count no candidate can undercut: the most curves that share one point of
// [origin, origin + extent), tried at the curves' minima (the deepest point is one of them, and
// any subset still gives a bound), and that point. Every band holds all the curves at each of
// its points, and the bands of any count cover that span. Needs a finite origin and a finite
// extent of at least zero; 0 at origin otherwise.
int32_t CalcDeepestPoint(float origin, float extent, const AxisExtents& extents, float& point)
{
    point = origin;
    if (!std::isfinite(origin) || !std::isfinite(extent) || extent < 0.0f)
        return 0;
    // Each point costs a pass over all curves: many curves try points spread over them.
    constexpr int32_t kMaxPoints = 16;
    int32_t step = std::max((extents.listable + kMaxPoints - 1) / kMaxPoints, 1);
    float end = origin + (extent - extent * 1e-6f);
    int32_t deepest = 0;
    for (int32_t i = 0; i < extents.listable; i += step)
    {
        float x = extents.minima[i];
        if (!(x >= origin && x <= end))
            continue;
        int32_t depth = CountGatheredMembers(extents, x, x);
        if (depth > deepest)
        {
            deepest = depth;
            point = x;
        }
    }
    return deepest;
}

int32_t ChooseAxisCount(int32_t count, float origin, float extent, int32_t limit, int axis,
    const CurveWorkspace* workspace)
{
    // Up to kCapacity listable curves are gathered and counted band by band on the stack; more
    // are counted curve by curve.
    AxisExtents extents;
    bool gathered = GatherExtents(count, axis, workspace, extents);
    float deepestPoint = origin;
    int32_t floor = gathered ? CalcDeepestPoint(origin, extent, extents, deepestPoint) : 0;
    int32_t best = 1;
    int32_t bestCost = count;
    for (int32_t n : kCandidateBandCounts)
    {
        if (n > limit || bestCost <= floor)
            break;
        float width = (1.0f / float(n)) * extent;
        // A count wins only with a cost below the best so far, so its count may stop there.
        int32_t cost = gathered ? CalcLargestGatheredLoad(n, origin, width, deepestPoint, extents, bestCost)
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
    float width = extent / float(bandCount);
    uint16_t* lists = workspace->bandLists;
    AxisExtents extents;
    // The entry that ListGatheredMembers may write past a list stays inside bandLists.
    static_assert(2 * kMaxBandsPerAxis * AxisExtents::kCapacity + 1 <= int32_t(sizeof(CurveWorkspace::bandLists) / sizeof(uint16_t)));
    if (GatherExtents(count, axis, workspace, extents))
    {
        for (int32_t band = 0; band < bandCount; ++band)
        {
            int32_t members = ListGatheredMembers(
                extents, CalcBandLow(band, origin, width), CalcBandHigh(band, origin, width), lists + next);
            counts[band] = uint16_t(members);
            offsets[band] = members > 0 ? next : 0;
            next += members;
        }
        return next;
    }
    BandSlices slices(bandCount, origin, width);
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
    VisitMembers(count, slices, axis, workspace,
        [&](int32_t curve, int32_t band) { lists[cursors[band]++] = uint16_t(curve); });
    return next;
}

} // namespace

Box2 CalcCurveBounds(int32_t count, const QuadraticBezier2* curves, CurveWorkspace* workspace)
{
    if (count <= 0)
        return Box2{Point2(0.0f, 0.0f), Point2(0.0f, 0.0f)};
    CalcQuadraticBounds(count, curves, workspace->tightBounds);
    // Boxes are (min.x, min.y, max.x, max.y). _mm_min_ps(b, a) is b < a ? b : a, which is
    // std::min(a, b), and _mm_max_ps(b, a) is std::max(a, b), NaN included: the hulls take the
    // minimum and maximum of p0 and p1 and then of p2, the result grows by Box2::Union.
    __m128 low = _mm_loadu_ps(&workspace->tightBounds[0].min.x);
    __m128 high = low;
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2& c = curves[i];
        __m128 p01 = _mm_loadu_ps(&c.p0.x); // p0.x, p0.y, p1.x, p1.y
        __m128 p1 = _mm_movehl_ps(p01, p01);
        __m128 p2 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&c.p2));
        __m128 hullMin = _mm_min_ps(p2, _mm_min_ps(p1, p01));
        __m128 hullMax = _mm_max_ps(p2, _mm_max_ps(p1, p01));
        _mm_storeu_ps(&workspace->hullBounds[i].min.x, _mm_movelh_ps(hullMin, hullMax));
        __m128 tight = _mm_loadu_ps(&workspace->tightBounds[i].min.x);
        low = _mm_min_ps(tight, low);
        high = _mm_max_ps(tight, high);
    }
    Box2 result;
    _mm_storeu_ps(&result.min.x, _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 2, 1, 0)));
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
