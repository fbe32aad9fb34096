/*
 * Checks that the row-by-row constructors store elements column by column, and that an Affine3
 * times its inverse gives the identity over its first three rows.
 */
#include "base/Affine2.h"
#include "base/Affine3.h"
#include "base/Matrix4.h"

#include <gtest/gtest.h>

namespace Vorn
{
namespace
{

TEST(Matrix, RowByRowConstructorsStoreByColumns)
{
    Matrix2 m2(1, 2, 3, 4);
    // Arguments run row by row, so column 0 (1, 3) is stored before column 1 (2, 4).
    const float expected2[] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m2.m[i], expected2[i]);

    Matrix4 m4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const float expected4[] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m4.m[i], expected4[i]);

    Affine3 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    // The fourth row is implied as 0 0 0 1, and (1, 3) is the last argument of the second row.
    EXPECT_EQ(a(3, 0), 0.0f);
    EXPECT_EQ(a(3, 3), 1.0f);
    EXPECT_EQ(a(1, 3), 8.0f);
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    Affine3 a(2, 1, 0, 3, 0, 1, 4, -1, 1, 0, 3, 2);
    Affine3 product = Inverse(a) * a;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(product(row, column), row == column ? 1.0f : 0.0f, 1e-5f);
}

} // namespace
} // namespace Vorn
