#include "vector/VectorWriters.h"

#include "renderer/GeometryBuilderTable.h"
#include "vector/StrokePieces.h"

namespace Vorn
{
namespace
{

bool RegisterVectorWriters()
{
    StrokeSegmentBuilder* stroke = geometryBuilderTable.strokeSegment;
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

} // namespace Vorn
