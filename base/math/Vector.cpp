#include "base/math/Vector.h"

namespace Vorn
{
namespace
{

// (x, y) becomes (x c - y s, x s + y c): a rotation in the plane of the two components.
inline void RotatePair(float& x, float& y, float angle)
{
    float c, s;
    CosAndSin(angle, c, s);
    float rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
}

// The vector times the rotation matrix about a unit axis, computed inline.
inline void RotateTriple(float& x, float& y, float& z, float angle, const Vector3& axis)
{
    float c, s;
    CosAndSin(angle, c, s);
    float d = 1.0f - c;
    float ax = axis.x, ay = axis.y, az = axis.z;
    float rx = (d * ax * ax + c) * x + (d * ax * ay - s * az) * y + (d * ax * az + s * ay) * z;
    float ry = (d * ax * ay + s * az) * x + (d * ay * ay + c) * y + (d * ay * az - s * ax) * z;
    float rz = (d * ax * az - s * ay) * x + (d * ay * az + s * ax) * y + (d * az * az + c) * z;
    x = rx;
    y = ry;
    z = rz;
}

} // namespace

Vector2& Vector2::Rotate(float angle)
{
    RotatePair(x, y, angle);
    return *this;
}

Point2& Point2::Rotate(float angle)
{
    RotatePair(x, y, angle);
    return *this;
}

Vector3& Vector3::RotateAboutX(float angle)
{
    RotatePair(y, z, angle);
    return *this;
}

// (x, z) becomes (x c + z s, z c - x s), which is the pair rotation of (z, x).
Vector3& Vector3::RotateAboutY(float angle)
{
    RotatePair(z, x, angle);
    return *this;
}

Vector3& Vector3::RotateAboutZ(float angle)
{
    RotatePair(x, y, angle);
    return *this;
}

Vector3& Vector3::RotateAboutAxis(float angle, const Vector3& axis)
{
    RotateTriple(x, y, z, angle, axis);
    return *this;
}

Point3& Point3::RotateAboutX(float angle)
{
    RotatePair(y, z, angle);
    return *this;
}

Point3& Point3::RotateAboutY(float angle)
{
    RotatePair(z, x, angle);
    return *this;
}

Point3& Point3::RotateAboutZ(float angle)
{
    RotatePair(x, y, angle);
    return *this;
}

Point3& Point3::RotateAboutAxis(float angle, const Vector3& axis)
{
    RotateTriple(x, y, z, angle, axis);
    return *this;
}

} // namespace Vorn
