#pragma once
// Run-time fills: a closed outline of quadratic curves becomes one glyph-like primitive, its
// gradient, curve and band texels in the caller's textures and one quad or bounding polygon in
// the caller's geometry. The outline is scaled into the unit square first, so the texels do not
// depend on the shape's size. Count first (CountFillGeometry), then build.
#include "base/geometry/Bezier.h"
#include "base/errors/ResultCode.h"
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/compile/TextureBuffer.h"
#include "vector/FillOptions.h"
#include "vector/FillStyle.h"

#include <cstdint>

namespace Vorn
{

// Builds the fill at the cursors of the two textures and the geometry, advancing all of them.
// options null means kDefaultFillOptions, workspace null the static default (calls that share
// it must not overlap). An outline without area (no curves, or all points on one line) draws
// nothing; a radial gradient whose radius is not above 0 paints its end colour. Fails, writing
// nothing, with kResultTooManyCurves (more than 8192 curves), kResultCurveNotFinite, or
// kResultTextureFull / kResultTextureCursor for a cursor outside its texture; fails with
// kResultTextureFull when the texels do not fit (both texture cursors are then left at their
// textures' heights, so later fills fail too) and kResultIndexOverflow when 16-bit indices
// cannot name the vertices (the primitive is skipped and geometry->overflow set).
[[nodiscard]] ResultCode BuildFillGeometry(const FillStyle& fill, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, GeometryBuffer* geometry, const FillOptions* options,
    CurveWorkspace* workspace);

// The same work with nothing stored, on textures of the given sizes from the given cursors:
// the cursors advance as the build will move them, and the counts receive the vertices and
// triangles it will write. Fails as BuildFillGeometry does (the cursors and counts are still
// set when a texture runs full).
[[nodiscard]] ResultCode CountFillGeometry(const FillStyle& fill, int32_t curveCount, const QuadraticBezier2* curves,
    const int32_t curveTextureSize[2], int32_t curveCursor[2], const int32_t bandTextureSize[2],
    int32_t bandCursor[2], int32_t* vertexCount, int32_t* triangleCount, const FillOptions* options,
    CurveWorkspace* workspace);

// The members of the fill slots of geometryBuilderTable, one per output format. With write
// clear every cursor advances as with write set but no vertex or index is stored; texels are
// written whenever the textures have texel data.
template <typename Format>
FillWriterFunction WriteFillGeometry;

} // namespace Vorn
