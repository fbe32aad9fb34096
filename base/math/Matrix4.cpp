#include "base/math/Matrix4.h"

#include "base/math/MatrixKernels.h"

namespace Vorn
{

Matrix4& Matrix4::Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                      float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                      float m32, float m33)
{
    return *this = Matrix4(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}

Matrix4& Matrix4::Set(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
{
    return *this = Matrix4(c0, c1, c2, c3);
}

Matrix4& Matrix4::SetIdentity()
{
    return Set(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4& Matrix4::operator*=(const Matrix4& b) { return *this = *this * b; }

Matrix4& Matrix4::operator*=(const Matrix3& b) { return *this = *this * b; }

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    MultiplyColumnMajor<4>(a.m, b.m, r.m);
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix3& b)
{
    // Columns 0-2 combine a's columns 0-2; column 3 stays.
    Matrix4 r = a;
    for (int column = 0; column < 3; ++column)
        r.SetColumn(column, a * b.GetColumn(column));
    return r;
}

Vector4 operator*(const Matrix4& a, const Vector4& v)
{
    Vector4 r;
    TransformColumnMajor<4>(a.m, &v.x, &r.x);
    return r;
}

Vector4 operator*(const Matrix4& a, const Vector3& v) { return a * Vector4(v, 0.0f); }
Vector4 operator*(const Matrix4& a, const Point3& p) { return a * Vector4(p, 1.0f); }
Vector4 operator*(const Matrix4& a, const Vector2& v) { return a * Vector4(v.x, v.y, 0.0f, 0.0f); }
Vector4 operator*(const Matrix4& a, const Point2& p) { return a * Vector4(p.x, p.y, 0.0f, 1.0f); }

namespace
{

Vector4 RowTimes(const Vector4& v, const Matrix4& a)
{
    Vector4 r;
    TransformRowColumnMajor<4>(&v.x, a.m, &r.x);
    return r;
}

} // namespace

Vector4 operator*(const Vector3& v, const Matrix4& a) { return RowTimes(Vector4(v, 0.0f), a); }
Vector4 operator*(const Point3& p, const Matrix4& a) { return RowTimes(Vector4(p, 1.0f), a); }
Vector4 operator*(const Vector2& v, const Matrix4& a) { return RowTimes(Vector4(v.x, v.y, 0.0f, 0.0f), a); }
Vector4 operator*(const Point2& p, const Matrix4& a) { return RowTimes(Vector4(p.x, p.y, 0.0f, 1.0f), a); }

bool operator==(const Matrix4& a, const Matrix4& b)
{
    return EqualEntries<16>(a.m, b.m);
}

float Determinant(const Matrix4& a)
{
    // Laplace expansion by the 2x2 minors of columns 0 and 1 (rows i, j) times the
    // complementary minors of columns 2 and 3.
    auto minor = [&a](int i, int j, int c) { return a(i, c) * a(j, c + 1) - a(j, c) * a(i, c + 1); };
    return minor(0, 1, 0) * minor(2, 3, 2) - minor(0, 2, 0) * minor(1, 3, 2) +
           minor(0, 3, 0) * minor(1, 2, 2) + minor(1, 2, 0) * minor(0, 3, 2) -
           minor(1, 3, 0) * minor(0, 2, 2) + minor(2, 3, 0) * minor(0, 1, 2);
}

namespace
{

// The adjugate scaled by `scale` (1 for the adjugate, the reciprocal determinant for the
// inverse). a, b, c, d are the first three rows of columns 0-3, x, y, z, w their last-row
// entries; with s = a x b, t = c x d, u = y a - x b, v = w c - z d the determinant is
// s.v + t.u.
Matrix4 ScaledAdjugate(const Matrix4& m, bool invert)
{
    Vector3 a(m(0, 0), m(1, 0), m(2, 0));
    Vector3 b(m(0, 1), m(1, 1), m(2, 1));
    Vector3 c(m(0, 2), m(1, 2), m(2, 2));
    Vector3 d(m(0, 3), m(1, 3), m(2, 3));
    float x = m(3, 0), y = m(3, 1), z = m(3, 2), w = m(3, 3);
    Vector3 s = Cross(a, b);
    Vector3 t = Cross(c, d);
    Vector3 u = a * y - b * x;
    Vector3 v = c * w - d * z;
    if (invert)
    {
        float r = 1.0f / (Dot(s, v) + Dot(t, u));
        s *= r;
        t *= r;
        u *= r;
        v *= r;
    }
    Vector3 row0 = Cross(b, v) + t * y;
    Vector3 row1 = Cross(v, a) - t * x;
    Vector3 row2 = Cross(d, u) + s * w;
    Vector3 row3 = Cross(u, c) - s * z;
    return Matrix4(row0, -Dot(b, t), row1, Dot(a, t), row2, -Dot(d, s), row3, Dot(c, s));
}

} // namespace

Matrix4 Inverse(const Matrix4& a) { return ScaledAdjugate(a, true); }

Matrix4 Adjugate(const Matrix4& a) { return ScaledAdjugate(a, false); }

} // namespace Vorn
