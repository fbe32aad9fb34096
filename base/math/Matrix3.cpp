/*
 * Implements the 3x3 matrix operations: products, scaling, Gram-Schmidt, Euler-angle extraction,
 * the builders for rotations, reflections, scales and skews, and the determinant, adjugate and
 * inverse. Every builder funnels through Set, which assigns a whole matrix from entries given row
 * by row, so no builder depends on earlier contents. Products and vector transforms hand the
 * column-major array to the shared kernels.
 */
#include "base/math/Matrix3.h"

#include "base/math/MatrixKernels.h"

namespace Vorn
{

Matrix3& Matrix3::Set(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22)
{
    return *this = Matrix3(m00, m01, m02, m10, m11, m12, m20, m21, m22);
}

Matrix3& Matrix3::Set(const Vector3& c0, const Vector3& c1, const Vector3& c2)
{
    return *this = Matrix3(c0, c1, c2);
}

// The product goes through a temporary because the multiply kernel may not write into one of its
// inputs.
Matrix3& Matrix3::operator*=(const Matrix3& b) { return *this = *this * b; }

Matrix3& Matrix3::operator*=(float s)
{
    ScaleEntries<9>(m, s);
    return *this;
}

Matrix3& Matrix3::operator/=(float s) { return *this *= 1.0f / s; }

Matrix3& Matrix3::SetIdentity() { return MakeScale(1.0f); }

Matrix3& Matrix3::Orthonormalize(int column)
{
    // j and l are the next two columns in cyclic order: column 1 gives j = 2 and l = 0.
    int j = (column + 1) % 3;
    int l = (column + 2) % 3;
    Vector3 ck = GetColumn(column);
    Vector3 cj = GetColumn(j);
    Vector3 cl = GetColumn(l);
    ck *= InvSqrt(SquaredMag(ck));
    cj -= ck * Dot(cj, ck);
    cj *= InvSqrt(SquaredMag(cj));
    // Both projections are taken from the unchanged third column.
    float dk = Dot(cl, ck);
    // cj is already unit and perpendicular to ck, so subtracting both projections leaves cl
    // orthogonal to each.
    float dj = Dot(cl, cj);
    cl -= ck * dk + cj * dj;
    cl *= InvSqrt(SquaredMag(cl));
    SetColumn(column, ck);
    SetColumn(j, cj);
    SetColumn(l, cl);
    return *this;
}

void Matrix3::GetEulerAngles(float& a, float& b, float& c) const
{
    // MakeEulerRotation has m02 = sin b, m12 = -sin a cos b, m22 = cos a cos b,
    // m01 = -cos b sin c, m00 = cos b cos c.
    const Matrix3& r = *this;
    float m02 = r(0, 2);
    // The bounds are strict because at m02 = +-1 cos b is zero. The four entries the regular
    // branch reads then vanish and carry no angle, so that case goes to the gimbal branch.
    if (m02 > -1.0f && m02 < 1.0f)
    {
        a = -Atan2(r(1, 2), r(2, 2));
        // Asin keeps b in [-pi/2, pi/2], so cos b is not negative. The negated Atan2 of (-sin a
        // cos b, cos a cos b) therefore returns a itself, and c follows the same way from row 0.
        b = Asin(m02);
        c = -Atan2(r(0, 1), r(0, 0));
    }
    else
    {
        // Gimbal lock: only a + c (or c - a) is determined; a is taken as 0.
        a = 0.0f;
        b = m02 >= 1.0f ? kHalfPi : -kHalfPi;
        // With a = 0, m10 reduces to sin c and m11 to cos c, which gives c.
        c = Atan2(r(1, 0), r(1, 1));
    }
}

Matrix3& Matrix3::MakeEulerRotation(float a, float b, float c)
{
    float ca, sa, cb, sb, cc, sc;
    CosAndSin(a, ca, sa);
    CosAndSin(b, cb, sb);
    CosAndSin(c, cc, sc);
    // Row by row this is Rx(a) Ry(b) Rz(c). A column vector is turned about z by c first, then
    // about y, then about x.
    return Set(cb * cc, -cb * sc, sb,
               ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb,
               sa * sc - ca * sb * cc, sa * cc + ca * sb * sc, ca * cb);
}

Matrix3& Matrix3::MakeRotationX(float angle)
{
    float c, s;
    CosAndSin(angle, c, s);
    return Set(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
}

Matrix3& Matrix3::MakeRotationY(float angle)
{
    float c, s;
    CosAndSin(angle, c, s);
    return Set(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
}

Matrix3& Matrix3::MakeRotationZ(float angle)
{
    float c, s;
    CosAndSin(angle, c, s);
    return Set(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3& Matrix3::MakeRotationAxis(float angle, const Vector3& axis)
{
    float c, s;
    CosAndSin(angle, c, s);
    float d = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    // Example: axis (0, 0, 1) gives d z z + c = 1 in the corner and c, -s across the top row, the
    // same matrix as MakeRotationZ.
    return Set(d * x * x + c, d * x * y - s * z, d * x * z + s * y,
               d * x * y + s * z, d * y * y + c, d * y * z - s * x,
               d * x * z - s * y, d * y * z + s * x, d * z * z + c);
}

Matrix3& Matrix3::MakeReflection(const Vector3& n)
{
    // A scale of -1 along n is I - 2 n n^T; n = (0, 0, 1) gives diag(1, 1, -1).
    return MakeScale(-1.0f, n);
}

Matrix3& Matrix3::MakeInvolution(const Vector3& n)
{
    // 2 n n^T - I
    float x2 = n.x * 2.0f, y2 = n.y * 2.0f, z2 = n.z * 2.0f;
    // Example: n = (0, 0, 1) gives diag(-1, -1, 1), a half turn about z.
    return Set(x2 * n.x - 1.0f, x2 * n.y, x2 * n.z,
               x2 * n.y, y2 * n.y - 1.0f, y2 * n.z,
               x2 * n.z, y2 * n.z, z2 * n.z - 1.0f);
}

Matrix3& Matrix3::MakeScale(float s) { return MakeScale(s, s, s); }

Matrix3& Matrix3::MakeScale(float sx, float sy, float sz)
{
    return Set(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, sz);
}

Matrix3& Matrix3::MakeScale(float s, const Vector3& a)
{
    // I + (s - 1) a a^T
    s -= 1.0f;
    // After the decrement, x, y and z hold (s - 1) a. Example: s = 2 and a = (1, 0, 0) give
    // diag(2, 1, 1).
    float x = a.x * s, y = a.y * s, z = a.z * s;
    return Set(x * a.x + 1.0f, x * a.y, x * a.z,
               x * a.y, y * a.y + 1.0f, y * a.z,
               x * a.z, y * a.z, z * a.z + 1.0f);
}

Matrix3& Matrix3::MakeScaleX(float s) { return MakeScale(s, 1.0f, 1.0f); }
Matrix3& Matrix3::MakeScaleY(float s) { return MakeScale(1.0f, s, 1.0f); }
Matrix3& Matrix3::MakeScaleZ(float s) { return MakeScale(1.0f, 1.0f, s); }

Matrix3& Matrix3::MakeSkew(float angle, const Vector3& a, const Vector3& b)
{
    // I + tan(angle) a b^T
    float t = Tan(angle);
    float x = a.x * t, y = a.y * t, z = a.z * t;
    // Example: a = (1, 0, 0), b = (0, 1, 0) and angle pi/4 give t near 1 and a first row of about
    // (1, 1, 0), so x gains y.
    return Set(x * b.x + 1.0f, x * b.y, x * b.z,
               y * b.x, y * b.y + 1.0f, y * b.z,
               z * b.x, z * b.y, z * b.z + 1.0f);
}

Matrix3 operator*(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r;
    MultiplyColumnMajor<3>(a.m, b.m, r.m);
    return r;
}

Matrix3 operator*(const Matrix3& a, float s) { return Matrix3(a) *= s; }
Matrix3 operator/(const Matrix3& a, float s) { return Matrix3(a) *= 1.0f / s; }

Vector3 operator*(const Matrix3& a, const Vector3& v)
{
    Vector3 r;
    TransformColumnMajor<3>(a.m, &v.x, &r.x);
    return r;
}

// The point is carried as a plain vector, so no translation applies.
Point3 operator*(const Matrix3& a, const Point3& p) { return Point3(a * Vector3(p)); }

Vector3 operator*(const Vector3& v, const Matrix3& a)
{
    Vector3 r;
    TransformRowColumnMajor<3>(&v.x, a.m, &r.x);
    return r;
}

bool operator==(const Matrix3& a, const Matrix3& b)
{
    return EqualEntries<9>(a.m, b.m);
}

float Determinant(const Matrix3& a)
{
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) -
           a(0, 1) * (a(1, 0) * a(2, 2) - a(2, 0) * a(1, 2)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(2, 0) * a(1, 1));
}

Matrix3 Inverse(const Matrix3& a)
{
    // The adjugate's third row holds the cofactors of the third column, which give the
    // determinant; its reciprocal is formed once.
    Matrix3 adjugate = Adjugate(a);
    // In exact arithmetic this sum equals Determinant(a), expanded along the third column instead
    // of the first row.
    return adjugate *= 1.0f / (a(0, 2) * adjugate(2, 0) + a(1, 2) * adjugate(2, 1) + a(2, 2) * adjugate(2, 2));
}

Matrix3 Adjugate(const Matrix3& a)
{
    // Entry (i, j) is the cofactor of a(j, i). The first entry, for example, is the minor of rows
    // and columns 1 and 2.
    return Matrix3(a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1),
                   a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2),
                   a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1),
                   a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
                   a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
                   a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
                   a(1, 0) * a(2, 1) - a(2, 0) * a(1, 1),
                   a(2, 0) * a(0, 1) - a(0, 0) * a(2, 1),
                   a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1));
}

} // namespace Vorn
