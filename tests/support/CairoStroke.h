#pragma once
// Strokes drawn by an independent stroker: cairo strokes a path of quadratics (each raised
// exactly to a cubic) with a StrokeStyle's width, cap, join, miter limit and dashes.
#include "base/geometry/Bezier.h"
#include "vector/StrokeStyle.h"

#include <vector>

namespace Vorn::Testing
{

// A coverage image, row by row from the top, one value from 0 to 1 per pixel.
struct CairoImage
{
    int width = 0;
    int height = 0;
    std::vector<double> coverage;
};

// Strokes the path (one subpath, closed when asked) into an image of width x height pixels, a
// path unit a pixel, y down: oversample x oversample pixels of an A8 image averaged per pixel. Our round and bevel joins become miters while the miter limit
// allows, so cairo is asked for a miter join with the same limit whenever it exceeds 1; an odd
// dash pattern is turned into cairo's terms (our odd patterns keep drawing the even entries).
CairoImage StrokeWithCairo(const StrokeStyle& style, bool closed, const std::vector<QuadraticBezier2>& path,
    int width, int height, int oversample = 1);

} // namespace Vorn::Testing
