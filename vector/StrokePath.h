#pragma once
// The walk over one subpath of a stroke: trimming, closing, the ring of per-curve frames that
// lets each piece join the one before it, and the dash pattern that cuts curves into dashes.
#include "base/geometry/Bezier.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/compile/TextureBuffer.h"
#include "vector/DashWorkspace.h"
#include "vector/StrokeStyle.h"

#include <cstdint>

namespace Vorn
{

// The part of a subpath that is stroked: curves whose end point equals their start point
// exactly are dropped from the front and from the back. count 0 when nothing remains.
struct TrimmedSubpath
{
    int32_t first;
    int32_t count;
};
TrimmedSubpath TrimStrokeSubpath(int32_t curveCount, const QuadraticBezier2* curves);

// Length of the subpath that starts at curves[0]: up to and including the first curve whose end
// point equals curves[0].p0 exactly (the first curve itself counts), else all curveCount.
int32_t FindStrokeSubpath(int32_t curveCount, const QuadraticBezier2* curves);

// Strokes one subpath (at most kMaxStrokeCurves curves of it after trimming) into the curve
// texture and the geometry through the stroke members of geometryBuilderTable chosen by their
// formats. An open subpath's caps go on its first and last curves that have a direction (see
// PrepareStrokeCurve); shorter curves before and after them draw nothing. With write clear only
// the cursors move (a counting run passes a texture without texel data). A null workspace means
// the static default, used only by dashed strokes. Reports nothing; the public stroke
// operations check sizes and report.
void BuildStrokePath(const StrokeStyle& style, uint32_t flags, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, GeometryBuffer* geometry, DashWorkspace* dashWorkspace, bool write);

// The parameter at which the arc length from the curve's start reaches length, interpolated
// linearly inside 16 equal parameter pieces; 1 at or beyond the end.
float ParamAtLength(const QuadraticBezier2& curve, float length);

} // namespace Vorn
