#pragma once
// 2D affine transform stored like a Matrix3 by columns whose last row is (0, 0, 1):
// m00, m10, 0, m01, m11, 0, tx, ty, 1. The upper-left 2x2 block is the linear part A, (tx, ty)
// the translation t. Every operation writes the last row as 0, 0, 1; none reads it.
#include "base/math/Matrix2.h"
#include "base/math/Matrix3.h"

namespace Vorn
{

struct Affine2
{
    float m[9];

    Affine2() = default;
    // Two rows of three: (m00, m01, tx; m10, m11, ty).
    constexpr Affine2(float m00, float m01, float tx, float m10, float m11, float ty)
        : m{m00, m10, 0.0f, m01, m11, 0.0f, tx, ty, 1.0f}
    {
    }
    // Columns c0 and c1 of the linear part, translation p.
    constexpr Affine2(const Vector2& c0, const Vector2& c1, const Point2& p)
        : m{c0.x, c0.y, 0.0f, c1.x, c1.y, 0.0f, p.x, p.y, 1.0f}
    {
    }
    // The two rows (r0.x, r0.y, t0) and (r1.x, r1.y, t1).
    constexpr Affine2(const Vector2& r0, float t0, const Vector2& r1, float t1)
        : m{r0.x, r1.x, 0.0f, r0.y, r1.y, 0.0f, t0, t1, 1.0f}
    {
    }
    constexpr explicit Affine2(const Matrix2& a)
        : m{a.m[0], a.m[1], 0.0f, a.m[2], a.m[3], 0.0f, 0.0f, 0.0f, 1.0f}
    {
    }
    constexpr Affine2(const Matrix2& a, const Point2& p)
        : m{a.m[0], a.m[1], 0.0f, a.m[2], a.m[3], 0.0f, p.x, p.y, 1.0f}
    {
    }

    constexpr float& operator()(int row, int column) { return m[column * 3 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 3 + row]; }
    constexpr Vector2 GetColumn(int column) const { return {m[column * 3], m[column * 3 + 1]}; }
    constexpr Point2 GetTranslation() const { return {m[6], m[7]}; }
    constexpr Matrix2 GetMatrix2() const { return Matrix2(GetColumn(0), GetColumn(1)); }
    constexpr void SetTranslation(const Point2& p) { m[6] = p.x; m[7] = p.y; }

    Affine2& Set(float m00, float m01, float tx, float m10, float m11, float ty);
    Affine2& Set(const Vector2& c0, const Vector2& c1, const Point2& p);
    Affine2& Set(const Matrix2& a, const Point2& p);
    Affine2& SetIdentity();

    Affine2& operator*=(const Affine2& b);  // linear part A B, translation A tB + tA
    Affine2& operator*=(const Matrix2& b);  // linear part A B, translation unchanged
    Affine2& SetMatrixColumns(const Vector2& c0, const Vector2& c1); // translation unchanged
    Affine2& Orthonormalize(int column);    // on the linear part, as for Matrix2

    Affine2& MakeRotation(float angle);
    Affine2& MakeScale(float sx, float sy);
    Affine2& MakeTranslation(const Vector2& v);
};

Affine2 operator*(const Affine2& a, const Affine2& b);
Matrix3 operator*(const Matrix3& a, const Affine2& b);
// The result's last row is b's last row.
Matrix3 operator*(const Affine2& a, const Matrix3& b);
Vector2 operator*(const Affine2& a, const Vector2& v); // A v, no translation
Vector2 operator*(const Vector2& v, const Affine2& a); // row vector v^T A
Point2 operator*(const Affine2& a, const Point2& p);   // A p + t
bool operator==(const Affine2& a, const Affine2& b);

float Determinant(const Affine2& a); // of the linear part
// Linear part A^-1, translation -A^-1 t; the determinant is not tested.
Affine2 Inverse(const Affine2& a);
// Linear part adj(A), translation -adj(A) t.
Affine2 Adjugate(const Affine2& a);

} // namespace Vorn
