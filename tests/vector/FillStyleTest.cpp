#include "vector/FillStyle.h"

#include "base/math/Half.h"
#include "support/RandomOutlines.h"
#include "support/TexelReadback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace Vorn
{
namespace
{

FillStyle DefaultStyle()
{
    FillStyle style;
    style.gradientCenter[0] = 0.0f;
    style.gradientCenter[1] = 0.0f;
    style.gradientRadius = 1.0f;
    InitFillStyle(&style);
    return style;
}

TEST(FillStyle, InitKeepsTheRadialGeometry)
{
    FillStyle style;
    std::memset(&style, 0x7F, sizeof(style));
    style.gradientCenter[0] = 3.0f;
    style.gradientCenter[1] = -2.0f;
    style.gradientRadius = 5.0f;
    InitFillStyle(&style);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(style.color[i], black[i]);
        EXPECT_EQ(style.gradientColor[0][i], black[i]);
        EXPECT_EQ(style.gradientColor[1][i], black[i]);
    }
    EXPECT_EQ(style.fillRule, 0u);
    EXPECT_EQ(style.gradientType, 0u);
    EXPECT_EQ(style.gradientLine[2], 0.0f);
    EXPECT_EQ(style.gradientCenter[0], 3.0f);
    EXPECT_EQ(style.gradientCenter[1], -2.0f);
    EXPECT_EQ(style.gradientRadius, 5.0f);
}

// The gradient texels evaluated at a written point give the style's parameter at the original
// point: t = a x + b y + c for linear, distance / radius for radial.
TEST(FillStyle, GradientTexelsFollowTheCurveTransform)
{
    FillStyle style = DefaultStyle();
    style.gradientLine[0] = 0.5f;
    style.gradientLine[1] = -0.25f;
    style.gradientLine[2] = 0.125f;
    style.gradientCenter[0] = 2.0f;
    style.gradientCenter[1] = 1.0f;
    style.gradientRadius = 3.0f;
    const float scale = 0.2f;
    const float offset[2] = {-0.4f, 0.3f};
    for (uint32_t type : {kGradientLinear, kGradientRadial, uint32_t('ABCD')})
    {
        style.gradientType = type;
        std::vector<float> texels(4 * 8, -1.0f);
        TextureBuffer texture = {texels.data(), kTexelFormatFloat, 8, 1, 0, 0};
        int32_t cursor[2] = {2, 0};
        int32_t location[2] = {-1, -1};
        int32_t kind = style.WriteGradientTexels(texture, scale, offset, cursor, location);
        EXPECT_EQ(kind, type == kGradientLinear ? 1 : 2);
        EXPECT_EQ(location[0], 2);
        EXPECT_EQ(cursor[0], 5);
        const float* t0 = &texels[4 * 2];
        EXPECT_EQ(t0[3], 0.0f);
        for (double x : {-1.0, 0.5, 4.0})
        {
            for (double y : {-2.0, 0.0, 3.0})
            {
                double wx = x * scale + offset[0], wy = y * scale + offset[1];
                if (kind == 1)
                {
                    double expected = 0.5 * x - 0.25 * y + 0.125;
                    EXPECT_NEAR(t0[0] * wx + t0[1] * wy + t0[2], expected, 1e-5);
                }
                else
                {
                    double expected = std::hypot(x - 2.0, y - 1.0) / 3.0;
                    EXPECT_NEAR(std::hypot(wx * t0[2] - t0[0], wy * t0[2] - t0[1]), expected, 1e-5);
                }
            }
        }
        EXPECT_EQ(texels[4 * 3 + 3], 1.0f); // gradient colour 0 alpha
        EXPECT_EQ(texels[4 * 5], -1.0f);    // nothing after the third texel
    }
}

TEST(FillStyle, GradientTexelRowEnds)
{
    FillStyle style = DefaultStyle();
    style.gradientType = kGradientLinear;
    struct Case
    {
        int32_t startX;
        int32_t height;
        int32_t kind;
        int32_t x, row; // cursor afterwards
    };
    // Exactly three texels left fit; two left wrap (zeroing them) into the next row; without a
    // next row nothing is written and the row stops at the height.
    for (const Case& c : {Case{5, 2, 1, 8, 0}, Case{6, 2, 1, 3, 1}, Case{6, 1, 1, 0, 1}})
    {
        std::vector<uint16_t> texels(4 * 8 * 2, 0x5555);
        TextureBuffer texture = {texels.data(), kTexelFormatHalf, 8, c.height, 0, 0};
        int32_t cursor[2] = {c.startX, 0};
        int32_t location[2] = {-1, -1};
        EXPECT_EQ(style.WriteGradientTexels(texture, 1.0f, std::array<float, 2>{0.0f, 0.0f}.data(), cursor, location), c.kind);
        EXPECT_EQ(cursor[0], c.x) << c.startX << " " << c.height;
        EXPECT_EQ(cursor[1], c.row) << c.startX << " " << c.height;
        if (c.startX == 6)
        {
            EXPECT_EQ(texels[4 * 7], 0); // the rest of row 0 zeroed
        }
        if (c.height == 1)
        {
            EXPECT_EQ(texels[4 * 8], 0x5555); // nothing written past the last row
        }
    }
    // No gradient: nothing written, cursor unchanged.
    style.gradientType = 0;
    TextureBuffer texture = {nullptr, kTexelFormatHalf, 8, 1, 0, 0};
    int32_t cursor[2] = {7, 0};
    int32_t location[2];
    EXPECT_EQ(style.WriteGradientTexels(texture, 1.0f, std::array<float, 2>{0.0f, 0.0f}.data(), cursor, location), 0);
    EXPECT_EQ(cursor[0], 7);
}

TEST(FillStyle, CompileFillLayer)
{
    auto workspace = std::make_unique<CurveWorkspace>();
    std::vector<uint64_t> curveData(64 * 4, 0);
    std::vector<uint32_t> bandData(256, 0);
    TextureBuffer curves = {curveData.data(), kTexelFormatHalf, 64, 4, 0, 0};
    TextureBuffer bands = {bandData.data(), kTexelFormatBand, 256, 1, 0, 0};
    std::vector<QuadraticBezier2> circle = Testing::MakeCircleOutline(0.5f, 0.5f, 0.5f, 12);
    FillStyle style = DefaultStyle();
    style.fillRule = kFillEvenOdd;
    style.gradientType = kGradientLinear;
    LayerRecord record;
    ASSERT_TRUE(style.CompileFillLayer(12, circle.data(), &curves, &bands, &record, 4, 1.0f, 32, workspace.get()));
    EXPECT_EQ(record.flags, kLayerEvenOdd);
    EXPECT_EQ(record.gradientType, 1);
    EXPECT_EQ(record.layerTableLocation[0], 0);
    // Gradient texels come first in the curve texture; their location is the band texel just
    // before the band location.
    const uint16_t* before = reinterpret_cast<const uint16_t*>(&bandData[record.bandLocation[0] - 1]);
    EXPECT_EQ(before[0], 0);
    EXPECT_EQ(before[1], 0);
    EXPECT_EQ(workspace->curveLocations[0][0], 3);
    EXPECT_NE(record.polygonCode, 0);

    // A straight nonzero fill without gradient.
    style = DefaultStyle();
    std::vector<QuadraticBezier2> square = Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)});
    ASSERT_TRUE(style.CompileFillLayer(4, square.data(), &curves, &bands, &record, 4, 1.0f, 32, workspace.get()));
    EXPECT_EQ(record.flags, kLayerLinear);
    EXPECT_EQ(record.gradientType, 0);

    // No room for the gradient: false, cursors and record unchanged.
    style.gradientType = kGradientRadial;
    TextureBuffer full = {curveData.data(), kTexelFormatHalf, 64, 1, 62, 0};
    TextureBuffer bandsBefore = bands;
    LayerRecord untouched = record;
    EXPECT_FALSE(style.CompileFillLayer(4, square.data(), &full, &bands, &record, 4, 1.0f, 32, workspace.get()));
    EXPECT_EQ(full.x, 62);
    EXPECT_EQ(full.row, 0);
    EXPECT_EQ(bands.x, bandsBefore.x);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof(record)), 0);
}

