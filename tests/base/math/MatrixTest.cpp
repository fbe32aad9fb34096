// Matrices and affine transforms against double-precision references: products by the
// textbook sum, inverses checked by M^-1 M = I, determinants by cofactor expansion in double.
#include "base/math/Affine2.h"
#include "base/math/Affine3.h"
#include "base/math/Matrix4.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace Vorn
{
namespace
{

// A square matrix in double, entries by (row, column).
template <int n>
struct Reference
{
    // Entries are indexed as e[row][column] in double. The float types under test store by
    // columns, so values always pass through their (row, column) accessor instead of being copied
    // as a block.
    double e[n][n];
};

// Reads every entry through m(row, column), so the same template serves Matrix2..4, Affine2 and
// Affine3. For an affine type, n counts the implicit last row: Affine2(1, 2, 3, 4, 5, 6) read with
// n = 3 gives rows (1, 2, 3), (4, 5, 6), (0, 0, 1).
template <int n, class M>
Reference<n> ToReference(const M& m)
{
    // Left uninitialised on purpose: the loops below write all n * n entries.
    Reference<n> r;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            r.e[row][column] = m(row, column);
    return r;
}

// Textbook product, r(i, j) = sum over k of a(i, k) b(k, j), summed in double. The {} zeroes r so
// the += sums start from 0. Example: [[1, 2], [3, 4]] squared gives r(0, 0) = 1*1 + 2*3 = 7.
template <int n>
Reference<n> Product(const Reference<n>& a, const Reference<n>& b)
{
    Reference<n> r{};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                r.e[i][j] += a.e[i][k] * b.e[k][j];
    return r;
}

// Cofactor expansion along row 0, recursing on (n-1)-square minors. The cost grows like n!, which
// is fine for n up to 4. if constexpr ends the recursion at n == 1, so Reference<0> is never
// instantiated.
template <int n>
double ReferenceDeterminant(const Reference<n>& a)
{
    if constexpr (n == 1)
        return a.e[0][0];
    else
    {
        double sum = 0.0;
        for (int column = 0; column < n; ++column)
        {
            // The minor drops row 0 and the current column. k packs the remaining columns to the
            // left.
            Reference<n - 1> minor;
            for (int row = 1; row < n; ++row)
                for (int c = 0, k = 0; c < n; ++c)
                    if (c != column)
                        minor.e[row - 1][k++] = a.e[row][c];
            // The sign alternates with column parity. For n = 2 this reduces to a00 * a11 - a01 *
            // a10.
            sum += (column & 1 ? -1.0 : 1.0) * a.e[0][column] * ReferenceDeterminant<n - 1>(minor);
        }
        return sum;
    }
}

// Applies an absolute tolerance to each entry. On failure it prints the row and column, so a float
// result can be checked against a double reference entry by entry.
template <int n, class M>
void ExpectMatches(const M& actual, const Reference<n>& expected, double tolerance)
{
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            EXPECT_NEAR(actual(row, column), expected.e[row][column], tolerance) << row << "," << column;
}

// The braces zero every off-diagonal entry before the diagonal is set to 1.
template <int n, class M>
void ExpectIdentity(const M& m, double tolerance)
{
    Reference<n> identity{};
    for (int i = 0; i < n; ++i)
        identity.e[i][i] = 1.0;
    ExpectMatches<n>(m, identity, tolerance);
}

// Uses a fixed seed, so every run draws the same values. Each test builds its own Random, so each
// test's sequence starts from the beginning.
class Random
{
public:
    // Uniform in [-1, 1). Every other draw helper below is built from this call.
    float Next() { return distribution(engine); }
    Vector2 NextVector2() { return {Next(), Next()}; }
    Vector3 NextVector3() { return {Next(), Next(), Next()}; }
    // The length is computed with a double sqrt and then cast to float before the division.
    Vector3 NextUnit()
    {
        Vector3 v = NextVector3();
        return v / float(std::sqrt(double(SquaredMag(v))));
    }
    // Well conditioned: identity plus a perturbation of at most 0.4 per entry.
    template <class M, int n, int storedRows>
    M NextNearIdentity()
    {
        // Every entry is overwritten below, so the default contents do not matter.
        M m;
        // Writes straight into the column-major storage at m[column * storedRows + row]. Rows at
        // or beyond n keep their identity value with no perturbation. Every call here passes n ==
        // storedRows, so diagonals land in [0.6, 1.4] and off-diagonals in [-0.4, 0.4].
        for (int column = 0; column < storedRows; ++column)
            for (int row = 0; row < storedRows; ++row)
                m.m[column * storedRows + row] = (row == column ? 1.0f : 0.0f) + (row < n ? 0.4f * Next() : 0.0f);
        return m;
    }

private:
    // Fixed seed, so the random tests are reproducible.
    std::mt19937 engine{2024};
    std::uniform_real_distribution<float> distribution{-1.0f, 1.0f};
};

// The Vector2 arguments are columns, as the constructor test below checks.
Matrix2 RandomMatrix2(Random& r) { return Matrix2(r.NextVector2(), r.NextVector2()) ; }
Matrix3 RandomMatrix3(Random& r) { return Matrix3(r.NextVector3(), r.NextVector3(), r.NextVector3()); }
// Each Vector4 is one column: three random entries plus a random last component.
Matrix4 RandomMatrix4(Random& r)
{
    return Matrix4(Vector4(r.NextVector3(), r.Next()), Vector4(r.NextVector3(), r.Next()),
                   Vector4(r.NextVector3(), r.Next()), Vector4(r.NextVector3(), r.Next()));
}
// Two linear columns plus a translation point, each component in [-1, 1).
Affine2 RandomAffine2(Random& r) { return Affine2(r.NextVector2(), r.NextVector2(), Point2(r.NextVector2())); }
Affine3 RandomAffine3(Random& r)
{
    return Affine3(r.NextVector3(), r.NextVector3(), r.NextVector3(), Point3(r.NextVector3()));
}

// The row-by-row scalar constructors must lay data out as m[column * rows + row]. Example:
// Matrix2(1, 2, 3, 4) has rows (1, 2) and (3, 4), so it stores {1, 3, 2, 4} and m2(0, 1) is 2.
TEST(Matrix, RowByRowConstructorsStoreByColumns)
{
    const float expected2[] = {1, 3, 2, 4};
    Matrix2 m2(1, 2, 3, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m2.m[i], expected2[i]);
    EXPECT_EQ(m2(0, 1), 2.0f);
    EXPECT_EQ(Matrix2(Vector2(1, 3), Vector2(2, 4)), m2);

    const float expected3[] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    Matrix3 m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m3.m[i], expected3[i]);
    EXPECT_EQ(Matrix3().Set(Vector3(1, 4, 7), Vector3(2, 5, 8), Vector3(3, 6, 9)), m3);

    const float expected4[] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    Matrix4 m4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m4.m[i], expected4[i]);
    // Each (Vector3, float) pair is one whole row: three entries, then the last column's entry.
    EXPECT_EQ(Matrix4(Vector3(1, 2, 3), 4, Vector3(5, 6, 7), 8, Vector3(9, 10, 11), 12, Vector3(13, 14, 15), 16), m4);
    EXPECT_EQ(Matrix4(Vector4(1, 5, 9, 13), Vector4(2, 6, 10, 14), Vector4(3, 7, 11, 15), Vector4(4, 8, 12, 16)), m4);

    // Affine2 stores a full 3x3 with the implicit row (0, 0, 1). Its slots 2 and 5 hold 0 and slot
    // 8 holds 1.
    const float expectedAffine2[] = {1, 4, 0, 2, 5, 0, 3, 6, 1};
    Affine2 a2(1, 2, 3, 4, 5, 6);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a2.m[i], expectedAffine2[i]);
    // Each (Vector2, float) pair is a row: linear part, then translation.
    EXPECT_EQ(Affine2(Vector2(1, 2), 3, Vector2(4, 5), 6), a2);
    EXPECT_EQ(Affine2(Vector2(1, 4), Vector2(2, 5), Point2(3, 6)), a2);
    EXPECT_EQ(Affine2(Matrix2(1, 2, 4, 5), Point2(3, 6)), a2);

    const float expectedAffine3[] = {1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, 4, 8, 12, 1};
    Affine3 a3(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a3.m[i], expectedAffine3[i]);
    EXPECT_EQ(Affine3(Vector3(1, 2, 3), 4, Vector3(5, 6, 7), 8, Vector3(9, 10, 11), 12), a3);
    EXPECT_EQ(Affine3(Matrix3(1, 2, 3, 5, 6, 7, 9, 10, 11), Point3(4, 8, 12)), a3);
    // Built from a linear part alone, the transform gets zero translation and keeps the stored 1
    // in the corner.
    Affine3 fromMatrix(Matrix3(1, 2, 3, 5, 6, 7, 9, 10, 11));
    EXPECT_EQ(fromMatrix.GetTranslation(), Point3(0, 0, 0));
    EXPECT_EQ(fromMatrix.m[15], 1.0f);
}

