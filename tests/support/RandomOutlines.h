#pragma once
// Random outlines for band, texel and polygon tests: closed contours of quadratic curves,
// straight segments (control point on the end point) and segments parallel to the axes.
#include "base/geometry/Bezier.h"

#include <random>
#include <vector>

namespace Vorn::Testing
{

struct OutlineOptions
{
    int contourCount = 2;
    int maxCurvesPerContour = 12;
    // Points are snapped to multiples of 1/grid inside [0, 1]^2 (0 = not snapped), which makes
    // curve bounds land exactly on band edges and keeps coordinates exact as half floats.
    int grid = 64;
    float scale = 1.0f;             // the outline is scaled by this and moved by origin
    float origin[2] = {0.0f, 0.0f};
};

// A random outline of closed contours; every curve starts where the previous one of its
// contour ended and each contour ends where it started.
std::vector<QuadraticBezier2> MakeRandomOutline(std::mt19937& random, const OutlineOptions& options);

// A closed polygon outline of straight curves through the points in order.
std::vector<QuadraticBezier2> MakePolygonOutline(const std::vector<Point2>& points);

// A circle of count quadratic arcs whose control points lie on the tangent intersections.
std::vector<QuadraticBezier2> MakeCircleOutline(float cx, float cy, float radius, int count);

// Point of the curve at t, in double precision.
void EvaluateCurve(const QuadraticBezier2& curve, double t, double& x, double& y);

} // namespace Vorn::Testing
