/*
 * Defines small float aggregates whose compound operators are members, while the binary operators,
 * products and distances are free functions, most of them constexpr so they can run in constant
 * expressions. A vector and a point of the same size convert only explicitly, and the free
 * operators decide which mixes compile: Point2 - Point2 gives a Vector2, Point2 + Vector2 a
 * Point2, and there is no Vector2 + Point3. Only magnitudes, distances and normalization call Sqrt
 * or InvSqrt from ScalarMath.h, so they are inline rather than constexpr. The rotations are
 * declared here and defined out of line.
 */
#pragma once
// Two-, three- and four-component float vectors and points. A vector is a direction or offset
// (a transform's translation does not move it); a point is a position (translation moves it).
// Point - point is a vector, point + vector a point. Points may also be scaled and summed so
// that weighted sums (curve evaluation, midpoints) read naturally.
#include "base/math/ScalarMath.h"

namespace Vorn
{

// Declared ahead so that Vector2 and Vector3 can declare their explicit constructors from points,
// whose bodies follow the point types.
struct Point2;
struct Point3;

struct Vector2
{
    float x, y;

    // Defaulted, so a default-initialized Vector2 holds indeterminate components, while Vector2{}
    // sets both to zero.
    Vector2() = default;
    constexpr Vector2(float xIn, float yIn) : x(xIn), y(yIn) {}
    // Explicit, so a point never becomes a vector silently. The body comes after Point2, because
    // Point2's members are not known yet.
    constexpr explicit Vector2(const Point2& p);

    constexpr Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Multiplies by the reciprocal, one division for both components, so results can differ in the
    // last bit from dividing each one. For s = 0, nonzero components become infinities and zero
    // components NaN (0 times infinity).
    constexpr Vector2& operator/=(float s) { return *this *= 1.0f / s; }

    // In place: (x, y) becomes (x c - y s, x s + y c). Returns this vector.
    Vector2& Rotate(float angle);
};

struct Point2
{
    float x, y;

    Point2() = default;
    constexpr Point2(float xIn, float yIn) : x(xIn), y(yIn) {}
    constexpr explicit Point2(const Vector2& v) : x(v.x), y(v.y) {}

    constexpr Point2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    constexpr Point2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Point2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Point2& operator/=(float s) { return *this *= 1.0f / s; }

    // Rotates about the origin, with the same arithmetic as Vector2::Rotate.
    Point2& Rotate(float angle);
};

// Defined here because it needs Point2's members.
constexpr Vector2::Vector2(const Point2& p) : x(p.x), y(p.y) {}

struct Vector3
{
    float x, y, z;

    Vector3() = default;
    constexpr Vector3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}
    // Extends a 2D vector with a given z, for example (1, 2) and 5 give (1, 2, 5).
    constexpr Vector3(const Vector2& v, float zIn) : x(v.x), y(v.y), z(zIn) {}
    constexpr explicit Vector3(const Point3& p);

    constexpr Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { return *this *= 1.0f / s; }

    // Drops z without any projection.
    constexpr Vector2 GetVector2() const { return {x, y}; }

    // In-place rotations about the coordinate axes and about a unit axis; each returns this.
    Vector3& RotateAboutX(float angle);
    // Runs the plane rotation on (z, x), so a positive quarter turn takes +z to +x and +x to -z.
    Vector3& RotateAboutY(float angle);
    Vector3& RotateAboutZ(float angle);
    // The axis is used as given, without normalizing, so only a unit axis gives a pure rotation.
    // Example: a quarter turn (c = 0, s = 1) about (0, 0, 1) takes (1, 0, 0) to (0, 1, 0), the
    // same as RotateAboutZ.
    Vector3& RotateAboutAxis(float angle, const Vector3& axis);
};

struct Point3
{
    float x, y, z;

    Point3() = default;
    constexpr Point3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}
    constexpr Point3(const Point2& p, float zIn) : x(p.x), y(p.y), z(zIn) {}
    constexpr explicit Point3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}

    constexpr Point3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Point3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Point3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Point3& operator/=(float s) { return *this *= 1.0f / s; }

    constexpr Point2 GetPoint2() const { return {x, y}; }

    // Rotations about the origin, with the same arithmetic as the Vector3 ones.
    Point3& RotateAboutX(float angle);
    // Same pair order as Vector3::RotateAboutY: (z, x) is rotated.
    Point3& RotateAboutY(float angle);
    Point3& RotateAboutZ(float angle);
    Point3& RotateAboutAxis(float angle, const Vector3& axis);
};

constexpr Vector3::Vector3(const Point3& p) : x(p.x), y(p.y), z(p.z) {}

struct Vector4
{
    float x, y, z, w;

    Vector4() = default;
    constexpr Vector4(float xIn, float yIn, float zIn, float wIn) : x(xIn), y(yIn), z(zIn), w(wIn) {}
    // w comes from the caller; neither constructor sets it to 0 or 1 by itself.
    constexpr Vector4(const Vector3& v, float wIn) : x(v.x), y(v.y), z(v.z), w(wIn) {}
    constexpr Vector4(const Point3& p, float wIn) : x(p.x), y(p.y), z(p.z), w(wIn) {}

