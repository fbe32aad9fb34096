/*
 * Tests for the orbit camera and the viewer's matrix helpers. Each test compares float results
 * from the viewer code with the same quantity computed directly in double precision, within a
 * tolerance. Several tests read and write the globals gCamera, gProjection and gScreenMatrix, so
 * they first call ResetProgramState, and ResetCamera where needed, to get a known start.
 */
#include "demo/viewer/OrbitCamera.h"
#include "demo/viewer/ProgramState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Vorn
{
namespace
{

struct Vec3d
{
    double x, y, z;
};

// Cross product in double precision; ExpectCamera uses it to get up = forward x right.
Vec3d CrossD(const Vec3d& a, const Vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The camera transform in double precision: forward from the angles, right level and
// perpendicular to it, up = forward x right, the position behind the orbit centre.
void ExpectCamera(const OrbitCamera& camera, double tolerance)
{
    // The angles are in turns, so they are multiplied by 2 pi. After a reset, azimuth 0.75 gives a
    // = 1.5 pi and tilt 0 gives t = 0, so f = (0, 0, 1), r = (1, 0, 0) and u = (0, 1, 0), which
    // are the columns the reset test expects.
    const double a = double(camera.azimuth) * 2.0 * M_PI;
    const double t = double(camera.tilt) * 2.0 * M_PI;
    const Vec3d f = {std::cos(a) * std::cos(t), std::sin(t), -std::sin(a) * std::cos(t)};
    // m is the horizontal length of forward. It reaches zero only at a tilt of plus or minus 0.25
    // turn, and the random test keeps tilt within plus or minus 0.23.
    const double m = std::hypot(f.x, f.z);
    const Vec3d r = {f.z / m, 0.0, -f.x / m};
    const Vec3d u = CrossD(f, r);
    const Vec3d p = {camera.panX * r.x + camera.panY * u.x - camera.distance * f.x,
                     camera.panX * r.y + camera.panY * u.y - camera.distance * f.y,
                     camera.panX * r.z + camera.panY * u.z - camera.distance * f.z};
    const Vec3d columns[4] = {r, u, f, p};
    for (int c = 0; c < 4; ++c)
    {
        // Entries of the position column grow with distance and pan, so their tolerance is scaled
        // by that size (never below 1). This makes the check relative rather than absolute.
        const double scale = c == 3 ? std::max(1.0, double(camera.distance) + std::fabs(camera.panX) +
                                                        std::fabs(camera.panY))
                                    : 1.0;
        EXPECT_NEAR(camera.transform(0, c), columns[c].x, tolerance * scale) << "column " << c;
        EXPECT_NEAR(camera.transform(1, c), columns[c].y, tolerance * scale) << "column " << c;
        EXPECT_NEAR(camera.transform(2, c), columns[c].z, tolerance * scale) << "column " << c;
        // The bottom row must be exactly 0, 0, 0, 1, with no tolerance.
        EXPECT_EQ(camera.transform(3, c), c == 3 ? 1.0f : 0.0f);
    }
}

TEST(OrbitCamera, ResetLooksAlongZFromBehind)
{
    ResetProgramState();
    ResetCamera();
    EXPECT_EQ(gCamera.distance, 600.0f);
    EXPECT_EQ(gCamera.azimuth, 0.75f);
    EXPECT_EQ(gCamera.tilt, 0.0f);
    ExpectCamera(gCamera, 1e-6);
    // Right +x, up +y, forward +z, at (0, 0, -600).
    const float expected[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -600}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(gCamera.transform(r, c), expected[c][r], 1e-4);
}

TEST(OrbitCamera, TransformAgainstDoublePrecision)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> turn(-2.0f, 2.0f);
    std::uniform_real_distribution<float> tilt(-0.23f, 0.23f);
    std::uniform_real_distribution<float> pan(-300.0f, 300.0f);
    std::uniform_real_distribution<float> distance(0.1125f, 5000.0f);
    for (int k = 0; k < 200; ++k)
    {
        OrbitCamera camera = {distance(random), turn(random), tilt(random), pan(random), pan(random), {}};
        // The transform is computed from the other fields, so it has to be refreshed before the
        // check.
        UpdateCameraTransform(camera);
        SCOPED_TRACE(k);
        ExpectCamera(camera, 2e-6);
    }
}

TEST(OrbitCamera, ZoomStopsAtItsFloor)
{
    ResetProgramState();
    ResetCamera();
    // A zoom step multiplies distance by 2 to the step: 600 x 2^-0.12 is about 551.3, and the
    // following +1 doubles it.
    ZoomCamera(-0.12f);
    EXPECT_NEAR(gCamera.distance, 600.0 * std::exp2(-0.12), 1e-3);
    ZoomCamera(1.0f);
    EXPECT_NEAR(gCamera.distance, 1200.0 * std::exp2(-0.12), 2e-3);
    // One hundred halvings would go far below the floor, so the distance has to stop at
    // kMinCameraDistance exactly and not shrink further.
    for (int k = 0; k < 100; ++k)
    {
        ZoomCamera(-1.0f);
        EXPECT_GE(gCamera.distance, kMinCameraDistance);
    }
    EXPECT_EQ(gCamera.distance, 0.1125f);
    ExpectCamera(gCamera, 1e-6);
}

Matrix4 RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> entry(-10.0f, 10.0f);
    Matrix4 m;
    for (float& e : m.m)
        e = entry(random);
    return m;
}

TEST(ViewerMatrices, ProductAndAffineInverse)
{
    std::mt19937 random(11);
    for (int k = 0; k < 100; ++k)
    {
        const Matrix4 a = RandomMatrix(random);
        const Matrix4 b = RandomMatrix(random);
        const Matrix4 product = MultiplyMatrix4(a, b);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0.0;
                for (int i = 0; i < 4; ++i)
                    sum += double(a(r, i)) * double(b(i, c));
                EXPECT_NEAR(product(r, c), sum, 1e-4);
            }

        // An affine operand counts with its last row 0, 0, 0, 1.
        Affine3 affine;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                affine(r, c) = a(r, c);
        // The last row is forced to 0, 0, 0, 1 so that the matrix is a true affine and
        // MultiplyMatrix4 treats it the same as the full 4x4 reference.
        affine(3, 0) = affine(3, 1) = affine(3, 2) = 0.0f;
        affine(3, 3) = 1.0f;
        const Matrix4 withAffine = MultiplyMatrix4(b, affine);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0.0;
                for (int i = 0; i < 4; ++i)
                    sum += double(b(r, i)) * (i == 3 ? (c == 3 ? 1.0 : 0.0) : double(a(i, c)));
                EXPECT_NEAR(withAffine(r, c), sum, 1e-4);
            }

        // The inverse against Cramer's rule in double precision: A^-1 = adj(A) / det(A), and
        // the translation -A^-1 t.
        double A[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                A[r][c] = affine(r, c);
        const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                           A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                           A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
        // Matrices with a determinant below 1 in magnitude are skipped, which keeps the reference
        // inverse's entries bounded enough for the fixed tolerance.
        if (std::fabs(det) < 1.0)
            continue;
        double inverse[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // Taking rows from c and columns from r cyclically gives the transposed cofactor
                // (the adjugate entry). The cyclic order already supplies the sign, so no
                // (-1)^(r+c) factor is needed.
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inverse[r][c] = (A[r1][c1] * A[r2][c2] - A[r1][c2] * A[r2][c1]) / det;
            }
        const Affine3 inverted = InvertAffine3(affine);
        for (int r = 0; r < 3; ++r)
        {
            double translation = 0.0;
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(inverted(r, c), inverse[r][c], 1e-4 * (1.0 + std::fabs(inverse[r][c])));
                translation -= inverse[r][c] * affine(c, 3);
            }
            // The translation sums three products, so it gets a looser tolerance than the linear
            // part.
            EXPECT_NEAR(inverted(r, 3), translation, 1e-3 * (1.0 + std::fabs(translation)));
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(inverted(3, c), c == 3 ? 1.0f : 0.0f);
    }
}

