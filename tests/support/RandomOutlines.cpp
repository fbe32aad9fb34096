/*
 * Generates test outlines as lists of quadratic curves: random closed contours from a caller's
 * generator, closed polygons, and circles of quadratic arcs. It also evaluates a curve in double
 * precision. Within each contour every curve starts at the previous curve's end, and the last one
 * returns to the contour's start, so every outline is closed.
 */
#include "support/RandomOutlines.h"

#include <cmath>

namespace Vorn::Testing
{

std::vector<QuadraticBezier2> MakeRandomOutline(std::mt19937& random, const OutlineOptions& options)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto point = [&]() {
        float x = unit(random), y = unit(random);
        if (options.grid > 0)
        {
            // Example: grid 64 and x = 0.503 give round(32.19) = 32, so x becomes 0.5.
            x = std::round(x * float(options.grid)) / float(options.grid);
            y = std::round(y * float(options.grid)) / float(options.grid);
        }
        return Point2(x * options.scale + options.origin[0], y * options.scale + options.origin[1]);
    };
    std::vector<QuadraticBezier2> curves;
    for (int c = 0; c < options.contourCount; ++c)
    {
        // Picks 2 to maxCurvesPerContour curves: with 12 this is 2 + (0..10). A
        // maxCurvesPerContour below 2 makes the modulus zero or negative, so callers must keep it
        // at 2 or more.
        int count = 2 + int(random() % unsigned(options.maxCurvesPerContour - 1));
        Point2 start = point();
        Point2 current = start;
        for (int i = 0; i < count; ++i)
        {
            // The last curve ends at the contour's start, which closes the contour.
            Point2 end = i + 1 == count ? start : point();
            Point2 control = point();
            // One draw in four makes a straight curve and one makes an axis-aligned end; the other
            // two keep the random control point.
            switch (random() % 4)
            {
            case 0: // straight
                control = end;
                break;
            case 1: // parallel to an axis
                // The last curve is left alone so its end stays on the start point.
                if (i + 1 < count)
                    (random() % 2 ? end.x : end.y) = (random() % 2 ? current.x : current.y);
                control = end;
                break;
            default:
                break;
            }
            curves.push_back({current, control, end});
            current = end;
        }
    }
    return curves;
}

std::vector<QuadraticBezier2> MakePolygonOutline(const std::vector<Point2>& points)
{
    std::vector<QuadraticBezier2> curves;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A control point equal to the end point makes each curve straight.
        const Point2& end = points[(i + 1) % points.size()];
        curves.push_back({points[i], end, end});
    }
    return curves;
}

std::vector<QuadraticBezier2> MakeCircleOutline(float cx, float cy, float radius, int count)
{
    std::vector<QuadraticBezier2> curves;
    double step = 2.0 * 3.14159265358979323846 / count;
    auto at = [&](double angle, double r) {
        return Point2(float(cx + r * std::cos(angle)), float(cy + r * std::sin(angle)));
    };
    for (int i = 0; i < count; ++i)
    {
        double a = i * step;
        // Reusing the previous end and the first start, instead of recomputing them with cos and
        // sin, makes the joins and the closing point exact in float.
        Point2 p0 = i == 0 ? at(0.0, radius) : curves.back().p2;
        Point2 p2 = i + 1 == count ? curves.front().p0 : at(a + step, radius);
        // The tangents at the two ends meet on the mid-angle ray at radius / cos(step / 2). With
        // count 4, step is pi/2 and the control sits at radius * sqrt(2) at 45 degrees past a.
        curves.push_back({p0, at(a + 0.5 * step, radius / std::cos(0.5 * step)), p2});
    }
    return curves;
}

void EvaluateCurve(const QuadraticBezier2& curve, double t, double& x, double& y)
{
    double u = 1.0 - t;
    x = u * u * curve.p0.x + 2.0 * t * u * curve.p1.x + t * t * curve.p2.x;
    y = u * u * curve.p0.y + 2.0 * t * u * curve.p1.y + t * t * curve.p2.y;
}

} // namespace Vorn::Testing