    constexpr Vector4& operator+=(const Vector4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4& operator/=(float s) { return *this *= 1.0f / s; }

    // Drops w without dividing by it.
    constexpr Vector3 GetVector3() const { return {x, y, z}; }
};

// Vector2 -----------------------------------------------------------------------------------

constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& v) { return {s * v.x, s * v.y}; }
// Same reciprocal product as operator/=.
constexpr Vector2 operator/(const Vector2& v, float s) { return v * (1.0f / s); }
// Exact comparison: +0 equals -0, and a vector with a NaN component is not equal to itself.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
// z of the 3D cross product: positive when b turns counter-clockwise from a (y up).
constexpr float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
// Avoids the square root, so lengths can be compared cheaply, for example (3, 4) gives 25.
constexpr float SquaredMag(const Vector2& v) { return v.x * v.x + v.y * v.y; }
// Sqrt returns zero for squared magnitudes below 2^-126, so vectors shorter than about 1.1e-19
// report a magnitude of 0.
inline float Magnitude(const Vector2& v) { return Sqrt(SquaredMag(v)); }
// v / |v| by InvSqrt; the zero vector gives non-finite components.
inline Vector2 Normalize(const Vector2& v) { return v * InvSqrt(SquaredMag(v)); }
// v turned a quarter turn counter-clockwise: (-y, x).
constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

// Point2 ------------------------------------------------------------------------------------

constexpr Point2 operator-(const Point2& p) { return {-p.x, -p.y}; }
// The offset from b to a: (5, 5) - (2, 1) is the vector (3, 4).
constexpr Vector2 operator-(const Point2& a, const Point2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point2 operator+(const Point2& p, const Vector2& v) { return {p.x + v.x, p.y + v.y}; }
constexpr Point2 operator+(const Vector2& v, const Point2& p) { return {v.x + p.x, v.y + p.y}; }
constexpr Point2 operator-(const Point2& p, const Vector2& v) { return {p.x - v.x, p.y - v.y}; }
// Point + point stays a point, so weighted sums such as 0.25 p0 + 0.75 p1 need no casts.
constexpr Point2 operator+(const Point2& a, const Point2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point2 operator*(const Point2& p, float s) { return {p.x * s, p.y * s}; }
constexpr Point2 operator*(float s, const Point2& p) { return {s * p.x, s * p.y}; }
constexpr Point2 operator/(const Point2& p, float s) { return p * (1.0f / s); }
constexpr bool operator==(const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; }

// Goes through the point difference and the vector SquaredMag.
constexpr float SquaredDist(const Point2& a, const Point2& b) { return SquaredMag(a - b); }
inline float Distance(const Point2& a, const Point2& b) { return Sqrt(SquaredDist(a, b)); }
// Sums before halving; for example (1, 2) and (3, 6) give (2, 4).
constexpr Point2 Midpoint(const Point2& a, const Point2& b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// Vector3 -----------------------------------------------------------------------------------

constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return v * (1.0f / s); }
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: Cross((1, 0, 0), (0, 1, 0)) is (0, 0, 1).
constexpr Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float SquaredMag(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Magnitude(const Vector3& v) { return Sqrt(SquaredMag(v)); }
// Example: (3, 0, 4) has squared magnitude 25, InvSqrt gives about 0.2, and the result is about
// (0.6, 0, 0.8) within the last bits. The zero vector gets InvSqrt's infinity, and 0 times
// infinity makes every component NaN.
inline Vector3 Normalize(const Vector3& v) { return v * InvSqrt(SquaredMag(v)); }

// Point3 ------------------------------------------------------------------------------------

constexpr Point3 operator-(const Point3& p) { return {-p.x, -p.y, -p.z}; }
// Unlike Point3 + Point3, this gives a Vector3.
constexpr Vector3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Point3 operator+(const Point3& p, const Vector3& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
constexpr Point3 operator+(const Vector3& v, const Point3& p) { return {v.x + p.x, v.y + p.y, v.z + p.z}; }
constexpr Point3 operator-(const Point3& p, const Vector3& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }
constexpr Point3 operator+(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Point3 operator*(const Point3& p, float s) { return {p.x * s, p.y * s, p.z * s}; }
constexpr Point3 operator*(float s, const Point3& p) { return {s * p.x, s * p.y, s * p.z}; }
constexpr Point3 operator/(const Point3& p, float s) { return p * (1.0f / s); }
constexpr bool operator==(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr float SquaredDist(const Point3& a, const Point3& b) { return SquaredMag(a - b); }
// Same zero floor as Magnitude, because it uses the same Sqrt.
inline float Distance(const Point3& a, const Point3& b) { return Sqrt(SquaredDist(a, b)); }

// Vector4 -----------------------------------------------------------------------------------

constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {s * v.x, s * v.y, s * v.z, s * v.w}; }
constexpr Vector4 operator/(const Vector4& v, float s) { return v * (1.0f / s); }
constexpr bool operator==(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// All four components count, including w.
constexpr float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

} // namespace Vorn
