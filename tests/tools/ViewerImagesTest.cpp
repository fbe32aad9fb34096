// The screenshot comparison of the viewer checks: tolerance, ignored boxes and the share of
// pixels allowed to differ, on PNG files written by the same tool.
#include "tools/viewer/ViewerImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr int32_t kWidth = 100;
constexpr int32_t kHeight = 10;

std::string WriteImage(const char* name, const std::vector<uint8_t>& rgba)
{
    const std::string path = std::string(VORN_BINARY_DIR) + "/viewer-images-" + name + ".png";
    EXPECT_TRUE(WritePng(path.c_str(), kWidth, kHeight, rgba.data()));
    return path;
}

TEST(ViewerImages, ComparisonCountsPixelsBeyondTheToleranceOutsideTheBoxes)
{
    std::vector<uint8_t> base(size_t(kWidth) * kHeight * 4, 200);
    std::vector<uint8_t> changed = base;
    // Three pixels 3 levels off, two inside the box x 0-9, y 0-4; one pixel 1 level off.
    for (const auto& [x, y, delta] : {std::tuple(1, 1, 3), std::tuple(9, 4, 3), std::tuple(50, 5, 3), std::tuple(60, 5, 1)})
        changed[(size_t(y) * kWidth + x) * 4 + 1] = uint8_t(200 + delta);
    const std::string a = WriteImage("base", base);
    const std::string b = WriteImage("changed", changed);
    const struct
    {
        int32_t tolerance;
        bool box;
        double fraction;
        bool equal;
    } cases[] = {
        {0, false, 0.0, false}, {3, false, 0.0, true},   {2, false, 0.0, false}, {2, true, 0.0, false},
        // One of the 950 pixels outside the box differs: 1/950 is just above 0.00105.
        {2, true, 0.00106, true}, {2, true, 0.00105, false}, {2, false, 0.003, true}, {2, false, 0.0029, false},
    };
    for (const auto& c : cases)
    {
        ImageComparison comparison;
        comparison.tolerance = c.tolerance;
        comparison.allowedFraction = c.fraction;
        if (c.box)
        {
            const int32_t box[4] = {0, 0, 10, 5};
            std::copy(box, box + 4, comparison.ignore[0]);
            comparison.ignoreCount = 1;
        }
        EXPECT_EQ(ComparePngs(a.c_str(), b.c_str(), comparison), c.equal)
            << c.tolerance << " " << c.box << " " << c.fraction;
    }
    // Two boxes leave out all three.
    ImageComparison two;
    two.tolerance = 2;
    const int32_t boxes[2][4] = {{0, 0, 10, 5}, {50, 5, 51, 6}};
    std::copy(&boxes[0][0], &boxes[0][0] + 8, &two.ignore[0][0]);
    two.ignoreCount = 2;
    EXPECT_TRUE(ComparePngs(a.c_str(), b.c_str(), two));
}

} // namespace
} // namespace Vorn