TEST(Matrix, ProductsMatchDoubleReference)
{
    Random r;
    for (int i = 0; i < 200; ++i)
    {
        Matrix2 a2 = RandomMatrix2(r), b2 = RandomMatrix2(r);
        ExpectMatches<2>(a2 * b2, Product(ToReference<2>(a2), ToReference<2>(b2)), 1e-6);
        Matrix3 a3 = RandomMatrix3(r), b3 = RandomMatrix3(r);
        ExpectMatches<3>(a3 * b3, Product(ToReference<3>(a3), ToReference<3>(b3)), 1e-6);
        Matrix4 a4 = RandomMatrix4(r), b4 = RandomMatrix4(r);
        ExpectMatches<4>(a4 * b4, Product(ToReference<4>(a4), ToReference<4>(b4)), 1e-6);

        // Affine products are the products of the full matrices.
        Affine2 c2 = RandomAffine2(r), d2 = RandomAffine2(r);
        // Affine-by-affine products are checked as 3x3 full matrices, implicit row included.
        ExpectMatches<3>(c2 * d2, Product(ToReference<3>(c2), ToReference<3>(d2)), 1e-6);
        ExpectMatches<3>(a3 * c2, Product(ToReference<3>(a3), ToReference<3>(c2)), 1e-6);
        // Mixing an affine on the left with a Matrix3 yields a plain Matrix3.
        Matrix3 c2TimesA3 = c2 * a3;
        ExpectMatches<3>(c2TimesA3, Product(ToReference<3>(c2), ToReference<3>(a3)), 1e-6);
        // The affine's last row (0, 0, 1) selects row 2 of a3 with weights exactly 0, 0 and 1.
        // That is why exact equality can be demanded here.
        EXPECT_EQ(c2TimesA3.GetRow(2), a3.GetRow(2));
        Affine2 e2 = c2;
        // b2 acts as an Affine2 with zero translation, multiplied on the right.
        e2 *= b2;
        ExpectMatches<3>(e2, Product(ToReference<3>(c2), ToReference<3>(Affine2(b2))), 1e-6);

        Affine3 c3 = RandomAffine3(r), d3 = RandomAffine3(r);
        ExpectMatches<4>(c3 * d3, Product(ToReference<4>(c3), ToReference<4>(d3)), 1e-6);
        ExpectMatches<4>(a4 * c3, Product(ToReference<4>(a4), ToReference<4>(c3)), 1e-6);
        Matrix4 c3TimesA4 = c3 * a4;
        ExpectMatches<4>(c3TimesA4, Product(ToReference<4>(c3), ToReference<4>(a4)), 1e-6);
        EXPECT_EQ(c3TimesA4.GetRow(3), a4.GetRow(3));
        // Affine3 times Matrix3 gives a Matrix3 built from the linear part alone. The translation
        // takes no part.
        ExpectMatches<3>(c3 * b3, Product(ToReference<3>(c3.GetMatrix3()), ToReference<3>(b3)), 1e-6);
        Affine3 e3 = c3;
        e3 *= b3;
        ExpectMatches<4>(e3, Product(ToReference<4>(c3), ToReference<4>(Affine3(b3))), 1e-6);
        Matrix4 f4 = a4;
        // b3 is embedded as a 4x4 whose last column is (0, 0, 0, 1). Column 3 of the result is
        // therefore a4's column 3, exactly.
        f4 *= b3;
        ExpectMatches<4>(f4, Product(ToReference<4>(a4), ToReference<4>(Affine3(b3).GetMatrix4())), 1e-6);
        EXPECT_EQ(f4.GetColumn(3), a4.GetColumn(3));
    }
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    Random r;
    for (int i = 0; i < 200; ++i)
    {
        // Near-identity matrices have condition numbers of a few units: 1e-5 leaves room for
        // float rounding in the adjugate and the product.
        Matrix2 m2 = r.NextNearIdentity<Matrix2, 2, 2>();
        // Only well-conditioned draws are used, so a fixed absolute tolerance stays meaningful.
        ExpectIdentity<2>(Inverse(m2) * m2, 1e-5);
        Matrix3 m3 = r.NextNearIdentity<Matrix3, 3, 3>();
        ExpectIdentity<3>(Inverse(m3) * m3, 1e-5);
        Matrix4 m4 = r.NextNearIdentity<Matrix4, 4, 4>();
        ExpectIdentity<4>(Inverse(m4) * m4, 1e-5);
        // Checks the right inverse as well as the left.
        ExpectIdentity<4>(m4 * Inverse(m4), 1e-5);
        // Translations are scaled to up to 5 in magnitude, so the translation part of the inverse
        // is exercised with values larger than the linear entries.
        Affine2 a2(r.NextNearIdentity<Matrix2, 2, 2>(), Point2(r.NextVector2() * 5.0f));
        ExpectIdentity<3>(Inverse(a2) * a2, 1e-5);
        Affine3 a3(r.NextNearIdentity<Matrix3, 3, 3>(), Point3(r.NextVector3() * 5.0f));
        ExpectIdentity<4>(Inverse(a3) * a3, 1e-5);
        ExpectIdentity<4>(a3 * Inverse(a3), 1e-5);
    }
}

