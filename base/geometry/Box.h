#pragma once
// Axis-aligned boxes: the minimum point, then the maximum point. Bounds are gathered by growing
// an inverted box (minimum above maximum); nothing here tests for or repairs one, it simply
// contains nothing and gives way to the first point or box it is grown by. Every comparison is
// inclusive: a point on a face is inside, boxes that touch overlap.
#include "base/math/Vector.h"

namespace Vorn
{

struct Affine3;

struct Box2
{
    Point2 min;
    Point2 max;

    Box2() = default;
    constexpr Box2(const Point2& minIn, const Point2& maxIn) : min(minIn), max(maxIn) {}
    constexpr Box2(float xmin, float ymin, float xmax, float ymax) : min(xmin, ymin), max(xmax, ymax) {}

    Box2& Union(const Box2& other);
    Box2& Include(const Point2& p);
    // The overlap of the two boxes; inverted when they do not overlap.
    Box2& Intersect(const Box2& other);
    // Bounds of the four corners mapped by m (its x and y rows; z is ignored).
    Box2& Transform(const Affine3& m);
    // Bounds of points[0..count-1]; points[0] is always read.
    Box2& SetBounds(int count, const Point2* points);
    // Bounds of first and points[0..count-1]; count may be 0.
    Box2& SetBounds(const Point2& first, int count, const Point2* points);

    bool Contains(const Point2& p) const;
    bool Contains(const Box2& other) const;
    bool Overlaps(const Box2& other) const;
};

Box2 Union(const Box2& a, const Box2& b);
Box2 Transform(const Box2& box, const Affine3& m);

struct Box3
{
    Point3 min;
    Point3 max;

    Box3() = default;
    constexpr Box3(const Point3& minIn, const Point3& maxIn) : min(minIn), max(maxIn) {}

    Box3& Union(const Box3& other);
    Box3& Include(const Point3& p);
    // Bounds of the eight corners mapped by m.
    Box3& Transform(const Affine3& m);
    // Bounds of points[0..count-1]; points[0] is always read.
    Box3& SetBounds(int count, const Point3* points);
    // Bounds of first and points[0..count-1]; count may be 0.
    Box3& SetBounds(const Point3& first, int count, const Point3* points);

    // The corner of the box grown by margin farthest along direction: per axis min - margin
    // where the component is negative, else max + margin (zero counts as not negative).
    Point3 CalcFarthestCorner(const Vector3& direction, float margin) const;
    // out[0] the farthest corner as above, out[1] the opposite (nearest) one.
    void CalcExtremeCorners(const Vector3& direction, float margin, Point3 out[2]) const;
    // True when p lies strictly outside the box grown by margin (a negative margin shrinks it).
    bool ExcludesPoint(const Point3& p, float margin) const;
    // True when the segment from a to b and the box grown by margin are disjoint.
    bool ExcludesSegment(const Point3& a, const Point3& b, float margin) const;

    bool Contains(const Point3& p) const;
    bool Contains(const Box3& other) const;
    bool Overlaps(const Box3& other) const;
};

Box3 Union(const Box3& a, const Box3& b);
Box3 Transform(const Box3& box, const Affine3& m);

} // namespace Vorn
