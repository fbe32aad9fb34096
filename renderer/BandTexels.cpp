/*
 * Packs one shape's band data into a two-channel 16-bit texture: an optional gradient texel, a
 * header texel per horizontal then vertical band, and then each band's list of curve locations.
 * WriteBandTexels reserves the gradient and the headers as one block in one row. WriteAxisBands
 * then appends the lists at a shared cursor, which ReserveBandTexels moves to the next row when a
 * list would overflow. With texels null only the cursor moves, so the same walk sizes the data
 * without writing it.
 */
#include "renderer/BandTexels.h"

namespace Vorn
{
namespace
{

// True when the first count entries match; a count of 0 gives true.
bool SameList(const uint16_t* a, const uint16_t* b, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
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
        // Only the last written list is compared. A run of equal neighbouring bands therefore
        // shares the first one's header and list, while an equal band further back gets its own
        // copy.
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
        // A list never splits across rows: it either fits at the cursor or starts the next row.
        if (!ReserveBandTexels(count, texels, size, cursor))
            return false;
        // The list's row-major distance from the first header. Example, with a texture 4096 wide:
        // headers at (10,3) and a list at (2,4) give 1 x 4096 - 10 + 2 = 4088. The result must fit
        // the header's 16-bit field.
        int64_t offset = int64_t(cursor[1] - location[1]) * size[0] - location[0] + cursor[0];
        if (offset > 0xFFFF)
            return false;
        if (texels)
        {
            header[band][0] = uint16_t(count);
            header[band][1] = uint16_t(offset);
            uint16_t (*out)[2] = texels + size_t(cursor[1]) * size_t(size[0]) + size_t(cursor[0]);
            // rank = earlier entries with a key >= this key + later entries with a key > this
            // key: the place in a stable sort from the largest key down.
            for (int32_t j = 0; j < count; ++j)
            {
                const Box2& hull = workspace->hullBounds[list[j]];
                float key = axis == 0 ? hull.max.x : hull.max.y;
                int32_t rank = 0;
                // Keys 5, 7, 5 give ranks 1, 0, 2, so the list is written as 7 and then the two 5s
                // in their order. The ranks are distinct and cover 0..count-1, so each slot gets
                // exactly one entry.
                for (int32_t k = 0; k < count; ++k)
                {
                    const Box2& other = workspace->hullBounds[list[k]];
                    float otherKey = axis == 0 ? other.max.x : other.max.y;
                    rank += k < j ? otherKey >= key : otherKey > key;
                }
                out[rank][0] = workspace->curveLocations[list[j]][0];
                out[rank][1] = workspace->curveLocations[list[j]][1];
            }
        }
        // The cursor moves even when nothing is written, which keeps the sizing and writing passes
        // in step.
        cursor[0] += count;
    }
    return true;
}

} // namespace

// Fits texelCount texels in the cursor's row. Otherwise it moves the cursor to the start of the
// next row, but only when the texture is exactly kBandTextureRowWidth wide, a row lies below and
// the count fits in one row; in every other case it fails.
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
    // Works on a copy, so the caller's cursor changes only when every step succeeds.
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
