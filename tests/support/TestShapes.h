#pragma once
// Outlines for shader tests, in em units (y up).
#include "base/geometry/Bezier.h"

#include <vector>

namespace Vorn::Test
{

// A closed circle of eight quadratic arcs, counter-clockwise unless reversed.
void AppendCircle(float cx, float cy, float r, bool reversed, std::vector<QuadraticBezier2>* curves);

// A closed straight polygon, each edge a curve with its control point on its end point.
void AppendPolygonOutline(const std::vector<Point2>& points, std::vector<QuadraticBezier2>* curves);

// A ring (disc with a hole) and a sharp triangle: curves of every direction, a hole and a thin
// corner, inside the box (0.05, 0.05) - (1.4, 0.95).
std::vector<QuadraticBezier2> RingAndTriangle();

// A five-pointed star of straight edges inside the unit square.
std::vector<QuadraticBezier2> Star();

} // namespace Vorn::Test
