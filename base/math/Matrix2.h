#pragma once
// 2x2 float matrix stored by columns (m00, m10, m01, m11; first index the row). Constructors take
// the entries row by row. Matrices act on column vectors; A * B applies B first.
#include "base/math/Vector.h"

namespace Vorn
{

struct Matrix2
{
    float m[4];

    Matrix2() = default;
    // Entries row by row: (m00, m01; m10, m11).
    constexpr Matrix2(float m00, float m01, float m10, float m11) : m{m00, m10, m01, m11} {}
    // The two columns.
    constexpr Matrix2(const Vector2& c0, const Vector2& c1) : m{c0.x, c0.y, c1.x, c1.y} {}

    constexpr float& operator()(int row, int column) { return m[column * 2 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 2 + row]; }
    constexpr Vector2 GetColumn(int column) const { return {m[column * 2], m[column * 2 + 1]}; }
    constexpr void SetColumn(int column, const Vector2& c) { m[column * 2] = c.x; m[column * 2 + 1] = c.y; }

    Matrix2& operator*=(const Matrix2& b); // this = this * b
    Matrix2& operator*=(float s);
    Matrix2& operator/=(float s); // one reciprocal, then products

    Matrix2& SetIdentity();
    // Gram-Schmidt starting with the given column (0 or 1), which keeps its direction.
    Matrix2& Orthonormalize(int column);
    Matrix2& MakeRotation(float angle); // (c, -s; s, c)
    Matrix2& MakeScale(float s);
    Matrix2& MakeScale(float sx, float sy);
    Matrix2& MakeScaleX(float s);
    Matrix2& MakeScaleY(float s);
};

Matrix2 operator*(const Matrix2& a, const Matrix2& b);
Matrix2 operator*(const Matrix2& a, float s);
Matrix2 operator/(const Matrix2& a, float s);
Vector2 operator*(const Matrix2& a, const Vector2& v);
Point2 operator*(const Matrix2& a, const Point2& p);
// Row vector times matrix: v^T A.
Vector2 operator*(const Vector2& v, const Matrix2& a);
bool operator==(const Matrix2& a, const Matrix2& b);

float Determinant(const Matrix2& a);
// Adjugate / determinant; the determinant is not tested (singular gives non-finite entries).
Matrix2 Inverse(const Matrix2& a);
Matrix2 Adjugate(const Matrix2& a);

} // namespace Vorn