TEST(Matrix, DeterminantAndAdjugateMatchReference)
{
    Random r;
    for (int i = 0; i < 200; ++i)
    {
        Matrix2 m2 = RandomMatrix2(r);
        Matrix3 m3 = RandomMatrix3(r);
        Matrix4 m4 = RandomMatrix4(r);
        Affine2 a2 = RandomAffine2(r);
        Affine3 a3 = RandomAffine3(r);
        // An affine determinant is checked against the full-matrix expansion. Its last row is (0,
        // ..., 1), so that expansion equals the determinant of the linear part.
        EXPECT_NEAR(Determinant(m2), ReferenceDeterminant(ToReference<2>(m2)), 1e-6);
        EXPECT_NEAR(Determinant(m3), ReferenceDeterminant(ToReference<3>(m3)), 1e-6);
        // The 4x4 bound is twice the others, leaving room for the extra terms summed in float.
        EXPECT_NEAR(Determinant(m4), ReferenceDeterminant(ToReference<4>(m4)), 2e-6);
        EXPECT_NEAR(Determinant(a2), ReferenceDeterminant(ToReference<3>(a2)), 1e-6);
        EXPECT_NEAR(Determinant(a3), ReferenceDeterminant(ToReference<4>(a3)), 1e-6);

        // adj(M) M = det(M) I, with no division anywhere.
        auto scaledIdentity = [](double d, auto size) {
            // The size arrives as an integral_constant type, so decltype(size)::value is a
            // compile-time n that can serve as a template argument inside the generic lambda.
            Reference<decltype(size)::value> e{};
            for (int k = 0; k < decltype(size)::value; ++k)
                e.e[k][k] = d;
            return e;
        };
        using Two = std::integral_constant<int, 2>;
        using Three = std::integral_constant<int, 3>;
        using Four = std::integral_constant<int, 4>;
        // The determinant on the right comes from the double reference, not from the float
        // Determinant under test.
        ExpectMatches<2>(Adjugate(m2) * m2, scaledIdentity(ReferenceDeterminant(ToReference<2>(m2)), Two{}), 1e-5);
        ExpectMatches<3>(Adjugate(m3) * m3, scaledIdentity(ReferenceDeterminant(ToReference<3>(m3)), Three{}), 1e-5);
        ExpectMatches<4>(Adjugate(m4) * m4, scaledIdentity(ReferenceDeterminant(ToReference<4>(m4)), Four{}), 1e-5);
        // For affine transforms the product's last row/column is (0, 0, det) / (0, 0, 0, det)
        // in the linear part and 0 translation; read through the full-matrix products.
        Reference<3> adj2 = Product(ToReference<3>(Adjugate(a2)), ToReference<3>(a2));
        double det2 = ReferenceDeterminant(ToReference<3>(a2));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(adj2.e[row][column], row == column ? det2 : 0.0, 1e-5);
        Reference<4> adj3 = Product(ToReference<4>(Adjugate(a3)), ToReference<4>(a3));
        double det3 = ReferenceDeterminant(ToReference<4>(a3));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(adj3.e[row][column], row == column ? det3 : 0.0, 1e-5);
        // A tolerance of 0.0 demands that the standalone linear adjugate equal the linear part of
        // the affine adjugate bit for bit.
        ExpectMatches<3>(AdjugateMatrix3(a3), ToReference<3>(Adjugate(a3).GetMatrix3()), 0.0);
        EXPECT_EQ(Adjugate(a3).GetRow(0), AdjugateMatrix3(a3).GetRow(0));
    }
}