TEST(ViewerMatrices, ProjectionAndScreen)
{
    ResetProgramState();
    const int32_t width = 1920, height = 1080;
    // Each near-plane convention is checked: Direct3D maps the near plane to depth 0 and OpenGL
    // maps it to -1.
    for (float nearTerm : {kProjectionNearDirect3D, kProjectionNearOpenGL})
    {
        BuildViewerMatrices(width, height, nearTerm);
        const Matrix4& p = gProjection;
        // Applies the projection to (x, y, z, 1) and divides by w, checking on the way that w
        // equals the view depth z.
        const auto clip = [&](double x, double y, double z, double out[3]) {
            double v[4];
            for (int r = 0; r < 4; ++r)
                v[r] = p(r, 0) * x + p(r, 1) * y + p(r, 2) * z + p(r, 3);
            EXPECT_NEAR(v[3], z, 1e-6); // clip w is the view depth
            for (int k = 0; k < 3; ++k)
                out[k] = v[k] / v[3];
        };
        double out[3];
        // The near plane at depth 0.1: depth 0 in Direct3D, -1 in OpenGL.
        clip(0.0, 0.0, 0.1, out);
        EXPECT_NEAR(out[2], nearTerm == kProjectionNearDirect3D ? 0.0 : -1.0, 1e-6);
        // No far plane: depth approaches 1.
        clip(0.0, 0.0, 1e7, out);
        EXPECT_NEAR(out[2], 1.0, 1e-6);
        // The view is z / 2 wide at depth z, square pixels, world y down the screen.
        clip(50.0, 0.0, 100.0, out);
        EXPECT_NEAR(out[0], 1.0, 1e-6);
        clip(0.0, 50.0 * height / width, 100.0, out);
        EXPECT_NEAR(out[1], -1.0, 1e-6);
    }
    // The screen matrix maps pixel coordinates to normalized coordinates: (0, 0) goes to the
    // top-left (-1, 1) and (1920, 1080) goes to (1, -1). The pan scale is one over the width.
    const auto screen = [&](double x, double y, double out[2]) {
        for (int r = 0; r < 2; ++r)
            out[r] = gScreenMatrix(r, 0) * x + gScreenMatrix(r, 1) * y + gScreenMatrix(r, 3);
        EXPECT_EQ(gScreenMatrix(3, 3), 1.0f);
    };
    double out[2];
    screen(0.0, 0.0, out);
    EXPECT_NEAR(out[0], -1.0, 1e-6);
    EXPECT_NEAR(out[1], 1.0, 1e-6);
    screen(width, height, out);
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    EXPECT_NEAR(out[1], -1.0, 1e-6);
    EXPECT_FLOAT_EQ(gPanScale, 1.0f / float(width));
}

} // namespace
} // namespace Vorn
