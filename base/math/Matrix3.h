#pragma once
// 3x3 float matrix stored by columns (m00, m10, m20, m01, ...; first index the row).
// Constructors take the entries row by row. Matrices act on column vectors; A * B applies B
// first. Rotations take their cosine and sine from CosAndSin, normalizations use InvSqrt.
#include "base/math/Vector.h"

namespace Vorn
{

struct Matrix3
{
    float m[9];

    Matrix3() = default;
    // Nine entries row by row.
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22)
        : m{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    // The three columns.
    constexpr Matrix3(const Vector3& c0, const Vector3& c1, const Vector3& c2)
        : m{c0.x, c0.y, c0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z}
    {
    }

    constexpr float& operator()(int row, int column) { return m[column * 3 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 3 + row]; }
    constexpr Vector3 GetColumn(int column) const { return {m[column * 3], m[column * 3 + 1], m[column * 3 + 2]}; }
    constexpr void SetColumn(int column, const Vector3& c)
    {
        m[column * 3] = c.x;
        m[column * 3 + 1] = c.y;
        m[column * 3 + 2] = c.z;
    }
    constexpr Vector3 GetRow(int row) const { return {m[row], m[row + 3], m[row + 6]}; }

    Matrix3& Set(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                 float m21, float m22);
    Matrix3& Set(const Vector3& c0, const Vector3& c1, const Vector3& c2);

    Matrix3& operator*=(const Matrix3& b); // this = this * b
    Matrix3& operator*=(float s);
    Matrix3& operator/=(float s);

    Matrix3& SetIdentity();
    // Gram-Schmidt starting with the given column (0, 1 or 2), which keeps its direction.
    Matrix3& Orthonormalize(int column);
    // Angles (a, b, c) of MakeEulerRotation; in gimbal lock a = 0 and b = +-pi/2.
    void GetEulerAngles(float& a, float& b, float& c) const;
    Matrix3& MakeEulerRotation(float a, float b, float c); // Rx(a) Ry(b) Rz(c)
    Matrix3& MakeRotationX(float angle);
    Matrix3& MakeRotationY(float angle);
    Matrix3& MakeRotationZ(float angle);
    Matrix3& MakeRotationAxis(float angle, const Vector3& axis); // unit axis
    Matrix3& MakeReflection(const Vector3& normal);              // I - 2 n n^T, unit normal
    Matrix3& MakeInvolution(const Vector3& axis);                // 2 n n^T - I (half turn)
    Matrix3& MakeScale(float s);
    Matrix3& MakeScale(float sx, float sy, float sz);
    Matrix3& MakeScale(float s, const Vector3& direction); // I + (s - 1) a a^T, unit direction
    Matrix3& MakeScaleX(float s);
    Matrix3& MakeScaleY(float s);
    Matrix3& MakeScaleZ(float s);
    // I + tan(angle) a b^T: unit direction a, unit normal b.
    Matrix3& MakeSkew(float angle, const Vector3& direction, const Vector3& normal);
};

Matrix3 operator*(const Matrix3& a, const Matrix3& b);
Matrix3 operator*(const Matrix3& a, float s);
Matrix3 operator/(const Matrix3& a, float s);
Vector3 operator*(const Matrix3& a, const Vector3& v);
Point3 operator*(const Matrix3& a, const Point3& p);
// Row vector times matrix: v^T A.
Vector3 operator*(const Vector3& v, const Matrix3& a);
bool operator==(const Matrix3& a, const Matrix3& b);

float Determinant(const Matrix3& a); // expansion along the first row
// Adjugate times the reciprocal of the determinant; the determinant is not tested.
Matrix3 Inverse(const Matrix3& a);
Matrix3 Adjugate(const Matrix3& a); // transposed cofactors, no division

} // namespace Vorn
