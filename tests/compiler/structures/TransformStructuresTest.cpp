/*
 * Checks that each transform structure gets the matrix worked out by hand for it. Each case is
 * wrapped in a Group and parsed from Morvel text. The transform is taken as the Group's first
 * child, and its 4x4 matrix is compared element by element with the expected rows. The matrix is
 * stored by columns, so the value at a given row and column sits at m[column * 4 + row].
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/structures/TransformStructures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vorn
{
namespace
{

// Each transform's matrix after resolve, as three rows of four plus the last row, against
// matrices worked out by hand (cos and sin in double; the float tables and the degree factor
// allow 2e-6).
TEST(TransformStructures, Matrices)
{
    // These are the cosine and sine of 30 degrees (π/6) in double precision. Every Rotation case
    // uses an angle of 30, so the expected rows hold these values.
    const double c30 = std::cos(M_PI / 6.0), s30 = std::sin(M_PI / 6.0);
    struct Case
    {
        const char* text;
        double rows[4][4];
    };
    // The cases show the defaults and the short forms. A bare Translation or Scale with float[2]
    // acts on x and y. A bare Rotation turns about z. A Transform with 4 values fills the
    // upper-left 2x2 block by columns, and 6 values add a translation column. So {1, 0, 0, -1, 0,
    // 100} gives columns (1, 0) and (0, -1) with a translation of (0, 100).
    const Case cases[] = {
        {"Translation (kind = \"y\") {float {5}}", {{1, 0, 0, 0}, {0, 1, 0, 5}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Translation (kind = \"z\") {float {-2}}", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -2}, {0, 0, 0, 1}}},
        {"Translation {float[2] {{3, 4}}}", {{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Translation (kind = \"xyz\") {float[3] {{3, 4, 5}}}", {{1, 0, 0, 3}, {0, 1, 0, 4}, {0, 0, 1, 5}, {0, 0, 0, 1}}},
        {"Scale (kind = \"x\") {float {2}}", {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Scale {float[2] {{2, 3}}}", {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Scale (kind = \"xyz\") {float[3] {{2, 3, 4}}}", {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}},
        {"Rotation {float {30}}", {{c30, -s30, 0, 0}, {s30, c30, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Rotation (kind = \"x\") {float {30}}", {{1, 0, 0, 0}, {0, c30, -s30, 0}, {0, s30, c30, 0}, {0, 0, 0, 1}}},
        {"Rotation (kind = \"y\") {float {30}}", {{c30, 0, s30, 0}, {0, 1, 0, 0}, {-s30, 0, c30, 0}, {0, 0, 0, 1}}},
        // The axis is normalised: a rotation about z.
        {"Rotation (kind = \"axis\") {float[4] {{90, 0, 0, 2}}}", {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Transform {float[4] {{1, 2, 3, 4}}}", {{1, 3, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Transform {float[6] {{1, 0, 0, -1, 0, 100}}}", {{1, 0, 0, 0}, {0, -1, 0, 100}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"Transform {float[9] {{1, 2, 3, 4, 5, 6, 7, 8, 9}}}", {{1, 4, 7, 0}, {2, 5, 8, 0}, {3, 6, 9, 0}, {0, 0, 0, 1}}},
        {"Transform {float[12] {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}}",
         {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}, {0, 0, 0, 1}}},
        // All sixteen values by columns, the last row as given.
        {"Transform {float[16] {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}}",
         {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}}},
    };
    // The ASSERT stops the whole test at the first case that fails to parse, so no later case is
    // checked against a missing structure.
    for (const Case& c : cases)
    {
        std::string text = std::string("Group {") + c.text + "}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << c.text;
        const TransformStructureBase* transform =
            static_cast<const TransformStructureBase*>(document.root.GetFirstChild()->GetFirstChild());
        for (int row = 0; row < 4; ++row)
        {
            // The expected value is read by row and the stored one by column. For example, the y
            // translation of 5 is row 1, column 3, which is m[13].
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(transform->matrix.m[column * 4 + row], c.rows[row][column], 2e-6)
                    << c.text << " row " << row << " column " << column;
        }
    }
}

} // namespace
} // namespace Vorn
