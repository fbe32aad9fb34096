#pragma once
// A plain double-precision model of one written primitive, for comparing the geometry
// writers with. Dilation vectors come from the outward normals of the two edges at a vertex,
// n1 and n2, as the miter vector (n1 + n2) / (1 + n1 . n2): a formulation independent of the
// writers' bisector arithmetic.
#include "support/GeometryReadback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vorn
{

struct ReferencePoint
{
    double x, y;
};

// Output matrix by rows (m00, m01; m10, m11) and translation.
struct ReferencePlacement
{
    double m[4];
    double t[2];

    ReferencePoint Map(const ReferencePoint& e) const
    {
        return {m[0] * e.x + m[1] * e.y + t[0], m[2] * e.x + m[3] * e.y + t[1]};
    }
};

// The outward miter vectors of a closed outline (output coordinates), one per point, with a
// neighbour closer than skipDistance2 (squared, in the outline's own units) replaced by its
// own neighbour.
inline std::vector<ReferencePoint> ReferenceMiters(const std::vector<ReferencePoint>& own,
                                                   const ReferencePlacement& place, double skipDistance2)
{
    const size_t n = own.size();
    std::vector<ReferencePoint> out(n);
    double area = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const ReferencePoint a = place.Map(own[i]);
        const ReferencePoint b = place.Map(own[(i + 1) % n]);
        area += a.x * b.y - b.x * a.y;
    }
    auto near = [&](size_t i, size_t j) {
        const double dx = own[i].x - own[j].x, dy = own[i].y - own[j].y;
        return dx * dx + dy * dy < skipDistance2;
    };
    // Outward normal of the edge from p to q: right of the direction for a counter-clockwise
    // (positive area) outline, left otherwise.
    auto normal = [&](const ReferencePoint& p, const ReferencePoint& q) {
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        const double s = area > 0.0 ? 1.0 : -1.0;
        return ReferencePoint{s * dy / length, -s * dx / length};
    };
    for (size_t i = 0; i < n; ++i)
    {
        size_t previous = (i + n - 1) % n;
        size_t next = (i + 1) % n;
        if (near(previous, i))
            previous = (previous + n - 1) % n;
        if (near(next, i))
            next = (next + 1) % n;
        const ReferencePoint p = place.Map(own[i]);
        const ReferencePoint n1 = normal(place.Map(own[previous]), p);
        const ReferencePoint n2 = normal(p, place.Map(own[next]));
        const double d = 1.0 + n1.x * n2.x + n1.y * n2.y;
        out[i] = {(n1.x + n2.x) / d, (n1.y + n2.y) / d};
    }
    return out;
}

// Inverse of the output matrix, by rows.
inline void ReferenceJacobian(const ReferencePlacement& place, double jacobian[4])
{
    const double det = place.m[0] * place.m[3] - place.m[1] * place.m[2];
    jacobian[0] = place.m[3] / det;
    jacobian[1] = -place.m[1] / det;
    jacobian[2] = -place.m[2] / det;
    jacobian[3] = place.m[0] / det;
}

// Expects a float within a relative (and small absolute) tolerance of a double.
inline void ExpectClose(float actual, double expected, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, relative * (1.0 + std::fabs(expected))) << what;
}

// Colour channels: floats within float rounding, bytes within one step of the double
// rounding of the clamped channel.
inline void ExpectColor(const DecodedVertex& v, const double expected[4], bool floatColor)
{
    for (int c = 0; c < 4; ++c)
    {
        if (floatColor)
        {
            EXPECT_NEAR(v.color[c], expected[c], 1e-6) << "colour channel " << c;
        }
        else
        {
            const double clamped = expected[c] < 0.0 ? 0.0 : expected[c] > 1.0 ? 1.0 : expected[c];
            EXPECT_NEAR(double(v.colorBytes[c]), std::floor(clamped * 255.0 + 0.5), 1.0) << "colour byte " << c;
        }
    }
}

} // namespace Vorn
