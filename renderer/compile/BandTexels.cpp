#include "renderer/compile/BandTexels.h"

#include <cstring>
#include <limits>

#include <emmintrin.h>

namespace Vorn
{
namespace
{

bool SameList(const uint16_t* a, const uint16_t* b, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

float SortKey(const CurveWorkspace* workspace, uint16_t curve, int axis)
{
    const Box2& hull = workspace->hullBounds[curve];
    return axis == 0 ? hull.max.x : hull.max.y;
}

// Writes the locations of the list's curves to out in the order of their keys, key(j) of entry
// j: largest first, equal keys in list order. Entry j goes to rank = earlier entries with a key
// >= its key + later entries with a key > its key.
template <typename Key>
void WriteRankedList(int32_t count, const uint16_t* list, Key key, uint16_t (*out)[2], const CurveWorkspace* workspace)
{
    for (int32_t j = 0; j < count; ++j)
    {
        float own = key(j);
        int32_t rank = 0;
        for (int32_t k = 0; k < j; ++k)
            rank += key(k) >= own;
        for (int32_t k = j + 1; k < count; ++k)
            rank += key(k) > own;
        out[rank][0] = workspace->curveLocations[list[j]][0];
        out[rank][1] = workspace->curveLocations[list[j]][1];
    }
}

// Lane masks of the ranking of four entries j0 + lane against entry j0 + t of the same four:
// that entry comes before the lanes above t and after the lanes below t.
alignas(16) constexpr int32_t kLanesAbove[4][4] = {{0, -1, -1, -1}, {0, 0, -1, -1}, {0, 0, 0, -1}, {0, 0, 0, 0}};
alignas(16) constexpr int32_t kLanesBelow[4][4] = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};

// The ranks of WriteRankedList for the keys of a short list, four entries at a time: entries
// before a group of four count with key >= own, entries after it with key > own, and the
// group's own entries by their place. keys holds NaN after the last entry up to a multiple of
// four; NaN fails every comparison, as it does in the plain count, so those lanes add nothing.
void RankKeys(int32_t count, const float* keys, int32_t* ranks)
{
    for (int32_t j0 = 0; j0 < count; j0 += 4)
    {
        const __m128 own = _mm_load_ps(keys + j0);
        __m128i rank = _mm_setzero_si128();
        // A comparison that holds is all ones, -1 as an integer.
        for (int32_t k = 0; k < j0; ++k)
            rank = _mm_sub_epi32(rank, _mm_castps_si128(_mm_cmpge_ps(_mm_load1_ps(keys + k), own)));
        for (int32_t t = 0; t < 4; ++t)
        {
            __m128 other = _mm_load1_ps(keys + j0 + t);
            __m128 before = _mm_and_ps(_mm_cmpge_ps(other, own), _mm_load_ps(reinterpret_cast<const float*>(kLanesAbove[t])));
            __m128 after = _mm_and_ps(_mm_cmpgt_ps(other, own), _mm_load_ps(reinterpret_cast<const float*>(kLanesBelow[t])));
            rank = _mm_sub_epi32(rank, _mm_castps_si128(_mm_or_ps(before, after)));
        }
        for (int32_t k = j0 + 4; k < count; ++k)
            rank = _mm_sub_epi32(rank, _mm_castps_si128(_mm_cmpgt_ps(_mm_load1_ps(keys + k), own)));
        _mm_store_si128(reinterpret_cast<__m128i*>(ranks + j0), rank);
    }
}

// Writes the locations of the list's curves to out sorted by hull maximum x (axis 0) or y
// (axis 1), largest first, curves with equal keys in list order.
void WriteSortedList(int32_t count, const uint16_t* list, int axis, uint16_t (*out)[2], const CurveWorkspace* workspace)
{
    // The keys of short lists, nearly all of them, are copied next to each other first and
    // ranked four at a time.
    constexpr int32_t kShortList = 64;
    if (count > kShortList)
    {
        WriteRankedList(count, list, [&](int32_t j) { return SortKey(workspace, list[j], axis); }, out, workspace);
        return;
    }
    alignas(16) float keys[kShortList + 3];
    alignas(16) int32_t ranks[kShortList + 3];
    for (int32_t j = 0; j < count; ++j)
        keys[j] = SortKey(workspace, list[j], axis);
    for (int32_t j = count; j < count + 3; ++j)
        keys[j] = std::numeric_limits<float>::quiet_NaN();
    RankKeys(count, keys, ranks);
    // In list order, so that entries of equal rank (NaN keys) overwrite as in the plain count.
    for (int32_t j = 0; j < count; ++j)
        std::memcpy(out[ranks[j]], workspace->curveLocations[list[j]], sizeof(out[0]));
}

// Writes the band headers and lists of one direction. axis 0 sorts by hull maximum x
// (horizontal bands), axis 1 by hull maximum y (vertical bands).
bool WriteAxisBands(int32_t bandCount, const uint16_t* counts, const int32_t* offsets, int axis,
    uint16_t (*header)[2], uint16_t (*texels)[2], const int32_t size[2], int32_t cursor[2],
    const int32_t location[2], const CurveWorkspace* workspace)
{
    const uint16_t* previous = nullptr;
    int32_t previousCount = -1;
    for (int32_t band = 0; band < bandCount; ++band)
    {
        int32_t count = counts[band];
        const uint16_t* list = workspace->bandLists + offsets[band];
        if (band > 0 && count == previousCount && SameList(list, previous, count))
        {
            if (texels)
            {
                header[band][0] = header[band - 1][0];
                header[band][1] = header[band - 1][1];
            }
            continue;
        }
        previous = list;
        previousCount = count;
        if (!ReserveBandTexels(count, texels, size, cursor))
            return false;
        int64_t offset = int64_t(cursor[1] - location[1]) * size[0] - location[0] + cursor[0];
        if (offset > 0xFFFF)
            return false;
        if (texels)
        {
            header[band][0] = uint16_t(count);
            header[band][1] = uint16_t(offset);
            uint16_t (*out)[2] = texels + size_t(cursor[1]) * size_t(size[0]) + size_t(cursor[0]);
            WriteSortedList(count, list, axis, out, workspace);
        }
        cursor[0] += count;
    }
    return true;
}

} // namespace

bool ReserveBandTexels(int32_t texelCount, uint16_t (*texels)[2], const int32_t size[2], int32_t cursor[2])
{
    // Lists are addressed by offsets that the shader carries into the next row every
    // kBandTextureRowWidth texels, so no band texture is wider.
    if (!IsCursorInTexture(size, cursor) || size[0] > int32_t(kBandTextureRowWidth))
        return false;
    if (cursor[0] + texelCount <= size[0])
        return true;
    if (size[0] != int32_t(kBandTextureRowWidth) || cursor[1] + 1 >= size[1] || size[0] < texelCount)
        return false;
    if (texels)
        FinishTextureRow<4>(texels, size[0], cursor);
    cursor[0] = 0;
    cursor[1] += 1;
    return true;
}

bool WriteBandTexels(const BandCounts& counts, uint16_t (*texels)[2], const int32_t size[2],
    int32_t cursor[2], const int32_t* gradientLocation, int32_t bandLocation[2],
    const CurveWorkspace* workspace)
{
    int32_t h = counts.horizontal;
    int32_t v = counts.vertical;
    if (h < 0 || v < 0 || h > kMaxBandsPerAxis || v > kMaxBandsPerAxis)
        return false;
    int32_t g = gradientLocation ? 1 : 0;
    int32_t at[2] = {cursor[0], cursor[1]};
    if (!ReserveBandTexels(h + v + g, texels, size, at))
        return false;
    if (gradientLocation)
    {
        if (texels)
        {
            uint16_t* texel = texels[size_t(at[1]) * size_t(size[0]) + size_t(at[0])];
            texel[0] = uint16_t(gradientLocation[0]);
            texel[1] = uint16_t(gradientLocation[1]);
        }
        ++at[0];
    }
    int32_t location[2] = {at[0], at[1]};
    uint16_t (*header)[2] = texels ? texels + size_t(at[1]) * size_t(size[0]) + size_t(at[0]) : nullptr;
    at[0] += h + v;
    if (!WriteAxisBands(h, workspace->hbandCounts, workspace->hbandOffsets, 0, header, texels, size,
            at, location, workspace) ||
        !WriteAxisBands(v, workspace->vbandCounts, workspace->vbandOffsets, 1,
            header ? header + h : nullptr, texels, size, at, location, workspace))
        return false;
    bandLocation[0] = location[0];
    bandLocation[1] = location[1];
    cursor[0] = at[0];
    cursor[1] = at[1];
    return true;
}

} // namespace Vorn
