/*
 * Strokes a list of quadratic curves by splitting it into subpaths and handing each subpath to
 * BuildStrokePath. BuildStroke writes the texels and geometry. CountStrokeGeometry only advances a
 * copy of the cursor and a scratch geometry buffer, then reads the counts from them. Both share
 * DrawsSomething and CheckStroke, so counting and building accept and reject the same input before
 * anything is written.
 */
#include "vector/Stroke.h"

#include "renderer/geometry/GlyphVertex.h"
#include "vector/StrokePath.h"
#include "vector/StrokePieces.h"
#include "vector/VectorWriters.h"

#include <climits>
#include <cmath>

namespace Vorn
{
namespace
{

bool DrawsSomething(const StrokeStyle& style, int32_t curveCount, const QuadraticBezier2* curves)
{
    // An empty or null list, or a width that is not positive and finite, makes a stroke that draws
    // nothing and still succeeds.
    return curveCount > 0 && curves && style.width > 0.0f && std::isfinite(style.width);
}

// Calls visit(first curve, count) for each subpath of the list.
template <typename Visit>
void ForEachSubpath(uint32_t flags, int32_t curveCount, const QuadraticBezier2* curves, Visit visit)
{
    // Without kStrokeSplitSubpaths the whole list is one subpath; with it, FindStrokeSubpath gives
    // the length of each subpath in turn.
    if ((flags & kStrokeSplitSubpaths) == 0)
    {
        visit(curves, curveCount);
        return;
    }
    while (curveCount > 0)
    {
        const int32_t count = FindStrokeSubpath(curveCount, curves);
        visit(curves, count);
        curves += count;
        curveCount -= count;
    }
}

// What is checked before anything is written: the texture cursor and the subpath lengths.
ResultCode CheckStroke(uint32_t flags, int32_t curveCount, const QuadraticBezier2* curves,
    const TextureBuffer& texture)
{
    VORN_RETURN_IF_ERROR(CheckTextureCursor(texture, kMaxPieceTexels));
    // Every subpath is checked before any is built, so one overlong subpath fails the whole stroke
    // with nothing written.
    bool tooLong = false;
    ForEachSubpath(flags, curveCount, curves, [&tooLong](const QuadraticBezier2* subpath, int32_t count) {
        tooLong = tooLong || TrimStrokeSubpath(count, subpath).count > kMaxStrokeCurves;
    });
    return tooLong ? kResultTooManyCurves : kResultOkay;
}

void StrokeSubpaths(const StrokeStyle& style, uint32_t flags, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, GeometryBuffer* geometry, DashWorkspace* dashWorkspace, bool write)
{
    ForEachSubpath(flags, curveCount, curves, [&](const QuadraticBezier2* subpath, int32_t count) {
        BuildStrokePath(style, flags, count, subpath, curveTexture, geometry, dashWorkspace, write);
    });
}

} // namespace

ResultCode BuildStroke(const StrokeStyle& style, uint32_t flags, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, GeometryBuffer* geometry, DashWorkspace* dashWorkspace)
{
    if (!DrawsSomething(style, curveCount, curves))
        return kResultOkay;
    VORN_RETURN_IF_ERROR(CheckStroke(flags, curveCount, curves, *curveTexture));
    // The flag is cleared so that only this stroke's overflow is seen, then the earlier value is
    // OR-ed back so the caller's flag is not lost.
    const uint32_t overflowBefore = geometry->overflow;
    geometry->overflow = 0;
    StrokeSubpaths(style, flags, curveCount, curves, curveTexture, geometry, dashWorkspace, true);
    const bool indexOverflow = geometry->overflow != 0;
    geometry->overflow |= overflowBefore;
    // When both happen, a full texture is reported ahead of index overflow.
    if (curveTexture->row >= curveTexture->height)
        return kResultTextureFull;
    return indexOverflow ? kResultIndexOverflow : kResultOkay;
}

ResultCode CountStrokeGeometry(const StrokeStyle& style, uint32_t flags, int32_t curveCount,
    const QuadraticBezier2* curves, const int32_t textureSize[2], int32_t textureCursor[2], int32_t* vertexCount,
    int32_t* triangleCount, DashWorkspace* dashWorkspace)
{
    *vertexCount = 0;
    *triangleCount = 0;
    if (!DrawsSomething(style, curveCount, curves))
        return kResultOkay;
    // The texel format does not change how far the cursor moves, so the half-texel members
    // count for every texture.
    TextureBuffer texture{nullptr, 0, textureSize[0], textureSize[1], textureCursor[0], textureCursor[1]};
    VORN_RETURN_IF_ERROR(CheckStroke(flags, curveCount, curves, texture));
    GeometryBuffer geometry;
    StrokeSubpaths(style, flags, curveCount, curves, &texture, &geometry, dashWorkspace, false);
    // The cursor is handed back before the checks below, so it is set even when the texture ran
    // full; on kResultIndexOverflow the counts stay 0.
    textureCursor[0] = texture.x;
    textureCursor[1] = texture.row;
    // The build advanced the byte offsets as if it were writing. Each vertex is one GlyphVertex
    // and each triangle three 16-bit indices.
    const size_t vertices = geometry.vertexOffset / sizeof(GlyphVertex);
    const size_t triangles = geometry.indexOffset / (3 * sizeof(uint16_t));
    if (vertices > size_t(INT32_MAX) || triangles > size_t(INT32_MAX))
        return kResultIndexOverflow;
    *vertexCount = int32_t(vertices);
    *triangleCount = int32_t(triangles);
    return texture.row < texture.height ? kResultOkay : kResultTextureFull;
}

} // namespace Vorn
