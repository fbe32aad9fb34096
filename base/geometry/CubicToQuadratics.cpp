#include "base/geometry/CubicToQuadratics.h"

#include "base/math/ScalarMath.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{

namespace
{

constexpr float kFlatLimit = 1.0f / 65536.0f;       // 2^-16
constexpr float kShortTangent = 1.0f / 4194304.0f;  // 2^-22, squared length
constexpr float kSplitMargin = 0.015625f;           // 1/64: splits this near an end are not used

QuadraticBezier2 StraightQuadratic(const Point2& p0, const Point2& p3)
{
    return {p0, p3, p3};
}

} // namespace

QuadraticBezier2 QuadraticFromTangents(const CubicBezier2& piece)
{
    Vector2 u = piece.p1 - piece.p0;
    if (SquaredMag(u) < kShortTangent)
        u = piece.p2 - piece.p0;
    // The end tangent points back into the curve.
    Vector2 v = piece.p2 - piece.p3;
    if (SquaredMag(v) < kShortTangent)
        v = piece.p1 - piece.p3;
    // Intersection of the line through p0 along u with the line through p3 along v.
    float e0 = Cross(Vector2(piece.p0), u);
    float e3 = Cross(Vector2(piece.p3), v);
    float k = 1.0f / (v.x * u.y - u.x * v.y);
    Point2 control((v.x * e0 - u.x * e3) * k, (v.y * e0 - u.y * e3) * k);
    // Parallel tangents have no intersection; the straight piece keeps the curve data finite
    // and its fit error still decides whether the piece is split further.
    if (!std::isfinite(control.x) || !std::isfinite(control.y))
        return StraightQuadratic(piece.p0, piece.p3);
    return {piece.p0, control, piece.p3};
}

float QuadraticFitError(const CubicBezier2& piece, const QuadraticBezier2& fit)
{
    Point2 cubicPrevious = piece.p0;
    Point2 quadraticPrevious = fit.p0;
    float cubicLength = 0.0f;
    float quadraticLength = 0.0f;
    float cubicArea = 0.0f;
    float quadraticArea = 0.0f;
    for (int i = 1; i <= 8; ++i)
    {
        float t = static_cast<float>(i) * 0.125f;
        Point2 cubicPoint = piece.CalcPoint(t);
        Point2 quadraticPoint = fit.CalcPoint(t);
        cubicLength += Distance(cubicPoint, cubicPrevious);
        quadraticLength += Distance(quadraticPoint, quadraticPrevious);
        // Shoelace sums; their difference is twice the area between the polylines.
        cubicArea += Cross(Vector2(cubicPrevious), Vector2(cubicPoint));
        quadraticArea += Cross(Vector2(quadraticPrevious), Vector2(quadraticPoint));
        cubicPrevious = cubicPoint;
        quadraticPrevious = quadraticPoint;
    }
    return std::fabs(cubicArea - quadraticArea) / (quadraticLength + cubicLength);
}

int CubicPieceToQuadratics(const CubicBezier2& piece, float tolerance, QuadraticBezier2* out)
{
    out[0] = QuadraticFromTangents(piece);
    if (tolerance > QuadraticFitError(piece, out[0]))
        return 1;

    const CubicBezier2 halves[2] = {piece.GetSubcurve(0.0f, 0.5f), piece.GetSubcurve(0.5f, 1.0f)};
    out[0] = QuadraticFromTangents(halves[0]);
    out[1] = QuadraticFromTangents(halves[1]);
    float error = std::max(QuadraticFitError(halves[0], out[0]), QuadraticFitError(halves[1], out[1]));
    if (tolerance > error)
        return 2;

    constexpr float kThird = 1.0f / 3.0f;
    constexpr float kTwoThirds = 2.0f / 3.0f;
    out[0] = QuadraticFromTangents(piece.GetSubcurve(0.0f, kThird));
    out[1] = QuadraticFromTangents(piece.GetSubcurve(kThird, kTwoThirds));
    out[2] = QuadraticFromTangents(piece.GetSubcurve(kTwoThirds, 1.0f));
    return 3;
}

