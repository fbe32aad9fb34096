#pragma once
// 3D affine transform stored like a Matrix4 by columns whose last row is (0, 0, 0, 1). The
// upper-left 3x3 block is the linear part A, the fourth column (tx, ty, tz) the translation t.
// Every operation that writes an Affine3 writes the last row as 0, 0, 0, 1.
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"

namespace Vorn
{

struct Affine3
{
    float m[16];

    Affine3() = default;
    // Three rows of four: (m00, m01, m02, tx; m10, ...; m20, ..., tz).
    constexpr Affine3(float m00, float m01, float m02, float tx, float m10, float m11, float m12,
                      float ty, float m20, float m21, float m22, float tz)
        : m{m00, m10, m20, 0.0f, m01, m11, m21, 0.0f, m02, m12, m22, 0.0f, tx, ty, tz, 1.0f}
    {
    }
    // Columns c0, c1, c2 of the linear part, translation p.
    constexpr Affine3(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Point3& p)
        : m{c0.x, c0.y, c0.z, 0.0f, c1.x, c1.y, c1.z, 0.0f, c2.x, c2.y, c2.z, 0.0f, p.x, p.y, p.z, 1.0f}
    {
    }
    // The three rows (ri.x, ri.y, ri.z, ti).
    constexpr Affine3(const Vector3& r0, float t0, const Vector3& r1, float t1, const Vector3& r2, float t2)
        : m{r0.x, r1.x, r2.x, 0.0f, r0.y, r1.y, r2.y, 0.0f, r0.z, r1.z, r2.z, 0.0f, t0, t1, t2, 1.0f}
    {
    }
    constexpr explicit Affine3(const Matrix3& a)
        : m{a.m[0], a.m[1], a.m[2], 0.0f, a.m[3], a.m[4], a.m[5], 0.0f,
            a.m[6], a.m[7], a.m[8], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}
    {
    }
    constexpr Affine3(const Matrix3& a, const Point3& p)
        : m{a.m[0], a.m[1], a.m[2], 0.0f, a.m[3], a.m[4], a.m[5], 0.0f,
            a.m[6], a.m[7], a.m[8], 0.0f, p.x, p.y, p.z, 1.0f}
    {
    }

    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr Vector3 GetColumn(int column) const { return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2]}; }
    // Row of the linear part (without the translation).
    constexpr Vector3 GetRow(int row) const { return {m[row], m[row + 4], m[row + 8]}; }
    constexpr Point3 GetTranslation() const { return {m[12], m[13], m[14]}; }
    constexpr void SetTranslation(const Point3& p) { m[12] = p.x; m[13] = p.y; m[14] = p.z; }
    constexpr Matrix3 GetMatrix3() const { return Matrix3(GetColumn(0), GetColumn(1), GetColumn(2)); }
    // The whole transform as a 4x4 matrix.
    constexpr Matrix4 GetMatrix4() const
    {
        return Matrix4(Vector4(GetColumn(0), 0.0f), Vector4(GetColumn(1), 0.0f),
                       Vector4(GetColumn(2), 0.0f), Vector4(GetTranslation(), 1.0f));
    }

    Affine3& Set(float m00, float m01, float m02, float tx, float m10, float m11, float m12,
                 float ty, float m20, float m21, float m22, float tz);
    Affine3& Set(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Point3& p);
    Affine3& Set(const Matrix3& a, const Point3& p);
    Affine3& SetIdentity();

    Affine3& operator*=(const Affine3& b); // linear part A B, translation A tB + tA
    Affine3& operator*=(const Matrix3& b); // linear part A B, translation unchanged
    Affine3& SetMatrixColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2);
    Affine3& Orthonormalize(int column); // on the linear part, as for Matrix3

    void GetEulerAngles(float& a, float& b, float& c) const; // as for Matrix3
    Affine3& MakeEulerRotation(float a, float b, float c);
    Affine3& MakeRotationX(float angle);
    Affine3& MakeRotationY(float angle);
    Affine3& MakeRotationZ(float angle);
    Affine3& MakeRotationAxis(float angle, const Vector3& axis);
    Affine3& MakeReflection(const Vector3& normal);
    // Reflection through the plane a x + b y + c z + d = 0 with unit normal (a, b, c).
    Affine3& MakeReflection(const Vector4& plane);
    Affine3& MakeInvolution(const Vector3& axis);
    Affine3& MakeScale(float s);
    Affine3& MakeScale(float sx, float sy, float sz);
    Affine3& MakeScale(float s, const Vector3& direction);
    Affine3& MakeScaleX(float s);
    Affine3& MakeScaleY(float s);
    Affine3& MakeScaleZ(float s);
    Affine3& MakeSkew(float angle, const Vector3& direction, const Vector3& normal);
    Affine3& MakeTranslation(const Vector3& v);
};

Affine3 operator*(const Affine3& a, const Affine3& b);
Matrix4 operator*(const Matrix4& a, const Affine3& b);
// The result's last row is b's last row.
Matrix4 operator*(const Affine3& a, const Matrix4& b);
Matrix3 operator*(const Affine3& a, const Matrix3& b); // A b
Vector3 operator*(const Affine3& a, const Vector3& v);  // A v
Vector3 operator*(const Vector3& v, const Affine3& a);  // row vector v^T A
Point3 operator*(const Affine3& a, const Point3& p);    // A p + t
Vector2 operator*(const Affine3& a, const Vector2& v);  // first two rows of A on (x, y, 0)
Point2 operator*(const Affine3& a, const Point2& p);    // the same plus (tx, ty)
bool operator==(const Affine3& a, const Affine3& b);

// The products with a vector and a point computed as whole four-component columns
// (columns scaled by x, y, z, plus the fourth column for a point); w is 0 or 1.
Vector4 TransformToVector4(const Affine3& a, const Vector3& v);
Vector4 TransformToVector4(const Affine3& a, const Point3& p);

// Row i of a (linear part and translation) times s's component i: the scale applied after a.
Affine3 ScaleTransform(const Affine3& a, const Vector3& s);

float Determinant(const Affine3& a); // of the linear part, along the first row
// Linear part A^-1, translation -A^-1 t; the determinant is not tested.
Affine3 Inverse(const Affine3& a);
// Linear part adj(A), translation -adj(A) t.
Affine3 Adjugate(const Affine3& a);
Matrix3 AdjugateMatrix3(const Affine3& a);
Vector3 InverseTransform(const Affine3& a, const Vector3& v); // A^-1 v
Point3 InverseTransform(const Affine3& a, const Point3& p);   // A^-1 (p - t)
Vector3 AdjugateTransform(const Affine3& a, const Vector3& v); // adj(A) v
Point3 AdjugateTransform(const Affine3& a, const Point3& p);   // adj(A) (p - t)

} // namespace Vorn
