/*
 * Implements the Box2 and Box3 operations. Per-component minimum and maximum helpers underlie
 * union, point inclusion and intersection. Transform maps every corner of the box and takes the
 * bounds of the results. SetBounds starts the box at the first point and grows it by the rest.
 * Box3 also picks extreme corners along a direction and tests a segment against a box grown by a
 * margin: it clips the segment plane by plane until one plane shows the segment lies wholly
 * outside.
 */
#include "base/geometry/Box.h"

#include "base/math/Affine3.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vorn
{

namespace
{

Point2 MinPoint(const Point2& a, const Point2& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Point2 MaxPoint(const Point2& a, const Point2& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Point3 MinPoint(const Point3& a, const Point3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Point3 MaxPoint(const Point3& a, const Point3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The operations below read the same for Box2 and Box3.
template <class Box>
Box& UnionBoxes(Box& box, const Box& other)
{
    box.min = MinPoint(box.min, other.min);
    box.max = MaxPoint(box.max, other.max);
    return box;
}

template <class Box, class Point>
Box& IncludePoint(Box& box, const Point& p)
{
    box.min = MinPoint(box.min, p);
    box.max = MaxPoint(box.max, p);
    return box;
}

// Seeding min and max with first discards whatever the box held before, so an inverted or
// uninitialized box never leaks into the result; with count 0 the box is the single point first.
template <class Box, class Point>
Box& SetPointBounds(Box& box, const Point& first, int count, const Point* points)
{
    box.min = first;
    box.max = first;
    for (int i = 0; i < count; ++i)
        IncludePoint(box, points[i]);
    return box;
}

} // namespace

Box2& Box2::Union(const Box2& other)
{
    return UnionBoxes(*this, other);
}

Box2& Box2::Include(const Point2& p)
{
    return IncludePoint(*this, p);
}

Box2& Box2::Intersect(const Box2& other)
{
    // The larger minimum and the smaller maximum per axis. For x ranges [0, 2] and [3, 5] this
    // gives min 3 and max 2, an inverted box that contains nothing.
    min = MaxPoint(min, other.min);
    max = MinPoint(max, other.max);
    return *this;
}

Box2& Box2::Transform(const Affine3& m)
{
    // All four corners are mapped because a rotation or shear can move any corner to an extreme;
    // mapping only min and max would miss the others.
    const Point2 corners[4] = {{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}};
    Point2 mapped[4];
    for (int i = 0; i < 4; ++i)
        mapped[i] = m * corners[i];
    return SetBounds(4, mapped);
}

Box2& Box2::SetBounds(int count, const Point2* points)
{
    return SetBounds(points[0], count - 1, points + 1);
}

Box2& Box2::SetBounds(const Point2& first, int count, const Point2* points)
{
    return SetPointBounds(*this, first, count, points);
}

bool Box2::Contains(const Point2& p) const
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

bool Box2::Contains(const Box2& other) const
{
    return other.min.x >= min.x && other.min.y >= min.y && other.max.x <= max.x
        && other.max.y <= max.y;
}

bool Box2::Overlaps(const Box2& other) const
{
    return !(other.min.x > max.x || min.x > other.max.x || other.min.y > max.y
        || min.y > other.max.y);
}

Box2 Union(const Box2& a, const Box2& b)
{
    Box2 result = a;
    return result.Union(b);
}

Box2 Transform(const Box2& box, const Affine3& m)
{
    Box2 result = box;
    return result.Transform(m);
}

Box3& Box3::Union(const Box3& other)
{
    return UnionBoxes(*this, other);
}

Box3& Box3::Include(const Point3& p)
{
    return IncludePoint(*this, p);
}

Box3& Box3::Transform(const Affine3& m)
{
    Point3 mapped[8];
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose max or min for x, y and z, so i = 0 to 7 visits each corner
        // once; for example i = 5 gives (max.x, min.y, max.z).
        Point3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        mapped[i] = m * corner;
    }
    return SetBounds(8, mapped);
}

Box3& Box3::SetBounds(int count, const Point3* points)
{
    return SetBounds(points[0], count - 1, points + 1);
}

Box3& Box3::SetBounds(const Point3& first, int count, const Point3* points)
{
    return SetPointBounds(*this, first, count, points);
}

Point3 Box3::CalcFarthestCorner(const Vector3& direction, float margin) const
{
    return {direction.x < 0.0f ? min.x - margin : max.x + margin,
        direction.y < 0.0f ? min.y - margin : max.y + margin,
        direction.z < 0.0f ? min.z - margin : max.z + margin};
}

void Box3::CalcExtremeCorners(const Vector3& direction, float margin, Point3 out[2]) const
{
    out[0] = CalcFarthestCorner(direction, margin);
    // Each axis takes the opposite side from out[0], so out[1] is the corner least far along
    // direction.
    out[1] = {direction.x < 0.0f ? max.x + margin : min.x - margin,
        direction.y < 0.0f ? max.y + margin : min.y - margin,
        direction.z < 0.0f ? max.z + margin : min.z - margin};
}

bool Box3::ExcludesPoint(const Point3& p, float margin) const
{
    // The comparisons are strict, so a point exactly on a face of the grown box is not excluded.
    return p.x < min.x - margin || p.x > max.x + margin || p.y < min.y - margin
        || p.y > max.y + margin || p.z < min.z - margin || p.z > max.z + margin;
}

bool Box3::ExcludesSegment(const Point3& aIn, const Point3& bIn, float margin) const
{
    // If either end is inside the grown box, the segment meets it.
    if (!ExcludesPoint(aIn, margin) || !ExcludesPoint(bIn, margin))
        return false;
    float a[3] = {aIn.x, aIn.y, aIn.z};
    float b[3] = {bIn.x, bIn.y, bIn.z};
    const float lo[3] = {min.x - margin, min.y - margin, min.z - margin};
    const float hi[3] = {max.x + margin, max.y + margin, max.z + margin};
    // Clip against the planes z = hi, z = lo, y = hi, y = lo, x = hi, x = lo in turn; the
    // distances are positive on the box's side of each plane.
    for (int axis = 2; axis >= 0; --axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            float plane = side == 0 ? hi[axis] : lo[axis];
            float da = side == 0 ? plane - a[axis] : a[axis] - plane;
            float db = side == 0 ? plane - b[axis] : b[axis] - plane;
            // Both ends lie beyond the same face plane, so the whole segment is outside it and
            // cannot meet the box.
            if (da < 0.0f && db < 0.0f)
                return true;
            // The plane x = lo is only tested, not clipped against, because no later plane would
            // use the clipped segment.
            if (axis == 0 && side == 1)
                break;
            float difference = da - db;
            // Clipping is skipped when the segment is almost parallel to the plane or both ends
            // are already on the box's side.
            if (std::fabs(difference) <= FLT_MIN || (da < 0.0f) == (db < 0.0f))
                continue;
            // The end behind the plane moves onto it: a + s (b - a) with s = da / (da - db).
            float s = da / difference;
            // Example: with da = -1 and db = 3, s = -1 / -4 = 0.25, so a moves a quarter of the
            // way toward b. from keeps a's old value, because moved may be a itself.
            float* moved = da < 0.0f ? a : b;
            float from[3] = {a[0], a[1], a[2]};
            for (int k = 0; k < 3; ++k)
                moved[k] = from[k] + s * (b[k] - from[k]);
            // Setting the coordinate to the plane exactly stops rounding from leaving the moved
            // end slightly behind it.
            moved[axis] = plane;
        }
    }
    // No plane separated the clipped segment from the box, so they meet.
    return false;
}

bool Box3::Contains(const Point3& p) const
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z
        && p.z <= max.z;
}

bool Box3::Contains(const Box3& other) const
{
    return other.min.x >= min.x && other.min.y >= min.y && other.min.z >= min.z
        && other.max.x <= max.x && other.max.y <= max.y && other.max.z <= max.z;
}

bool Box3::Overlaps(const Box3& other) const
{
    return !(other.min.x > max.x || min.x > other.max.x || other.min.y > max.y
        || min.y > other.max.y || other.min.z > max.z || min.z > other.max.z);
}

Box3 Union(const Box3& a, const Box3& b)
{
    Box3 result = a;
    return result.Union(b);
}

Box3 Transform(const Box3& box, const Affine3& m)
{
    Box3 result = box;
    return result.Transform(m);
}

} // namespace Vorn
