/*
 * Turns a FillStyle into what the renderer stores. GetDrawableStyle drops a gradient that has no
 * extent, WriteGradientTexels appends its three texels to the curve texture, and CompileFillLayer
 * chains these with the band compiler to fill one LayerRecord. CompileFillLayer works on local
 * copies of both cursors and stores them back only after every step succeeds, so a failed compile
 * leaves the textures' cursors where they were. StoreTexel packs each four-component texel as
 * floats or as halves, by the texture's format.
 */
#include "vector/FillStyle.h"

#include "base/math/Half.h"
#include "renderer/compile/LayerCompile.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

// Writes texel number index (row * width + x) as four floats when the format is kTexelFormatFloat,
// and as four halves for any other format.
void StoreTexel(void* texels, uint32_t format, size_t index, const float values[4])
{
    if (format == kTexelFormatFloat)
    {
        std::copy(values, values + 4, static_cast<float*>(texels) + 4 * index);
        return;
    }
    Half* halves = static_cast<Half*>(texels) + 4 * index;
    for (int i = 0; i < 4; ++i)
        FloatToHalf(halves[i], values[i]);
}

} // namespace

// The new value is built before the assignment, so it reads the old gradientCenter and
// gradientRadius and they survive.
void InitFillStyle(FillStyle* fill)
{
    *fill = FillStyle{{0.0f, 0.0f, 0.0f, 1.0f}, 0, 0, {0.0f, 0.0f, 0.0f},
        {fill->gradientCenter[0], fill->gradientCenter[1]}, fill->gradientRadius,
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

FillStyle FillStyle::GetDrawableStyle() const
{
    bool degenerate = false;
    // A NaN or infinite coefficient marks the line as degenerate; a NaN radius fails the > 0 test,
    // so it counts as degenerate too.
    if (gradientType == kGradientLinear)
        degenerate = !(std::isfinite(gradientLine[0]) && std::isfinite(gradientLine[1]) && std::isfinite(gradientLine[2]));
    else if (gradientType != 0)
        degenerate = !(gradientRadius > 0.0f && std::isfinite(gradientRadius) && std::isfinite(gradientCenter[0]) &&
            std::isfinite(gradientCenter[1]));
    FillStyle style = *this;
    if (degenerate)
    {
        style.gradientType = 0;
        // The product is taken per component, alpha included: colour (1, 1, 1, 1) with end colour
        // (0.2, 0.4, 0.6, 0.5) becomes (0.2, 0.4, 0.6, 0.5).
        for (int i = 0; i < 4; ++i)
            style.color[i] = color[i] * gradientColor[1][i];
    }
    return style;
}

int32_t FillStyle::WriteGradientTexels(const TextureBuffer& curveTexture, float scale,
    const float offset[2], int32_t cursor[2], int32_t location[2]) const
{
    if (gradientType == 0)
        return 0;
    int32_t kind = gradientType == kGradientLinear ? 1 : 2;
    const int32_t size[2] = {curveTexture.width, curveTexture.height};
    // The three texels must share one row, so a texture narrower than three texels never has room.
    bool room = IsCursorInTexture(size, cursor) && size[0] >= 3;
    // Example: width 64 and x 62 would need texels 62 to 64, which runs past the row. The row is
    // finished and the write moves to x 0 of the next row, if there is one.
    if (room && cursor[0] + 3 > size[0])
    {
        if (curveTexture.texels)
            GetFinishCurveRow(curveTexture.format)(curveTexture.texels, size[0], cursor);
        cursor[0] = 0;
        room = ++cursor[1] < size[1];
    }
    // The kind is still returned here, so a caller notices the failure only by testing the cursor
    // row against the height, as CompileFillLayer does.
    if (!room)
    {
        cursor[0] = 0;
        cursor[1] = std::max(cursor[1], size[1]);
        return kind;
    }
    if (curveTexture.texels)
    {
        float geometry[4];
        if (kind == 1)
        {
            // Written points w = s * scale + offset give s = (w - offset) / scale. So a s.x + b
            // s.y + c becomes (a / scale) w.x + (b / scale) w.y + c - (a offset.x + b offset.y) /
            // scale.
            float inverse = 1.0f / scale;
            geometry[0] = gradientLine[0] * inverse;
            geometry[1] = gradientLine[1] * inverse;
            geometry[2] = gradientLine[2] - (gradientLine[1] * offset[1] + gradientLine[0] * offset[0]) * inverse;
        }
        else
        {
            // The centre is moved into written coordinates, and it and the radius are both
            // multiplied by f, the inverse of the written radius. Example: scale 2, no offset,
            // centre (1, 1) and radius 5 give f = 0.1 and (0.2, 0.2, 0.1).
            float f = 1.0f / (scale * gradientRadius);
            geometry[0] = (scale * gradientCenter[0] + offset[0]) * f;
            geometry[1] = (scale * gradientCenter[1] + offset[1]) * f;
            geometry[2] = f;
        }
        geometry[3] = 0.0f;
        size_t first = size_t(cursor[1]) * size_t(size[0]) + size_t(cursor[0]);
        StoreTexel(curveTexture.texels, curveTexture.format, first, geometry);
        StoreTexel(curveTexture.texels, curveTexture.format, first + 1, gradientColor[0]);
        StoreTexel(curveTexture.texels, curveTexture.format, first + 2, gradientColor[1]);
        location[0] = cursor[0];
        location[1] = cursor[1];
    }
    // The cursor advances even without texel data, so a counting pass moves it exactly as far as a
    // real write.
    cursor[0] += 3;
    return kind;
}

bool FillStyle::CompileFillLayer(int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, LayerRecord* record,
    int32_t polygonVertexCount, float polygonEdgeFactor, int32_t maxBandCount,
    CurveWorkspace* workspace) const
{
    workspace = ResolveCurveWorkspace(workspace);
    // This check runs before anything is written, so these failures leave the textures and the
    // record untouched.
    if (!AreCurvesCompilable(curveCount, curves))
        return false;
    const FillStyle style = GetDrawableStyle();
    int32_t curveCursor[2] = {curveTexture->x, curveTexture->row};
    int32_t bandCursor[2] = {bandTexture->x, bandTexture->row};
    const float noOffset[2] = {0.0f, 0.0f};
    int32_t gradientLocation[2] = {0, 0};
    // Scale 1 and no offset are used because the album keeps the curves in the style's own
    // coordinates.
    int32_t kind = style.WriteGradientTexels(*curveTexture, 1.0f, noOffset, curveCursor, gradientLocation);
    if (kind != 0 && !(curveCursor[1] < curveTexture->height))
        return false;
    LayerBands bands;
    if (!CompileLayerBands(curveCount, curves, *curveTexture, curveCursor, *bandTexture, bandCursor,
            kind != 0 ? gradientLocation : nullptr, maxBandCount, true, workspace, &bands))
        return false;
    // This line is reached only after the bands fit, which keeps the textures' cursors unchanged
    // on every failure above.
    StoreTextureCursors(curveTexture, curveCursor, bandTexture, bandCursor);
    uint16_t flags = (AreCurvesStraight(curveCount, curves) ? kLayerLinear : 0) |
        (style.fillRule == kFillEvenOdd ? kLayerEvenOdd : 0);
    const int32_t noTable[2] = {0, 0};
    FinishLayerRecord(record, bands.box, bands.counts, bands.bandLocation, flags, uint16_t(kind),
        noTable, 1, &curveCount, &curves, polygonVertexCount, polygonEdgeFactor);
    return true;
}

} // namespace Vorn
