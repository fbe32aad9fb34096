#pragma once
// Random paths for stroke tests and benchmarks.
#include "base/geometry/Bezier.h"

#include <random>
#include <vector>

namespace Vorn::Testing
{

// A connected path of count curves from the origin: each curve turns from the last heading by
// up to maxTurn radians (up to sharpTurn at every sharpEvery-th curve; 0 = never), is step long
// give or take a half, and is straight with its control on its end point, straight with its
// control in the middle, or bent with its control up to bend times its length off the chord.
std::vector<QuadraticBezier2> MakeWanderingPath(std::mt19937& random, int count, float step, float bend,
    float maxTurn, float sharpTurn, int sharpEvery);

// Moves the path so that its control points' box starts at (margin, margin); returns the box's
// far corner after the move.
Point2 PlacePath(std::vector<QuadraticBezier2>& path, float margin);

} // namespace Vorn::Testing
