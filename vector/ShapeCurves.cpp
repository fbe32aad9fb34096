#include "vector/ShapeCurves.h"

namespace Vorn
{

namespace
{

// cos and sin of k * 30 degrees, k = 0 to 11.
constexpr float kHalf = 0.5f;
constexpr float kRoot3Half = 0.8660254f;
constexpr float kUnitCos[12] = {1.0f, kRoot3Half, kHalf, 0.0f, -kHalf, -kRoot3Half,
                                -1.0f, -kRoot3Half, -kHalf, 0.0f, kHalf, kRoot3Half};
constexpr float kUnitSin[12] = {0.0f, kHalf, kRoot3Half, 1.0f, kRoot3Half, kHalf,
                                0.0f, -kHalf, -kRoot3Half, -1.0f, -kRoot3Half, -kHalf};
// The tangents at k and k + 1 meet at the mid angle, 1 / cos(15 degrees) from the centre:
// the sum of the two end points times 1 / (2 cos^2(15 degrees)) = 1 / (1 + cos 30 degrees).
constexpr float kControlFactor = 0.53589838f;

Point2 ArcPoint(const Point2& center, const Vector2& radii, int32_t k)
{
    return Point2(center.x + radii.x * kUnitCos[k], center.y + radii.y * kUnitSin[k]);
}

} // namespace

int32_t MakeArcCurves(const Point2& center, const Vector2& radii, QuadraticBezier2* out, int32_t firstArc,
                      int32_t lastArc)
{
    if (out)
    {
        for (int32_t arc = firstArc; arc <= lastArc; ++arc)
        {
            int32_t k0 = arc % 12;
            int32_t k1 = (arc + 1) % 12;
            float cx = (kUnitCos[k0] + kUnitCos[k1]) * kControlFactor;
            float cy = (kUnitSin[k0] + kUnitSin[k1]) * kControlFactor;
            out[arc - firstArc] = {ArcPoint(center, radii, k0),
                                   Point2(center.x + radii.x * cx, center.y + radii.y * cy),
                                   ArcPoint(center, radii, k1)};
        }
    }
    return lastArc - firstArc + 1;
}

int32_t MakeRoundedRectCurves(const Point2& minCorner, const Point2& maxCorner, const Vector2& radii,
                              QuadraticBezier2* out)
{
    float halfWidth = (maxCorner.x - minCorner.x) * 0.5f;
    float halfHeight = (maxCorner.y - minCorner.y) * 0.5f;
    float rx = radii.x < halfWidth ? radii.x : halfWidth;
    float ry = radii.y < halfHeight ? radii.y : halfHeight;
    if (!((rx < ry ? rx : ry) > 0.0f))
    {
        if (out)
        {
            Point2 corners[4] = {minCorner, Point2(maxCorner.x, minCorner.y), maxCorner,
                                 Point2(minCorner.x, maxCorner.y)};
            for (int32_t i = 0; i < 4; ++i)
            {
                const Point2& end = corners[(i + 1) & 3];
                out[i] = {corners[i], end, end};
            }
        }
        return 4;
    }
    if (out)
    {
        // Corner centres in the order the edges reach them, with the first arc of each corner.
        Vector2 corner(rx, ry);
        const Point2 centers[4] = {Point2(maxCorner.x - rx, minCorner.y + ry), Point2(maxCorner.x - rx, maxCorner.y - ry),
                                   Point2(minCorner.x + rx, maxCorner.y - ry), Point2(minCorner.x + rx, minCorner.y + ry)};
        const int32_t firstArcs[4] = {9, 0, 3, 6};
        Point2 edgeStart(minCorner.x + rx, minCorner.y);
        for (int32_t side = 0; side < 4; ++side)
        {
            QuadraticBezier2* piece = out + side * 4;
            MakeArcCurves(centers[side], corner, piece + 1, firstArcs[side], firstArcs[side] + 2);
            piece[0] = {edgeStart, piece[1].p0, piece[1].p0};
            edgeStart = piece[3].p2;
        }
    }
    return 16;
}

} // namespace Vorn
