/*
 * Implements the 3D affine transform operations. Setters and Make* builders construct a whole
 * value. The builders take their linear part from the matching Matrix3 builder and use a zero
 * translation, except for the plane reflection and the translation. Products with vectors use the
 * linear part only, products with points add the translation, and products with a Matrix4 treat
 * the transform as its 4x4 form. Inverses and adjugates come from cross products of rows or
 * columns, and none of them tests the determinant for zero.
 */
#include "base/math/Affine3.h"

namespace Vorn
{

Affine3& Affine3::Set(float m00, float m01, float m02, float tx, float m10, float m11, float m12,
                      float ty, float m20, float m21, float m22, float tz)
{
    return *this = Affine3(m00, m01, m02, tx, m10, m11, m12, ty, m20, m21, m22, tz);
}

Affine3& Affine3::Set(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Point3& p)
{
    return *this = Affine3(c0, c1, c2, p);
}

Affine3& Affine3::Set(const Matrix3& a, const Point3& p) { return *this = Affine3(a, p); }

// Identity is built as the uniform scale by 1 with a zero translation.
Affine3& Affine3::SetIdentity() { return MakeScale(1.0f); }

Affine3& Affine3::operator*=(const Affine3& b) { return *this = *this * b; }

Affine3& Affine3::operator*=(const Matrix3& b)
{
    // Each Affine3 times Vector3 product ignores the translation, so the columns become A times
    // b's columns, while SetMatrixColumns keeps the old translation.
    return SetMatrixColumns(*this * b.GetColumn(0), *this * b.GetColumn(1), *this * b.GetColumn(2));
}

Affine3& Affine3::SetMatrixColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
{
    return Set(c0, c1, c2, GetTranslation());
}

Affine3& Affine3::Orthonormalize(int column)
{
    return Set(GetMatrix3().Orthonormalize(column), GetTranslation());
}

// The angles come from a copy of the linear part, so the translation has no influence on them.
void Affine3::GetEulerAngles(float& a, float& b, float& c) const { GetMatrix3().GetEulerAngles(a, b, c); }

namespace
{

constexpr Point3 kOrigin(0.0f, 0.0f, 0.0f);

} // namespace

Affine3& Affine3::MakeEulerRotation(float a, float b, float c)
{
    return Set(Matrix3().MakeEulerRotation(a, b, c), kOrigin);
}

Affine3& Affine3::MakeRotationX(float angle) { return Set(Matrix3().MakeRotationX(angle), kOrigin); }
Affine3& Affine3::MakeRotationY(float angle) { return Set(Matrix3().MakeRotationY(angle), kOrigin); }
Affine3& Affine3::MakeRotationZ(float angle) { return Set(Matrix3().MakeRotationZ(angle), kOrigin); }

Affine3& Affine3::MakeRotationAxis(float angle, const Vector3& axis)
{
    return Set(Matrix3().MakeRotationAxis(angle, axis), kOrigin);
}

Affine3& Affine3::MakeReflection(const Vector3& normal) { return Set(Matrix3().MakeReflection(normal), kOrigin); }

Affine3& Affine3::MakeReflection(const Vector4& plane)
{
    Vector3 n = plane.GetVector3();
    // The translation -2 d n is where the origin is mirrored to. For the plane y - 3 = 0, n = (0,
    // 1, 0) and d = -3, so the translation is (0, 6, 0).
    return Set(Matrix3().MakeReflection(n), Point3(n * (-2.0f * plane.w)));
}

Affine3& Affine3::MakeInvolution(const Vector3& axis) { return Set(Matrix3().MakeInvolution(axis), kOrigin); }
Affine3& Affine3::MakeScale(float s) { return Set(Matrix3().MakeScale(s), kOrigin); }
Affine3& Affine3::MakeScale(float sx, float sy, float sz) { return Set(Matrix3().MakeScale(sx, sy, sz), kOrigin); }

Affine3& Affine3::MakeScale(float s, const Vector3& direction)
{
    return Set(Matrix3().MakeScale(s, direction), kOrigin);
}

Affine3& Affine3::MakeScaleX(float s) { return Set(Matrix3().MakeScaleX(s), kOrigin); }
Affine3& Affine3::MakeScaleY(float s) { return Set(Matrix3().MakeScaleY(s), kOrigin); }
Affine3& Affine3::MakeScaleZ(float s) { return Set(Matrix3().MakeScaleZ(s), kOrigin); }

Affine3& Affine3::MakeSkew(float angle, const Vector3& direction, const Vector3& normal)
{
    return Set(Matrix3().MakeSkew(angle, direction, normal), kOrigin);
}

// The linear part is the uniform scale by 1, which leaves only the offset v.
Affine3& Affine3::MakeTranslation(const Vector3& v) { return Set(Matrix3().MakeScale(1.0f), Point3(v)); }

Affine3 operator*(const Affine3& a, const Affine3& b)
{
    // The Point3 product adds a's translation, so the new translation is A tB + tA.
    return Affine3(a * b.GetColumn(0), a * b.GetColumn(1), a * b.GetColumn(2), a * b.GetTranslation());
}

Matrix4 operator*(const Matrix4& a, const Affine3& b)
{
    // Columns 0-2 combine a's columns 0-2; column 3 adds a's column 3.
    return Matrix4(a * b.GetColumn(0), a * b.GetColumn(1), a * b.GetColumn(2), a * b.GetTranslation());
}

Matrix4 operator*(const Affine3& a, const Matrix4& b)
{
    Matrix4 r;
    for (int column = 0; column < 4; ++column)
    {
        Vector4 c = b.GetColumn(column);
        // Each column of b is treated as a homogeneous vector: its w scales the translation (w = 0
        // drops it) and is copied unchanged. The result's last row is therefore b's, even where b
        // holds infinities.
        Vector3 v = a * c.GetVector3() + Vector3(a.GetTranslation()) * c.w;
        r.SetColumn(column, Vector4(v, c.w));
    }
    return r;
}

Matrix3 operator*(const Affine3& a, const Matrix3& b)
{
    return Matrix3(a * b.GetColumn(0), a * b.GetColumn(1), a * b.GetColumn(2));
}

Vector3 operator*(const Affine3& a, const Vector3& v)
{
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z};
}