TEST(Matrix, InverseExamples)
{
    // Exact equality holds because 0.5 and 0.25 are exactly representable.
    EXPECT_EQ(Inverse(Matrix2(2, 0, 0, 4)), Matrix2(0.5f, 0, 0, 0.25f));
    Affine2 translation = Affine2().MakeTranslation(Vector2(3, 4));
    EXPECT_EQ(Inverse(translation), Affine2().MakeTranslation(Vector2(-3, -4)));
    // A vector ignores the translation. A point adds it: (1, 1) + (3, 4) = (4, 5).
    EXPECT_EQ(translation * Vector2(1, 1), Vector2(1, 1));
    EXPECT_EQ(translation * Point2(1, 1), Point2(4, 5));
    // A row vector meets only the linear rows (1, 2) and (3, 4). The result is (1 + 6, 2 + 8) =
    // (7, 10), and the 9s in the translation column never enter.
    EXPECT_EQ(Vector2(1, 2) * Affine2(1, 2, 9, 3, 4, 9), Vector2(7, 10));

    EXPECT_EQ(Inverse(Matrix4().SetIdentity()), Matrix4().SetIdentity());
    EXPECT_EQ(Inverse(Affine3().SetIdentity()), Affine3().SetIdentity());
    EXPECT_EQ(Inverse(Affine3().MakeTranslation(Vector3(1, 2, 3))), Affine3().MakeTranslation(Vector3(-1, -2, -3)));

    // Singular matrices give non-finite entries and raise nothing.
    auto hasNonFinite = [](const auto& m) {
        // Scans the raw storage array, so the same lambda serves every matrix and affine type.
        for (float e : m.m)
            if (!std::isfinite(e))
                return true;
        return false;
    };
    // Row 2 is twice row 1, so the determinant is 0.
    EXPECT_TRUE(hasNonFinite(Inverse(Matrix2(1, 2, 2, 4))));
    EXPECT_TRUE(hasNonFinite(Inverse(Matrix3(1, 2, 3, 2, 4, 6, 0, 0, 1))));
    EXPECT_TRUE(hasNonFinite(Inverse(Matrix4(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1))));
    EXPECT_TRUE(hasNonFinite(Inverse(Affine2(1, 2, 0, 2, 4, 0))));
    EXPECT_TRUE(hasNonFinite(Inverse(Affine3(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0))));
    // Only one component has to be non-finite for this check to pass.
    Vector3 v = InverseTransform(Affine3(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0), Vector3(1, 1, 1));
    EXPECT_FALSE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(Matrix, InverseAndAdjugateTransforms)
{
    Random r;
    for (int i = 0; i < 200; ++i)
    {
        Affine3 a(r.NextNearIdentity<Matrix3, 3, 3>(), Point3(r.NextVector3() * 5.0f));
        Point3 p(r.NextVector3() * 3.0f);
        Vector3 v = r.NextVector3();
        // The point round trip runs through the translation, so its bound is looser than the
        // vector bound below.
        Point3 back = InverseTransform(a, a * p);
        EXPECT_NEAR(back.x, p.x, 2e-5f);
        EXPECT_NEAR(back.y, p.y, 2e-5f);
        EXPECT_NEAR(back.z, p.z, 2e-5f);
        Vector3 backV = InverseTransform(a, a * v);
        EXPECT_NEAR(backV.x, v.x, 1e-5f);
        EXPECT_NEAR(backV.y, v.y, 1e-5f);
        EXPECT_NEAR(backV.z, v.z, 1e-5f);
        // The vector form ignores the translation.
        Affine3 moved = a;
        // Exact equality shows that the vector form reads no translation at all, even one of
        // several hundred.
        moved.SetTranslation(Point3(100, 200, 300));
        EXPECT_EQ(InverseTransform(moved, v), InverseTransform(a, v));
        // adj(A) v = det(A) A^-1 v.
        float det = Determinant(a);
        Vector3 adjV = AdjugateTransform(a, v);
        // The reference goes through the float inverse and the float Determinant.
        Vector3 expectedV = Inverse(a) * v * det;
        EXPECT_NEAR(adjV.x, expectedV.x, 1e-5f);
        EXPECT_NEAR(adjV.y, expectedV.y, 1e-5f);
        EXPECT_NEAR(adjV.z, expectedV.z, 1e-5f);
        Point3 adjP = AdjugateTransform(a, p);
        // For a point, the adjugate of the linear part is applied to p minus the translation.
        Vector3 expectedP = AdjugateMatrix3(a) * (p - a.GetTranslation());
        EXPECT_NEAR(adjP.x, expectedP.x, 1e-5f);
        EXPECT_NEAR(adjP.y, expectedP.y, 1e-5f);
        EXPECT_NEAR(adjP.z, expectedP.z, 1e-5f);
    }
}

TEST(Matrix, VectorAndPointProducts)
{
    // Rows are (1, 2, 3, 4), (5, 6, 7, 8), (9, 10, 11, 12), (13, 14, 15, 16). Point3(1, 2, 3)
    // takes w = 1, so row 0 gives 1 + 4 + 9 + 4 = 18.
    Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // M (1, 2, 3, 1) and M (1, 2, 3, 0): w of the vector form is m30 + 2 m31 + 3 m32.
    EXPECT_EQ(m * Point3(1, 2, 3), Vector4(18, 46, 74, 102));
    EXPECT_EQ(m * Vector3(1, 2, 3), Vector4(14, 38, 62, 86));
    // Vector2 acts as (1, 2, 0, 0): row 0 gives 1 + 4 = 5. The Point2 below acts as (1, 2, 0, 1):
    // 5 + 4 = 9.
    EXPECT_EQ(m * Vector2(1, 2), Vector4(5, 17, 29, 41));
    EXPECT_EQ(m * Point2(1, 2), Vector4(9, 25, 41, 57));
    // Row vectors: component j is v . column j (plus row 3 for a point).
    EXPECT_EQ(Vector3(1, 2, 3) * m, Vector4(38, 44, 50, 56));
    EXPECT_EQ(Point3(1, 2, 3) * m, Vector4(51, 58, 65, 72));
    EXPECT_EQ(Vector2(1, 2) * m, Vector4(11, 14, 17, 20));
    EXPECT_EQ(Point2(1, 2) * m, Vector4(24, 28, 32, 36));
    EXPECT_EQ(Vector2(1, 2) * Matrix2(1, 2, 3, 4), Vector2(7, 10));
    EXPECT_EQ(Matrix2(1, 2, 3, 4) * Vector2(1, 2), Vector2(5, 11));
    // Column 0 gives 1 + 8 + 21 = 30.
    EXPECT_EQ(Vector3(1, 2, 3) * Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(30, 36, 42));
    EXPECT_EQ(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9) * Vector3(1, 2, 3), Vector3(14, 32, 50));

    // Rows are (1, 2, 3, 4), (5, 6, 7, 8), (9, 10, 11, 12), with translation (4, 8, 12).
    Affine3 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_EQ(a * Vector3(1, 2, 3), Vector3(14, 38, 62));
    EXPECT_EQ(a * Point3(1, 2, 3), Point3(18, 46, 74));
    EXPECT_EQ(Vector3(1, 2, 3) * a, Vector3(38, 44, 50));
    // A Vector2 uses x and y with z = 0 and keeps two outputs: (1 + 4, 5 + 12) = (5, 17). The
    // point version adds 4 and 8, giving (9, 25).
    EXPECT_EQ(a * Vector2(1, 2), Vector2(5, 17));
    EXPECT_EQ(a * Point2(1, 2), Point2(9, 25));
    // The fourth component is 0 for a vector and 1 for a point.
    EXPECT_EQ(TransformToVector4(a, Vector3(1, 2, 3)), Vector4(14, 38, 62, 0));
    EXPECT_EQ(TransformToVector4(a, Point3(1, 2, 3)), Vector4(18, 46, 74, 1));
    // The full matrix gives the same products.
    EXPECT_EQ(a.GetMatrix4() * Point3(1, 2, 3), Vector4(18, 46, 74, 1));

    // ScaleTransform applies the scale after the transform: row i times s_i.
    Affine3 scaled = ScaleTransform(a, Vector3(2, 1, 1));
    // Row 0, translation included, doubles: 4 becomes 8.
    EXPECT_EQ(scaled, Affine3(2, 4, 6, 8, 5, 6, 7, 8, 9, 10, 11, 12));
    // Scaling after the transform is the same as multiplying by a scale on the left.
    EXPECT_EQ(ScaleTransform(a, Vector3(2, 3, 4)), Affine3().MakeScale(2, 3, 4) * a);
}

