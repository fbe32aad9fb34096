#pragma once
// Conversion of cubic Bezier curves into the quadratics that the renderer draws.
#include "base/geometry/Bezier.h"

namespace Vorn
{

inline constexpr int kMaxCubicQuadratics = 12;

// Writes 1 to 12 quadratics tracing the cubic into out (room for kMaxCubicQuadratics) and
// returns their count. The cubic is cut at its inflections and at the middle of the inflection
// polynomial; each piece takes one to three quadratics, stopping once the fit error falls below
// tolerance, which is a fraction of the larger side of the control box (2^-10 for paths read by
// the compiler). The first quadratic starts at p0 and the last ends at p3 exactly; each starts
// where the one before ended. Thin, collinear or degree-raised cubics give one quadratic.
int CubicToQuadratics(const CubicBezier2& cubic, float tolerance, QuadraticBezier2* out);

// One to three quadratics for a cubic piece without inflection (room for 3 in out).
int CubicPieceToQuadratics(const CubicBezier2& piece, float tolerance, QuadraticBezier2* out);

// The quadratic with the piece's end points whose control point is where the end tangents
// meet. Tangents that do not meet (parallel, or both zero) give the straight quadratic
// (p0, p3, p3), so no non-finite control point is ever produced from finite input.
QuadraticBezier2 QuadraticFromTangents(const CubicBezier2& piece);

// Average distance between a cubic piece and a quadratic with the same end points: the area
// between their 8-segment polylines divided by the mean polyline length.
float QuadraticFitError(const CubicBezier2& piece, const QuadraticBezier2& fit);

} // namespace Vorn
