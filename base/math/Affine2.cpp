/*
 * Implements the 2D affine transform operations. Setters and Make* functions rebuild the whole
 * value through a constructor, so each one writes the last row as 0, 0, 1, and compound updates go
 * through the free products. Products with vectors use only the linear part, while products with
 * points add the translation. Inverse is the adjugate scaled by the reciprocal determinant.
 */
#include "base/math/Affine2.h"

namespace Vorn
{

Affine2& Affine2::Set(float m00, float m01, float tx, float m10, float m11, float ty)
{
    return *this = Affine2(m00, m01, tx, m10, m11, ty);
}

Affine2& Affine2::Set(const Vector2& c0, const Vector2& c1, const Point2& p)
{
    return *this = Affine2(c0, c1, p);
}

Affine2& Affine2::Set(const Matrix2& a, const Point2& p) { return *this = Affine2(a, p); }

Affine2& Affine2::SetIdentity() { return Set(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f); }

Affine2& Affine2::operator*=(const Affine2& b) { return *this = *this * b; }

Affine2& Affine2::operator*=(const Matrix2& b)
{
    // Affine2 times Vector2 ignores the translation, so each new column is A times one of b's
    // columns, and SetMatrixColumns puts the old translation back.
    return SetMatrixColumns(*this * b.GetColumn(0), *this * b.GetColumn(1));
}

Affine2& Affine2::SetMatrixColumns(const Vector2& c0, const Vector2& c1)
{
    return Set(c0, c1, GetTranslation());
}

Affine2& Affine2::Orthonormalize(int column)
{
    // Orthonormalize works on a copy of the linear part, and the translation is passed through
    // untouched.
    return Set(GetMatrix2().Orthonormalize(column), GetTranslation());
}

Affine2& Affine2::MakeRotation(float angle) { return Set(Matrix2().MakeRotation(angle), Point2(0.0f, 0.0f)); }

Affine2& Affine2::MakeScale(float sx, float sy) { return Set(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f); }

Affine2& Affine2::MakeTranslation(const Vector2& v) { return Set(1.0f, 0.0f, v.x, 0.0f, 1.0f, v.y); }

Affine2 operator*(const Affine2& a, const Affine2& b)
{
    // The Point2 product adds a's translation, so the new translation is A tB + tA, while the
    // columns take no translation.
    return Affine2(a * b.GetColumn(0), a * b.GetColumn(1), a * b.GetTranslation());
}

namespace
{

// The transform as a full 3x3 matrix, last row (0, 0, 1) whatever the storage holds there.
Matrix3 FullMatrix(const Affine2& a)
{
    return Matrix3(Vector3(a.GetColumn(0), 0.0f), Vector3(a.GetColumn(1), 0.0f), Vector3(Vector2(a.GetTranslation()), 1.0f));
}

} // namespace

Matrix3 operator*(const Matrix3& a, const Affine2& b) { return a * FullMatrix(b); }

Matrix3 operator*(const Affine2& a, const Matrix3& b)
{
    Matrix3 r = FullMatrix(a) * b;
    // The last row is exactly b's (0 b0j + 0 b1j + 1 b2j would turn an infinite entry into NaN).
    for (int column = 0; column < 3; ++column)
        r(2, column) = b(2, column);
    return r;
}

Vector2 operator*(const Affine2& a, const Vector2& v)
{
    return {a.m[0] * v.x + a.m[3] * v.y, a.m[1] * v.x + a.m[4] * v.y};
}

Vector2 operator*(const Vector2& v, const Affine2& a)
{
    return {v.x * a.m[0] + v.y * a.m[1], v.x * a.m[3] + v.y * a.m[4]};
}

Point2 operator*(const Affine2& a, const Point2& p)
{
    return {a.m[0] * p.x + a.m[3] * p.y + a.m[6], a.m[1] * p.x + a.m[4] * p.y + a.m[7]};
}

bool operator==(const Affine2& a, const Affine2& b)
{
    return a.GetMatrix2() == b.GetMatrix2() && a.GetTranslation() == b.GetTranslation();
}

float Determinant(const Affine2& a) { return Determinant(a.GetMatrix2()); }

Affine2 Inverse(const Affine2& a)
{
    Affine2 adjugate = Adjugate(a);
    // Nothing tests for zero here, so a singular linear part makes r infinite and the result
    // infinite or NaN.
    float r = 1.0f / Determinant(a);
    return Affine2(adjugate.GetMatrix2() * r, adjugate.GetTranslation() * r);
}

Affine2 Adjugate(const Affine2& a)
{
    float tx = a.m[6], ty = a.m[7];
    // For A = diag(2, 4) and t = (6, 8), adj(A) = diag(4, 2) and the translation is (0*8 - 4*6,
    // 0*6 - 2*8) = (-24, -16). Inverse divides by det 8, giving diag(0.5, 0.25) and (-3, -2),
    // which maps (8, 12) back to (1, 1).
    return Affine2(a(1, 1), -a(0, 1), a(0, 1) * ty - a(1, 1) * tx,
                   -a(1, 0), a(0, 0), a(1, 0) * tx - a(0, 0) * ty);
}

} // namespace Vorn