int CubicToQuadratics(const CubicBezier2& cubic, float tolerance, QuadraticBezier2* out)
{
    const Point2 points[4] = {cubic.p0, cubic.p1, cubic.p2, cubic.p3};
    Box2 controlBox;
    controlBox.SetBounds(4, points);
    float width = controlBox.max.x - controlBox.min.x;
    float height = controlBox.max.y - controlBox.min.y;
    // A control box this thin in either direction is a line from p0 to p3, whatever the
    // control points do inside it.
    if (std::min(width, height) < kFlatLimit)
    {
        out[0] = StraightQuadratic(cubic.p0, cubic.p3);
        return 1;
    }

    // Work relative to p0 in a frame where the control box has unit size, so the tolerance is
    // a fraction of its larger side.
    float size = std::max(width, height);
    float inverseSize = 1.0f / size;
    Vector2 q1 = (cubic.p1 - cubic.p0) * inverseSize;
    Vector2 q2 = (cubic.p2 - cubic.p0) * inverseSize;
    Vector2 q3 = (cubic.p3 - cubic.p0) * inverseSize;

    // The cubic term -p0 + 3p1 - 3p2 + p3 vanishes: a degree-raised quadratic.
    Vector2 cubicTerm = (q1 - q2) * 3.0f + q3;
    if (std::max(std::fabs(cubicTerm.x), std::fabs(cubicTerm.y)) < kFlatLimit)
    {
        Point2 control(1.5f * cubic.p1.x - 0.5f * cubic.p0.x, 1.5f * cubic.p1.y - 0.5f * cubic.p0.y);
        out[0] = {cubic.p0, control, cubic.p3};
        return 1;
    }

    // cross(P', P'') is proportional to k2 t^2 + k1 t + k0; its roots are the inflections.
    float c1 = Cross(q1, q2);
    float c2 = Cross(q3, q1);
    float c3 = Cross(q2, q3);
    float k2 = c3 + 2.0f * c2 + 3.0f * c1;
    float k1 = -3.0f * c1 - c2;
    float k0 = c1;
    if (std::max({std::fabs(k2), std::fabs(k1), std::fabs(k0)}) < kFlatLimit)
    {
        out[0] = StraightQuadratic(cubic.p0, cubic.p3);
        return 1;
    }

    float candidates[3];
    int candidateCount = 0;
    if (std::fabs(k2) > kFlatLimit)
    {
        float twoK2 = 2.0f * k2;
        float middle = -k1 / twoK2;
        float discriminant = k1 * k1 - 4.0f * k2 * k0;
        float rootLo = 0.0f;
        float rootHi = 0.0f;
        bool useRoots = false;
        if (discriminant > kFloatMin)
        {
            float root = Sqrt(discriminant);
            rootLo = (-k1 - root) / twoK2;
            rootHi = (-k1 + root) / twoK2;
            if (rootLo > rootHi)
                std::swap(rootLo, rootHi);
            useRoots = rootHi - rootLo > kSplitMargin;
        }
        if (useRoots)
            candidates[candidateCount++] = rootLo;
        candidates[candidateCount++] = middle;
        if (useRoots)
            candidates[candidateCount++] = rootHi;
    }
    else if (std::fabs(k1) > kFlatLimit)
    {
        candidates[candidateCount++] = -k0 / k1;
    }

    const CubicBezier2 normalized{Point2(0.0f, 0.0f), Point2(q1), Point2(q2), Point2(q3)};
    int count = 0;
    float pieceStart = 0.0f;
    for (int i = 0; i < candidateCount; ++i)
    {
        float split = candidates[i];
        if (!(split > kSplitMargin && split < 1.0f - kSplitMargin))
            continue;
        count += CubicPieceToQuadratics(normalized.GetSubcurve(pieceStart, split), tolerance, out + count);
        pieceStart = split;
    }
    count += CubicPieceToQuadratics(
        pieceStart == 0.0f ? normalized : normalized.GetSubcurve(pieceStart, 1.0f), tolerance, out + count);

    // Back to the caller's coordinates: p = size * q + p0.
    auto toCaller = [&cubic, size](const Point2& q) {
        return Point2(size * q.x + cubic.p0.x, size * q.y + cubic.p0.y);
    };
    for (int i = 0; i < count; ++i)
        out[i] = {toCaller(out[i].p0), toCaller(out[i].p1), toCaller(out[i].p2)};
    out[count - 1].p2 = cubic.p3;
    return count;
}

} // namespace Vorn
