/*
 * Fills the fill and stroke-segment slots of geometryBuilderTable once, and decides whether a
 * texture's write cursor can take more texels.
 */
#include "vector/VectorWriters.h"

#include "renderer/geometry/GeometryBuilderTable.h"
#include "vector/FillGeometry.h"
#include "vector/StrokePieces.h"

namespace Vorn
{
namespace
{

// Always returns true, so that its call can initialise the function-local static in
// EnsureVectorWriters.
bool RegisterVectorWriters()
{
    FillWriter* fill = geometryBuilderTable.fill;
    fill[0] = &WriteFillGeometry<Format68x16>;
    fill[1] = &WriteFillGeometry<Format68x32>;
    fill[2] = &WriteFillGeometry<Format80x16>;
    fill[3] = &WriteFillGeometry<Format80x32>;
    StrokeSegmentBuilder* stroke = geometryBuilderTable.strokeSegment;
    // StrokeHalf formats take slots 0 to 3 and StrokeFloat formats 4 to 7, each in the fill slots'
    // 68x16, 68x32, 80x16, 80x32 order.
    stroke[0] = &BuildStrokeSegment<StrokeHalf68x16>;
    stroke[1] = &BuildStrokeSegment<StrokeHalf68x32>;
    stroke[2] = &BuildStrokeSegment<StrokeHalf80x16>;
    stroke[3] = &BuildStrokeSegment<StrokeHalf80x32>;
    stroke[4] = &BuildStrokeSegment<StrokeFloat68x16>;
    stroke[5] = &BuildStrokeSegment<StrokeFloat68x32>;
    stroke[6] = &BuildStrokeSegment<StrokeFloat80x16>;
    stroke[7] = &BuildStrokeSegment<StrokeFloat80x32>;
    return true;
}

} // namespace

void EnsureVectorWriters()
{
    // A function-local static is initialised exactly once, also when threads race here.
    static const bool registered = RegisterVectorWriters();
    (void)registered;
}

ResultCode CheckTextureCursor(const TextureBuffer& texture, int32_t minimumRowTexels)
{
    const int32_t size[2] = {texture.width, texture.height};
    const int32_t cursor[2] = {texture.x, texture.row};
    if (texture.width >= minimumRowTexels && IsCursorInTexture(size, cursor))
        return kResultOkay;
    // A cursor past the end is retested on the last row at the same x: height 64, row 64, x 10
    // tests (10, 63) and reports full.
    const int32_t below[2] = {texture.x, texture.height - 1};
    const bool full = texture.width >= minimumRowTexels && texture.row >= texture.height &&
        IsCursorInTexture(size, below);
    return full ? kResultTextureFull : kResultTextureCursor;
}

} // namespace Vorn