Vector3 operator*(const Vector3& v, const Affine3& a)
{
    // Component j is v dotted with column j of A, which is v^T A; the translation takes no part.
    return {Dot(v, a.GetColumn(0)), Dot(v, a.GetColumn(1)), Dot(v, a.GetColumn(2))};
}

Point3 operator*(const Affine3& a, const Point3& p) { return a.GetTranslation() + a * Vector3(p); }

Vector2 operator*(const Affine3& a, const Vector2& v)
{
    // Only the upper-left 2x2 block of A is read: the input's z counts as 0 and row 2 is dropped.
    return {a.m[0] * v.x + a.m[4] * v.y, a.m[1] * v.x + a.m[5] * v.y};
}

Point2 operator*(const Affine3& a, const Point2& p)
{
    return {a.m[0] * p.x + a.m[4] * p.y + a.m[12], a.m[1] * p.x + a.m[5] * p.y + a.m[13]};
}

bool operator==(const Affine3& a, const Affine3& b)
{
    return a.GetMatrix3() == b.GetMatrix3() && a.GetTranslation() == b.GetTranslation();
}

Vector4 TransformToVector4(const Affine3& a, const Vector3& v)
{
    const float* m = a.m;
    // Entries m[3], m[7] and m[11] are the last row's zeros, so the result's w is 0 for a vector.
    return Vector4(m[0], m[1], m[2], m[3]) * v.x + Vector4(m[4], m[5], m[6], m[7]) * v.y +
           Vector4(m[8], m[9], m[10], m[11]) * v.z;
}

Vector4 TransformToVector4(const Affine3& a, const Point3& p)
{
    const float* m = a.m;
    // Column 3 adds the translation together with m[15], which is 1, giving w = 1 for a point.
    return TransformToVector4(a, Vector3(p)) + Vector4(m[12], m[13], m[14], m[15]);
}