TEST(Matrix, RotationsScalesAndReflections)
{
    Matrix2 quarter = Matrix2().MakeRotation(kHalfPi);
    // A quarter turn carries +x to +y.
    Vector2 image = quarter * Vector2(1, 0);
    EXPECT_NEAR(image.x, 0.0f, 1e-6f);
    EXPECT_NEAR(image.y, 1.0f, 1e-6f);

    // Reflecting in the plane through the origin with normal z negates z only.
    EXPECT_EQ(Matrix3().MakeReflection(Vector3(0, 0, 1)), Matrix3().MakeScale(1, 1, -1));
    // The involution about z keeps z and negates x and y.
    EXPECT_EQ(Matrix3().MakeInvolution(Vector3(0, 0, 1)), Matrix3().MakeScale(-1, -1, 1));
    EXPECT_EQ(Matrix3().MakeScale(3.0f, Vector3(0, 1, 0)), Matrix3().MakeScaleY(3.0f));
    EXPECT_EQ(Matrix3().MakeScale(2.0f), Matrix3().MakeScale(2, 2, 2));
    // Diagonal matrices commute, so the order of the two axis scales does not matter.
    EXPECT_EQ(Matrix2().MakeScale(2.0f, 5.0f), Matrix2().MakeScaleX(2.0f) * Matrix2().MakeScaleY(5.0f));

    // A plane (0, 0, 1, -2) is z = 2: points reflect across it, vectors only flip.
    Affine3 mirror = Affine3().MakeReflection(Vector4(0, 0, 1, -2));
    // z = 3 reflects across z = 2 to 2 * 2 - 3 = 1.
    EXPECT_EQ(mirror * Point3(0, 0, 3), Point3(0, 0, 1));
    EXPECT_EQ(mirror * Vector3(0, 0, 3), Vector3(0, 0, -3));

    // The axis rotation against Rodrigues' formula in double, and against the axis rotations.
    Random r;
    for (int i = 0; i < 100; ++i)
    {
        Vector3 axis = r.NextUnit();
        // Angles fall in [-3, 3).
        float angle = 3.0f * r.Next();
        Vector3 v = r.NextVector3();
        double c = std::cos(double(angle)), s = std::sin(double(angle));
        Vector3 k = axis;
        double kv = double(k.x) * v.x + double(k.y) * v.y + double(k.z) * v.z;
        double cross[3] = {double(k.y) * v.z - double(k.z) * v.y, double(k.z) * v.x - double(k.x) * v.z,
                           double(k.x) * v.y - double(k.y) * v.x};
        double kArray[3] = {k.x, k.y, k.z}, vArray[3] = {v.x, v.y, v.z};
        Vector3 rotated = Matrix3().MakeRotationAxis(angle, axis) * v;
        Vector3 inPlace = v;
        inPlace.RotateAboutAxis(angle, axis);
        Point3 point(v);
        point.RotateAboutAxis(angle, axis);
        float actual[3] = {rotated.x, rotated.y, rotated.z};
        for (int j = 0; j < 3; ++j)
        {
            // Rodrigues' formula: v cos + (k x v) sin + k (k . v)(1 - cos), all in double.
            double expected = vArray[j] * c + cross[j] * s + kArray[j] * kv * (1.0 - c);
            EXPECT_NEAR(actual[j], expected, 2e-6);
        }
        EXPECT_NEAR(inPlace.x, rotated.x, 1e-6f);
        EXPECT_NEAR(inPlace.y, rotated.y, 1e-6f);
        EXPECT_NEAR(inPlace.z, rotated.z, 1e-6f);
        // Rotating a point about an axis through the origin must match the vector rotation
        // exactly.
        EXPECT_EQ(Vector3(point), inPlace);
    }
    for (float angle : {0.3f, -1.2f, 2.9f})
    {
        // The general axis rotation must equal the specialised axis rotations bit for bit.
        EXPECT_EQ(Matrix3().MakeRotationAxis(angle, Vector3(1, 0, 0)), Matrix3().MakeRotationX(angle));
        EXPECT_EQ(Matrix3().MakeRotationAxis(angle, Vector3(0, 1, 0)), Matrix3().MakeRotationY(angle));
        EXPECT_EQ(Matrix3().MakeRotationAxis(angle, Vector3(0, 0, 1)), Matrix3().MakeRotationZ(angle));
        Vector3 v(1, 2, 3);
        EXPECT_EQ(Vector3(v).RotateAboutX(angle), Matrix3().MakeRotationX(angle) * v);
        EXPECT_EQ(Vector3(v).RotateAboutY(angle), Matrix3().MakeRotationY(angle) * v);
        EXPECT_EQ(Vector3(v).RotateAboutZ(angle), Matrix3().MakeRotationZ(angle) * v);
        EXPECT_EQ(Point3(1, 2, 3).RotateAboutY(angle), Point3(Vector3(v).RotateAboutY(angle)));
        EXPECT_EQ(Vector2(1, 2).Rotate(angle), Matrix2().MakeRotation(angle) * Vector2(1, 2));
        EXPECT_EQ(Point2(1, 2).Rotate(angle), Point2(Vector2(1, 2).Rotate(angle)));
        EXPECT_EQ(Affine2().MakeRotation(angle), Affine2(Matrix2().MakeRotation(angle)));
        EXPECT_EQ(Affine3().MakeRotationZ(angle), Affine3(Matrix3().MakeRotationZ(angle)));
    }

    // Skew: I + tan(angle) a b^T moves points along a by tan(angle) times their b component.
    Matrix3 skew = Matrix3().MakeSkew(0.5f, Vector3(1, 0, 0), Vector3(0, 1, 0));
    Vector3 sheared = skew * Vector3(0, 2, 0);
    // tan(0.5) * 2: the y component 2 feeds x through the skew.
    EXPECT_NEAR(sheared.x, 2.0 * std::tan(0.5), 1e-6);
    EXPECT_EQ(sheared.y, 2.0f);
    EXPECT_EQ(Affine3().MakeSkew(0.5f, Vector3(1, 0, 0), Vector3(0, 1, 0)), Affine3(skew));
}

