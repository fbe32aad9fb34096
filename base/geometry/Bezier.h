#pragma once
// Quadratic and cubic Bezier curves in 2D and 3D and their geometric operations. The parameter t
// runs from 0 at p0 to 1 at the last point. Everything is float32 value arithmetic: nothing
// allocates, keeps state or fails.
#include "base/geometry/Box.h"
#include "base/math/Vector.h"

#include <cstdint>

namespace Vorn
{

// The range of one coordinate, or of a projection, over a curve.
struct Interval
{
    float min;
    float max;
};

// Q(t) = (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2; p1 is the off-curve control point. A straight
// segment has p1 on p2.
struct QuadraticBezier2
{
    Point2 p0;
    Point2 p1;
    Point2 p2;

    Point2 CalcPoint(float t) const;
    Interval CalcExtentX() const;
    Interval CalcExtentY() const;
    // Range of the projection p . direction over the curve.
    Interval CalcExtent(const Vector2& direction) const;
    Box2 CalcBounds() const;
    // The piece from t0 to t1; t1 < t0 gives the piece reversed.
    QuadraticBezier2 GetSubcurve(float t0, float t1) const;
    // Length of the derivative at t.
    float CalcSpeed(float t) const;
    // Arc length from t0 to t1 by two-point Gauss-Legendre quadrature over the whole interval;
    // callers wanting more accuracy sum pieces.
    float CalcLength(float t0, float t1) const;
    // The point where the projection onto direction is stationary. The projection must not be
    // linear along direction (the parameter is neither range- nor zero-tested).
    Point2 CalcExtremePoint(const Vector2& direction) const;
};

// bounds[i] = curves[i].CalcBounds() for i < count, to the same bits, two curves at a time: band
// building bounds every curve of a glyph.
void CalcQuadraticBounds(int32_t count, const QuadraticBezier2* curves, Box2* bounds);

struct QuadraticBezier3
{
    Point3 p0;
    Point3 p1;
    Point3 p2;

    Point3 CalcPoint(float t) const;
    Box3 CalcBounds() const;
    QuadraticBezier3 GetSubcurve(float t0, float t1) const;
};

// P(t) = (1 - t)^3 p0 + 3(1 - t)^2 t p1 + 3(1 - t) t^2 p2 + t^3 p3. Turned into quadratics by
// CubicToQuadratics before anything else uses it.
struct CubicBezier2
{
    Point2 p0;
    Point2 p1;
    Point2 p2;
    Point2 p3;

    Point2 CalcPoint(float t) const;
    Box2 CalcBounds() const;
    CubicBezier2 GetSubcurve(float t0, float t1) const;
};

struct CubicBezier3
{
    Point3 p0;
    Point3 p1;
    Point3 p2;
    Point3 p3;

    Point3 CalcPoint(float t) const;
    Box3 CalcBounds() const;
    CubicBezier3 GetSubcurve(float t0, float t1) const;
};

} // namespace Vorn
