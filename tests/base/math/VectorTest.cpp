/*
 * Checks the point and vector types in two passes. The first compares exact results of their
 * algebra on small inputs. The second draws random vectors and checks lengths, normalization and
 * cross products against double-precision references. The tolerances cover the error of the
 * single-precision square roots.
 */
#include "base/math/Vector.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace Vorn
{
namespace
{

TEST(Vector, PointAndVectorAlgebra)
{
    Point2 p(1, 2), q(4, 6);
    EXPECT_EQ(q - p, Vector2(3, 4));
    EXPECT_EQ(p + (q - p), q);
    EXPECT_EQ(Midpoint(p, q), Point2(2.5f, 4));
    // Weighting both points by one half must give exactly the midpoint.
    EXPECT_EQ(p * 0.5f + q * 0.5f, Midpoint(p, q));
    EXPECT_NEAR(Distance(p, q), 5.0f, 5.0f * 4e-7f); // Sqrt is not correctly rounded
    EXPECT_EQ(Point3(1, 2, 3) - Vector3(1, 1, 1), Point3(0, 1, 2));
    EXPECT_EQ(Perpendicular(Vector2(1, 0)), Vector2(0, 1));
    EXPECT_EQ(Cross(Vector2(1, 0), Vector2(0, 1)), 1.0f);
    EXPECT_EQ(Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 4) - Vector4(1, 1, 1, 1), Vector4(0, 1, 2, 3));
}

TEST(Vector, LengthsAndCrossProductsAgainstDouble)
{
    // The fixed seed 5 makes the 1000 vector pairs the same on every run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    for (int i = 0; i < 1000; ++i)
    {
        Vector3 a(d(rng), d(rng), d(rng)), b(d(rng), d(rng), d(rng));
        double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
        // Sqrt and InvSqrt carry about 3e-7 relative error (one Newton step on the estimate).
        EXPECT_NEAR(Magnitude(a), la, la * 5e-7);
        EXPECT_NEAR(Magnitude(Normalize(a)), 1.0, 1e-6);
        Vector3 c = Cross(a, b);
        // Perpendicular to both, and Lagrange's identity |a x b|^2 = |a|^2 |b|^2 - (a.b)^2.
        double scale = la * la * double(SquaredMag(b));
        EXPECT_NEAR(Dot(c, a), 0.0, 1e-5 * scale);
        EXPECT_NEAR(Dot(c, b), 0.0, 1e-5 * scale);
        double ab = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
        EXPECT_NEAR(SquaredMag(c), la * la * double(SquaredMag(b)) - ab * ab, 1e-5 * scale);
        // The 2D cross product of the xy parts must equal the z component of the 3D cross product.
        Vector2 u = a.GetVector2();
        EXPECT_NEAR(Cross(u, b.GetVector2()), c.z, 1e-6 * scale);
    }
}

} // namespace
} // namespace Vorn
