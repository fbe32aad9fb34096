#pragma once
// 4x4 float matrix stored by columns (m00, m10, m20, m30, m01, ...; first index the row).
// Constructors take the entries row by row. Matrices act on column vectors; A * B applies B
// first. Handed to shaders transposed.
#include "base/math/Matrix3.h"

namespace Vorn
{

struct Matrix4
{
    float m[16];

    Matrix4() = default;
    // Sixteen entries row by row.
    constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                      float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                      float m32, float m33)
        : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    // The four columns.
    constexpr Matrix4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
            c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w}
    {
    }
    // The four rows (ri.x, ri.y, ri.z, ti).
    constexpr Matrix4(const Vector3& r0, float t0, const Vector3& r1, float t1, const Vector3& r2,
                      float t2, const Vector3& r3, float t3)
        : m{r0.x, r1.x, r2.x, r3.x, r0.y, r1.y, r2.y, r3.y, r0.z, r1.z, r2.z, r3.z, t0, t1, t2, t3}
    {
    }

    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr Vector4 GetColumn(int column) const
    {
        return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2], m[column * 4 + 3]};
    }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[row + 4], m[row + 8], m[row + 12]}; }
    constexpr void SetColumn(int column, const Vector4& c)
    {
        m[column * 4] = c.x;
        m[column * 4 + 1] = c.y;
        m[column * 4 + 2] = c.z;
        m[column * 4 + 3] = c.w;
    }

    Matrix4& Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                 float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                 float m32, float m33);
    Matrix4& Set(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3);
    Matrix4& SetIdentity();

    Matrix4& operator*=(const Matrix4& b); // this = this * b
    // this = this * b with b read as a 4x4 whose fourth row and column are the identity's.
    Matrix4& operator*=(const Matrix3& b);
};

// Copies the sixteen entries.
inline void AssignMatrix4(Matrix4& destination, const Matrix4& source) { destination = source; }

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
Matrix4 operator*(const Matrix4& a, const Matrix3& b);
Vector4 operator*(const Matrix4& a, const Vector4& v);
Vector4 operator*(const Matrix4& a, const Vector3& v); // M (v, 0)
Vector4 operator*(const Matrix4& a, const Point3& p);  // M (p, 1)
Vector4 operator*(const Matrix4& a, const Vector2& v); // M (x, y, 0, 0)
Vector4 operator*(const Matrix4& a, const Point2& p);  // M (x, y, 0, 1)
// Row vectors times the matrix: (v, 0)^T M, (p, 1)^T M and the 2D forms.
Vector4 operator*(const Vector3& v, const Matrix4& a);
Vector4 operator*(const Point3& p, const Matrix4& a);
Vector4 operator*(const Vector2& v, const Matrix4& a);
Vector4 operator*(const Point2& p, const Matrix4& a);
bool operator==(const Matrix4& a, const Matrix4& b);

float Determinant(const Matrix4& a);
// One reciprocal of the determinant, not tested (singular gives non-finite entries).
Matrix4 Inverse(const Matrix4& a);
Matrix4 Adjugate(const Matrix4& a); // transposed cofactors, no division

} // namespace Vorn
