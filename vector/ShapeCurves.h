#pragma once
// Arcs of ellipses and rounded rectangles as quadratic curves.
#include "base/Bezier.h"

#include <cstdint>

namespace Vorn
{

// Arcs firstArc to lastArc (0 to 23) of the 24 quadratic arcs of 30 degrees that run twice
// counter-clockwise round the unit circle from the +x axis, each with its control point where
// the end tangents meet, scaled by radii and moved to center. Writes them to out unless it is
// null; returns lastArc - firstArc + 1 either way.
int32_t MakeArcCurves(const Point2& center, const Vector2& radii, QuadraticBezier2* out, int32_t firstArc,
                      int32_t lastArc);

// The outline of a rectangle, counter-clockwise from the min-y edge. radii are clamped to half
// the width and half the height; when the smaller is 0 or less, 4 straight edges from the min
// corner, else 16 curves: each edge followed by the three arcs of the next corner. Writes them
// to out unless it is null; returns the count either way.
int32_t MakeRoundedRectCurves(const Point2& minCorner, const Point2& maxCorner, const Vector2& radii,
                              QuadraticBezier2* out);

} // namespace Vorn