// A gradient without extent (a zero or invalid radius, a zero-length gradient vector, which
// leaves a line that is not finite) cannot spread its colours: the fill takes the gradient's
// last colour and compiles without gradient texels, every texel finite. Gradients with extent
// keep theirs.
TEST(FillStyle, GradientsWithoutExtentTakeTheLastColour)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        uint32_t type;
        float line[3];
        float center[2];
        float radius;
        int32_t kind; // the compiled gradient kind; 0 = the last colour
    };
    const Case cases[] = {
        {kGradientRadial, {0, 0, 0}, {0.5f, 0.5f}, 0.0f, 0},
        {kGradientRadial, {0, 0, 0}, {0.5f, 0.5f}, -2.0f, 0},
        {kGradientRadial, {0, 0, 0}, {0.5f, 0.5f}, nan, 0},
        {kGradientRadial, {0, 0, 0}, {0.5f, 0.5f}, infinity, 0},
        {kGradientRadial, {0, 0, 0}, {nan, 0.5f}, 1.0f, 0},
        {'RDL2', {0, 0, 0}, {0.5f, 0.5f}, 0.0f, 0},
        {kGradientLinear, {infinity, 0.0f, 0.0f}, {0, 0}, 0.0f, 0},
        {kGradientLinear, {nan, nan, nan}, {0, 0}, 0.0f, 0},
        {kGradientLinear, {0.0f, 1.0f, -infinity}, {0, 0}, 0.0f, 0},
        {kGradientRadial, {0, 0, 0}, {0.5f, 0.5f}, 0.25f, 2},
        {kGradientLinear, {2.0f, 0.0f, -0.5f}, {0, 0}, 0.0f, 1},
        {kGradientLinear, {0.0f, 0.0f, 0.5f}, {0, 0}, 0.0f, 1},
    };
    std::vector<QuadraticBezier2> square = Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)});
    auto workspace = std::make_unique<CurveWorkspace>();
    for (const Case& c : cases)
    {
        FillStyle style = DefaultStyle();
        style.color[0] = 1.0f;
        style.color[1] = 1.0f;
        style.color[2] = 1.0f;
        const float first[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        const float last[4] = {0.9f, 0.6f, 0.25f, 0.75f};
        std::copy(first, first + 4, style.gradientColor[0]);
        std::copy(last, last + 4, style.gradientColor[1]);
        style.gradientType = c.type;
        std::copy(c.line, c.line + 3, style.gradientLine);
        style.gradientCenter[0] = c.center[0];
        style.gradientCenter[1] = c.center[1];
        style.gradientRadius = c.radius;

        FillStyle drawn = style.GetDrawableStyle();
        EXPECT_EQ(drawn.gradientType, c.kind == 0 ? 0u : c.type);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(drawn.color[i], c.kind == 0 ? last[i] : style.color[i]);

        std::vector<uint64_t> curveData(64, 0);
        std::vector<uint32_t> bandData(64, 0);
        TextureBuffer curves = {curveData.data(), kTexelFormatHalf, 64, 1, 0, 0};
        TextureBuffer bands = {bandData.data(), kTexelFormatBand, 64, 1, 0, 0};
        LayerRecord record;
        ASSERT_TRUE(style.CompileFillLayer(4, square.data(), &curves, &bands, &record, 4, 1.0f, 32, workspace.get()));
        EXPECT_EQ(record.gradientType, c.kind);
        // A closed square of four curves takes five texels, after the three gradient texels.
        EXPECT_EQ(curves.x, (c.kind == 0 ? 0 : 3) + 5);
        const Half* halves = reinterpret_cast<const Half*>(curveData.data());
        for (int32_t i = 0; i < 4 * curves.x; ++i)
            EXPECT_TRUE(std::isfinite(HalfToFloat(halves[i]))) << "type " << c.type << " radius " << c.radius;
    }
}

} // namespace
} // namespace Vorn