Affine3 ScaleTransform(const Affine3& a, const Vector3& s)
{
    Affine3 r = a;
    // All four columns are scaled row by row, so the translation is scaled too, as by diag(s)
    // applied after a, and the last row is left as it is. For s = (2, 1, 1), a translation of (3,
    // 0, 0) becomes (6, 0, 0).
    for (int column = 0; column < 4; ++column)
    {
        r(0, column) *= s.x;
        r(1, column) *= s.y;
        r(2, column) *= s.z;
    }
    return r;
}

float Determinant(const Affine3& a) { return Determinant(a.GetMatrix3()); }

namespace
{

// adj(A) for the linear part by rows r0, r1, r2: its columns are r1 x r2, r2 x r0, r0 x r1.
// The translation -adj(A) t is (ty r0 - tx r1) x r2 - tz (r0 x r1). With `invert` every part
// is divided by det = (r0 x r1) . r2, formed once as a reciprocal.
Affine3 ScaledAdjugate(const Affine3& a, bool invert)
{
    Vector3 r0 = a.GetRow(0), r1 = a.GetRow(1), r2 = a.GetRow(2);
    Point3 t = a.GetTranslation();
    Vector3 c0 = Cross(r1, r2);
    Vector3 c1 = Cross(r2, r0);
    Vector3 c2 = Cross(r0, r1);
    // This expands -(tx c0 + ty c1 + tz c2) using r2 x r0 = -(r0 x r2), so the tx and ty terms
    // share one cross product with r2.
    Vector3 translation = Cross(r0 * t.y - r1 * t.x, r2) - c2 * t.z;
    if (invert)
    {
        // The determinant (r0 x r1) . r2 reuses c2. A zero determinant makes r infinite and every
        // entry infinite or NaN.
        float r = 1.0f / Dot(c2, r2);
        c0 *= r;
        c1 *= r;
        c2 *= r;
        translation *= r;
    }
    return Affine3(c0, c1, c2, Point3(translation));
}

} // namespace

Affine3 Inverse(const Affine3& a) { return ScaledAdjugate(a, true); }

Affine3 Adjugate(const Affine3& a) { return ScaledAdjugate(a, false); }

Matrix3 AdjugateMatrix3(const Affine3& a) { return ScaledAdjugate(a, false).GetMatrix3(); }

Vector3 AdjugateTransform(const Affine3& a, const Vector3& v)
{
    // adj(A) v as the cross products of the columns: rows of adj(A) are c1 x c2, c2 x c0, c0 x c1.
    Vector3 c0 = a.GetColumn(0), c1 = a.GetColumn(1), c2 = a.GetColumn(2);
    return {Dot(Cross(c1, c2), v), Dot(Cross(c2, c0), v), Dot(Cross(c0, c1), v)};
}

Point3 AdjugateTransform(const Affine3& a, const Point3& p)
{
    // Removing the translation first makes this det(A) times the inverse transform of p.
    return Point3(AdjugateTransform(a, p - a.GetTranslation()));
}

Vector3 InverseTransform(const Affine3& a, const Vector3& v)
{
    // Cramer's rule: the cofactors of the third column (c0 x c1) give the determinant.
    Vector3 c0 = a.GetColumn(0), c1 = a.GetColumn(1), c2 = a.GetColumn(2);
    Vector3 thirdColumnCofactors = Cross(c0, c1);
    // The dot of c2 with c0 x c1 is the triple product, which is the determinant; it is not tested
    // for zero.
    float r = 1.0f / Dot(c2, thirdColumnCofactors);
    return Vector3(Dot(Cross(c1, c2), v), Dot(Cross(c2, c0), v), Dot(thirdColumnCofactors, v)) * r;
}

Point3 InverseTransform(const Affine3& a, const Point3& p)
{
    // Subtracting t first undoes A p + t. For A = 2I and t = (1, 1, 1), p = (5, 5, 5) gives A^-1
    // (4, 4, 4) = (2, 2, 2).
    return Point3(InverseTransform(a, p - a.GetTranslation()));
}

} // namespace Vorn