TEST(Matrix, EulerAnglesRoundTrip)
{
    float a, b, c;
    // Round trip with small angles, far from gimbal lock.
    Matrix3().MakeEulerRotation(0.1f, 0.2f, 0.3f).GetEulerAngles(a, b, c);
    EXPECT_NEAR(a, 0.1f, 1e-6f);
    EXPECT_NEAR(b, 0.2f, 1e-6f);
    EXPECT_NEAR(c, 0.3f, 1e-6f);

    Random r;
    for (int i = 0; i < 500; ++i)
    {
        // |eb| < 1.5 keeps cos b away from 0. ea and ec stay within (-3.1, 3.1), inside the range
        // where each Euler angle can be read back unambiguously.
        float ea = 3.1f * r.Next(), eb = 1.5f * r.Next(), ec = 3.1f * r.Next();
        Matrix3 m = Matrix3().MakeEulerRotation(ea, eb, ec);
        // The direct formula is the product of the three axis rotations.
        Matrix3 product = Matrix3().MakeRotationX(ea) * Matrix3().MakeRotationY(eb) * Matrix3().MakeRotationZ(ec);
        ExpectMatches<3>(m, ToReference<3>(product), 1e-6);
        m.GetEulerAngles(a, b, c);
        // Asin loses accuracy where cos b is small; 2e-5 covers |b| <= 1.5.
        EXPECT_NEAR(a, ea, 2e-5f) << ea << " " << eb << " " << ec;
        EXPECT_NEAR(b, eb, 2e-5f);
        EXPECT_NEAR(c, ec, 2e-5f);
        // Only b is compared for the affine form.
        Affine3().MakeEulerRotation(ea, eb, ec).GetEulerAngles(a, b, c);
        EXPECT_NEAR(b, eb, 2e-5f);
    }

    // Gimbal lock: m02 = 1 gives a = 0, b = pi/2, c = Atan2(m10, m11).
    Matrix3 locked(0, 0, 1, 0.6f, 0.8f, 0, -0.8f, 0.6f, 0);
    locked.GetEulerAngles(a, b, c);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, kHalfPi);
    EXPECT_EQ(c, Atan2(0.6f, 0.8f));
    // m02 = -1 gives the opposite lock, b = -pi/2.
    Matrix3 lockedDown(0, 0, -1, 0.6f, 0.8f, 0, 0.8f, -0.6f, 0);
    lockedDown.GetEulerAngles(a, b, c);
    EXPECT_EQ(b, -kHalfPi);
}

