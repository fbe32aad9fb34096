/*
 * Compiles single-colour and multicolour glyphs: it reserves a layer table in the band texture,
 * runs CompileLayerBands on each curve list, fills the table's texels and builds the LayerRecord
 * last. Both operations work on local copies of the two texture cursors and store them back only
 * after every step has succeeded, so a failure leaves the record and the cursors as they were. The
 * table is one texel holding the layer count, followed by a (band location, colour) texel pair per
 * layer.
 */
#include "renderer/compile/GlyphCompile.h"

#include "renderer/compile/BandLists.h"
#include "renderer/compile/BandTexels.h"
#include "renderer/compile/CurveTexels.h"
#include "renderer/compile/LayerCompile.h"

#include <algorithm>

namespace Vorn
{

const uint8_t srgbToLinearByteTable[256] = {
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3,
    4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7,
    8, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 12, 12, 12, 13,
    13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 17, 18, 18, 19, 19, 20,
    20, 21, 22, 22, 23, 23, 24, 24, 25, 25, 26, 27, 27, 28, 29, 29,
    30, 30, 31, 32, 32, 33, 34, 35, 35, 36, 37, 37, 38, 39, 40, 41,
    41, 42, 43, 44, 45, 45, 46, 47, 48, 49, 50, 51, 51, 52, 53, 54,
    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70,
    71, 72, 73, 74, 76, 77, 78, 79, 80, 81, 82, 84, 85, 86, 87, 88,
    90, 91, 92, 93, 95, 96, 97, 99, 100, 101, 103, 104, 105, 107, 108, 109,
    111, 112, 114, 115, 116, 118, 119, 121, 122, 124, 125, 127, 128, 130, 131, 133,
    134, 136, 138, 139, 141, 142, 144, 146, 147, 149, 151, 152, 154, 156, 157, 159,
    161, 163, 164, 166, 168, 170, 171, 173, 175, 177, 179, 181, 183, 184, 186, 188,
    190, 192, 194, 196, 198, 200, 202, 204, 206, 208, 210, 212, 214, 216, 218, 220,
    222, 224, 226, 229, 231, 233, 235, 237, 239, 242, 244, 246, 248, 250, 253, 255};

namespace
{

using BandTexel = uint16_t[2];

// Row-major index. The size_t casts keep row * width from overflowing int32_t, and each texel is
// read as two uint16_t values.
BandTexel& BandTexelAt(const TextureBuffer& texture, int32_t x, int32_t row)
{
    return static_cast<BandTexel*>(texture.texels)[size_t(row) * size_t(texture.width) + size_t(x)];
}

void SetBandTexel(const TextureBuffer& texture, int32_t x, int32_t row, int32_t first, int32_t second)
{
    BandTexel& texel = BandTexelAt(texture, x, row);
    texel[0] = uint16_t(first);
    texel[1] = uint16_t(second);
}

// Starts a layer table of texelCount texels at the band cursor: moves to the next row when
// the table does not fit in the current one, and leaves the band cursor after the table.
[[nodiscard]] bool ReserveLayerTable(
    int32_t texelCount, const TextureBuffer& bandTexture, int32_t bandCursor[2], int32_t table[2])
{
    // A null texel pointer would make ReserveBandTexels a counting pass, but the callers then
    // write the table texels directly, so band texels are required.
    if (!bandTexture.texels)
        return false;
    const int32_t size[2] = {bandTexture.width, bandTexture.height};
    if (!ReserveBandTexels(texelCount, static_cast<BandTexel*>(bandTexture.texels), size, bandCursor))
        return false;
    // The table starts where ReserveBandTexels left the cursor, which is the start of the next row
    // when the current row had too little room left.
    table[0] = bandCursor[0];
    table[1] = bandCursor[1];
    bandCursor[0] += texelCount;
    return true;
}

} // namespace

bool CompileGlyph(int32_t curveCount, const QuadraticBezier2* curves, TextureBuffer* curveTexture,
    TextureBuffer* bandTexture, LayerRecord* record, int32_t polygonVertexCount,
    float polygonEdgeFactor, int32_t maxBandCount, CurveWorkspace* workspace)
{
    workspace = ResolveCurveWorkspace(workspace);
    // Checked before anything is written, so a list with too many curves or a non-finite
    // coordinate fails with both textures untouched.
    if (!AreCurvesCompilable(curveCount, curves))
        return false;
    int32_t curveCursor[2] = {curveTexture->x, curveTexture->row};
    int32_t bandCursor[2] = {bandTexture->x, bandTexture->row};
    int32_t table[2];
    // Three texels: the count texel and one (band location, colour) pair. The table comes before
    // the layer's band data in the band texture.
    if (!ReserveLayerTable(3, *bandTexture, bandCursor, table))
        return false;
    SetBandTexel(*bandTexture, table[0], table[1], 1, 0);
    LayerBands bands;
    if (!CompileLayerBands(curveCount, curves, *curveTexture, curveCursor, *bandTexture, bandCursor,
            nullptr, maxBandCount, true, workspace, &bands))
        return false;
    // One opaque black layer: colour bytes (r | g << 8, b | a << 8).
    SetBandTexel(*bandTexture, table[0] + 1, table[1], bands.bandLocation[0], bands.bandLocation[1]);
    SetBandTexel(*bandTexture, table[0] + 2, table[1], 0, 0xFF00);
    StoreTextureCursors(curveTexture, curveCursor, bandTexture, bandCursor);
    // An empty list does not count as straight, so it gets no kLayerLinear flag.
    uint16_t flags = AreCurvesStraight(curveCount, curves) ? kLayerLinear : 0;
    FinishLayerRecord(record, bands.box, bands.counts, bands.bandLocation, flags, kLayerGradientNone,
        table, 1, &curveCount, &curves, polygonVertexCount, polygonEdgeFactor);
    return true;
}

bool CompileColorLayerGlyph(int32_t layerCount, const ColorRgba8* layerColors,
    const int32_t* curveCounts, const QuadraticBezier2* const* curveLists,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, LayerRecord* record,
    int32_t polygonVertexCount, float polygonEdgeFactor, int32_t maxBandCount,
    CurveWorkspace* workspace)
{
    workspace = ResolveCurveWorkspace(workspace);
    // A layer table row must hold 1 + 2 * layerCount texels.
    if (layerCount < 1 || layerCount > kMaxTextureExtent / 2)
        return false;
    // Every list is checked before the table is reserved, so invalid input writes nothing.
    for (int32_t i = 0; i < layerCount; ++i)
        if (!AreCurvesCompilable(curveCounts[i], curveLists[i]))
            return false;
    int32_t curveCursor[2] = {curveTexture->x, curveTexture->row};
    int32_t bandCursor[2] = {bandTexture->x, bandTexture->row};
    int32_t table[2];
    // For example, three layers take 7 texels: layer i's band location goes at table x + 1 + 2i
    // and its colour at table x + 2 + 2i.
    if (!ReserveLayerTable(1 + 2 * layerCount, *bandTexture, bandCursor, table))
        return false;
    SetBandTexel(*bandTexture, table[0], table[1], layerCount, 0);

    // The glyph box covers the layers that have curves; every layer is banded over it with the
    // largest counts any layer wants, so one band scale serves all layers.
    LayerBands glyph = {Box2(0.0f, 0.0f, 0.0f, 0.0f), BandCounts{1, 1}, {0, 0}};
    bool anyCurves = false;
    for (int32_t i = 0; i < layerCount; ++i)
    {
        if (curveCounts[i] == 0)
            continue;
        Box2 box = CalcCurveBounds(curveCounts[i], curveLists[i], workspace);
        // The first non-empty layer's box seeds the union, so the zero box never stretches the
        // union to reach the origin.
        glyph.box = anyCurves ? Union(glyph.box, box) : box;
        anyCurves = true;
    }
    for (int32_t i = 0; i < layerCount; ++i)
    {
        if (curveCounts[i] == 0)
            continue;
        // Recomputed because the first loop left the workspace holding the last non-empty layer's
        // bounds. ChooseBandCounts is given the workspace only after this call has filled it for
        // layer i.
        CalcCurveBounds(curveCounts[i], curveLists[i], workspace);
        BandCounts counts = ChooseBandCounts(curveCounts[i], glyph.box, maxBandCount, workspace);
        glyph.counts.vertical = std::max(glyph.counts.vertical, counts.vertical);
        glyph.counts.horizontal = std::max(glyph.counts.horizontal, counts.horizontal);
    }

    // Starts false when every layer is empty, so such a glyph is not marked linear.
    bool straight = anyCurves;
    int32_t firstLocation[2] = {0, 0};
    for (int32_t i = 0; i < layerCount; ++i)
    {
        // Each layer starts from the shared box and counts and, with chooseBands false, keeps
        // them. An empty layer is still compiled and gets band texels of its own.
        LayerBands layer = glyph;
        if (!CompileLayerBands(curveCounts[i], curveLists[i], *curveTexture, curveCursor, *bandTexture,
                bandCursor, nullptr, maxBandCount, false, workspace, &layer))
            return false;
        // The record's band location is layer 0's; the other layers are reached through the layer
        // table.
        if (i == 0)
        {
            firstLocation[0] = layer.bandLocation[0];
            firstLocation[1] = layer.bandLocation[1];
        }
        const ColorRgba8& color = layerColors[i];
        SetBandTexel(*bandTexture, table[0] + 1 + 2 * i, table[1], layer.bandLocation[0], layer.bandLocation[1]);
        // Red, green and blue go through srgbToLinearByteTable, and alpha is stored unchanged. The
        // texel is (r | g << 8, b | a << 8), as in CompileGlyph.
        SetBandTexel(*bandTexture, table[0] + 2 + 2 * i, table[1],
            srgbToLinearByteTable[color.green] << 8 | srgbToLinearByteTable[color.red],
            color.alpha << 8 | srgbToLinearByteTable[color.blue]);
        // Empty layers skip the test because AreCurvesStraight is false for an empty list.
        straight = straight && (curveCounts[i] == 0 || AreCurvesStraight(curveCounts[i], curveLists[i]));
    }
    StoreTextureCursors(curveTexture, curveCursor, bandTexture, bandCursor);
    uint16_t flags = kLayerColorLayers | (straight ? kLayerLinear : 0);
    FinishLayerRecord(record, glyph.box, glyph.counts, firstLocation, flags, kLayerGradientNone, table,
        layerCount, curveCounts, curveLists, polygonVertexCount, polygonEdgeFactor);
    return true;
}

} // namespace Vorn
