#pragma once
// Strokes of quadratic paths: counted first, then built into caller memory. A stroke is a chain
// of small pieces (one per curve or curve part, join and cap), each a closed outline of 3 to 5
// curves in the curve texture and a few vertices that the pixel shader's stroke path draws.
#include "base/geometry/Bezier.h"
#include "base/errors/ResultCode.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/compile/TextureBuffer.h"
#include "vector/DashWorkspace.h"
#include "vector/StrokeStyle.h"

#include <cstdint>

namespace Vorn
{

// Strokes the path: curve texels at the texture's cursor ('FLT4' 16-byte texels, else half
// texels), vertices and indices at the geometry's cursors in its formats; every cursor and the
// base vertex end after what was written. With kStrokeSplitSubpaths the curves are cut into
// subpaths, each ending where it returns to its start. A null workspace means the static
// default (used only by dashed strokes; such calls must not overlap). A zero, negative, infinite
// or NaN width, or no curves, draws nothing.
// Fails, writing nothing, with kResultTooManyCurves when a subpath keeps more than 8192 curves,
// or kResultTextureCursor / kResultTextureFull when the texture cursor is not inside the
// texture. Fails after the walk with kResultTextureFull when pieces fell past the last texture
// row (they are not written) and kResultIndexOverflow when 16-bit indices could not name
// vertices (those pieces store nothing; geometry->overflow is set).
[[nodiscard]] ResultCode BuildStroke(const StrokeStyle& style, uint32_t flags, int32_t curveCount,
    const QuadraticBezier2* curves, TextureBuffer* curveTexture, GeometryBuffer* geometry,
    DashWorkspace* dashWorkspace);

// The same walk with nothing written, on a texture of textureSize (width, height) from
// textureCursor (x, row): vertexCount and triangleCount receive what BuildStroke writes for the
// same arguments (this call's own counts) and textureCursor the cursor it leaves. Fails as
// BuildStroke does for the curves and the texture (the counts and cursor are still set when the
// texture runs full) and with kResultIndexOverflow when the counts pass 2^31 - 1.
[[nodiscard]] ResultCode CountStrokeGeometry(const StrokeStyle& style, uint32_t flags, int32_t curveCount,
    const QuadraticBezier2* curves, const int32_t textureSize[2], int32_t textureCursor[2], int32_t* vertexCount,
    int32_t* triangleCount, DashWorkspace* dashWorkspace);

} // namespace Vorn