TEST(Matrix, OrthonormalizeKeepsTheChosenColumn)
{
    Random r;
    for (int column = 0; column < 2; ++column)
    {
        // The columns are (2, 1) and (1, 3).
        Matrix2 m(Vector2(2, 1), Vector2(1, 3));
        Vector2 kept = m.GetColumn(column);
        m.Orthonormalize(column);
        // A zero cross product together with a positive dot means the kept column still points the
        // same way.
        EXPECT_NEAR(Cross(m.GetColumn(column), kept), 0.0f, 1e-6f);
        EXPECT_GT(Dot(m.GetColumn(column), kept), 0.0f);
        EXPECT_NEAR(Dot(m.GetColumn(0), m.GetColumn(1)), 0.0f, 1e-6f);
        EXPECT_NEAR(SquaredMag(m.GetColumn(0)), 1.0f, 1e-6f);
        EXPECT_NEAR(SquaredMag(m.GetColumn(1)), 1.0f, 1e-6f);
    }
    for (int i = 0; i < 30; ++i)
        for (int column = 0; column < 3; ++column)
        {
            Matrix3 m = r.NextNearIdentity<Matrix3, 3, 3>();
            Vector3 kept = m.GetColumn(column);
            m.Orthonormalize(column);
            EXPECT_NEAR(SquaredMag(Cross(m.GetColumn(column), kept)), 0.0f, 1e-10f);
            // Matrix3 built from vectors takes them as columns, so this is m transposed times m.
            // Its equaling the identity means the columns are orthonormal.
            ExpectIdentity<3>(Matrix3(m.GetRow(0), m.GetRow(1), m.GetRow(2)) * m, 2e-6);
            Affine3 a(r.NextNearIdentity<Matrix3, 3, 3>(), Point3(1, 2, 3));
            Affine3 b = a;
            b.Orthonormalize(column);
            // Only the linear part is changed; the translation (1, 2, 3) stays.
            EXPECT_EQ(b, Affine3(a.GetMatrix3().Orthonormalize(column), Point3(1, 2, 3)));
        }
    // A zero column gives NaN entries.
    Matrix2 zero(Vector2(0, 0), Vector2(1, 0));
    // Normalising a zero column divides 0 by 0.
    zero.Orthonormalize(0);
    EXPECT_TRUE(std::isnan(zero.m[0]));
}

TEST(Matrix, ScalarProductsAndQuotients)
{
    Matrix2 m(1, 2, 3, 4);
    EXPECT_EQ(m * 2.0f, Matrix2(2, 4, 6, 8));
    // 0.5 is a power of two, so the division matches the product by 2 exactly.
    EXPECT_EQ(m / 0.5f, Matrix2(2, 4, 6, 8));
    Matrix3 n(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(n * 2.0f, Matrix3(2, 4, 6, 8, 10, 12, 14, 16, 18));
    EXPECT_EQ(Matrix3(n) /= 0.5f, n * 2.0f);
    EXPECT_EQ(Matrix2(m) *= Matrix2().SetIdentity(), m);
}

} // namespace
} // namespace Vorn
