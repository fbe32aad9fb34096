/*
 * Implements the 2x2 matrix operations: in-place and free products, scaling, identity, the
 * rotation and scale builders, Gram-Schmidt, and the determinant, adjugate and inverse. Each
 * builder overwrites all four entries through the row-by-row constructor. The products pass the
 * column-major array to the shared kernels, which read m[column * 2 + row].
 */
#include "base/math/Matrix2.h"

#include "base/math/MatrixKernels.h"

namespace Vorn
{

Matrix2& Matrix2::operator*=(const Matrix2& b)
{
    *this = *this * b;
    return *this;
}

Matrix2& Matrix2::operator*=(float s)
{
    ScaleEntries<4>(m, s);
    return *this;
}

Matrix2& Matrix2::operator/=(float s) { return *this *= 1.0f / s; }

Matrix2& Matrix2::SetIdentity() { return *this = Matrix2(1.0f, 0.0f, 0.0f, 1.0f); }

Matrix2& Matrix2::Orthonormalize(int column)
{
    Vector2 ck = GetColumn(column);
    // column ^ 1 picks the other column: 0 gives 1 and 1 gives 0.
    Vector2 other = GetColumn(column ^ 1);
    ck *= InvSqrt(SquaredMag(ck));
    // Removing the projection onto the now unit ck leaves other perpendicular to it before it is
    // normalized.
    other -= ck * Dot(other, ck);
    other *= InvSqrt(SquaredMag(other));
    SetColumn(column, ck);
    SetColumn(column ^ 1, other);
    return *this;
}

Matrix2& Matrix2::MakeRotation(float angle)
{
    float c, s;
    CosAndSin(angle, c, s);
    // Example: angle pi/2 gives c near 0 and s near 1, which sends (1, 0) to about (0, 1).
    return *this = Matrix2(c, -s, s, c);
}

Matrix2& Matrix2::MakeScale(float s) { return *this = Matrix2(s, 0.0f, 0.0f, s); }
Matrix2& Matrix2::MakeScale(float sx, float sy) { return *this = Matrix2(sx, 0.0f, 0.0f, sy); }
Matrix2& Matrix2::MakeScaleX(float s) { return *this = Matrix2(s, 0.0f, 0.0f, 1.0f); }
Matrix2& Matrix2::MakeScaleY(float s) { return *this = Matrix2(1.0f, 0.0f, 0.0f, s); }

Matrix2 operator*(const Matrix2& a, const Matrix2& b)
{
    Matrix2 r;
    MultiplyColumnMajor<2>(a.m, b.m, r.m);
    return r;
}

Matrix2 operator*(const Matrix2& a, float s) { return Matrix2(a) *= s; }
Matrix2 operator/(const Matrix2& a, float s) { return Matrix2(a) *= 1.0f / s; }

Vector2 operator*(const Matrix2& a, const Vector2& v)
{
    // With m = (m00, m10, m01, m11), x is m00 x + m01 y and y is m10 x + m11 y.
    return {a.m[0] * v.x + a.m[2] * v.y, a.m[1] * v.x + a.m[3] * v.y};
}

Point2 operator*(const Matrix2& a, const Point2& p)
{
    return {a.m[0] * p.x + a.m[2] * p.y, a.m[1] * p.x + a.m[3] * p.y};
}

Vector2 operator*(const Vector2& v, const Matrix2& a)
{
    // Each component is the dot product of v with one column, so the result equals the transpose
    // of a times v.
    return {v.x * a.m[0] + v.y * a.m[1], v.x * a.m[2] + v.y * a.m[3]};
}

bool operator==(const Matrix2& a, const Matrix2& b)
{
    return EqualEntries<4>(a.m, b.m);
}

float Determinant(const Matrix2& a) { return a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0); }

// Example: (1, 2; 3, 4) has adjugate (4, -2; -3, 1) and determinant -2, so the inverse is (-2, 1;
// 1.5, -0.5).
Matrix2 Inverse(const Matrix2& a) { return Adjugate(a) * (1.0f / Determinant(a)); }

Matrix2 Adjugate(const Matrix2& a) { return Matrix2(a(1, 1), -a(0, 1), -a(1, 0), a(0, 0)); }

} // namespace Vorn
