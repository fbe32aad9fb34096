/*
 * Checks three things: the defaults InitFormatState writes, that CopyFormatState copies borrowed
 * pointers as addresses rather than duplicating what they point to, and the colour produced by
 * MakeGradientRamp and EvaluateGradientRamp along y.
 */
#include "renderer/format/FormatState.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vorn
{
namespace
{

TEST(FormatState, Defaults)
{
    FormatState format;
    // Filling with 0x5A first proves that InitFormatState writes each checked field instead of
    // relying on zeroed memory.
    std::memset(&format, 0x5A, sizeof format);
    InitFormatState(format);
    EXPECT_EQ(format.font, 0u);
    EXPECT_EQ(format.size, 16.0f);
    EXPECT_EQ(format.stretch, 1.0f);
    EXPECT_EQ(format.track, 0.0f);
    EXPECT_EQ(format.scale[0], 1.0f);
    EXPECT_EQ(format.scale[1], 1.0f);
    // All three passes (main, shadow and outline) must start black and opaque in both colours,
    // with gradient coordinates 0 to 1 and the gradient off.
    for (const PassStyle* pass : {&format.main, &format.shadow, &format.outline})
    {
        EXPECT_EQ(pass->offset[0], 0.0f);
        const float black[4] = {0, 0, 0, 1};
        EXPECT_EQ(std::memcmp(pass->gradient.color, black, sizeof black), 0);
        EXPECT_EQ(std::memcmp(pass->gradient.color2, black, sizeof black), 0);
        EXPECT_EQ(pass->gradient.gcoord[0], 0.0f);
        EXPECT_EQ(pass->gradient.gcoord[1], 1.0f);
        EXPECT_EQ(pass->gradient.enabled, 0);
    }
    EXPECT_EQ(format.alignment, uint32_t('LEFT'));
    EXPECT_EQ(format.lead, 1.2f);
    EXPECT_EQ(format.tab, 64.0f);
    EXPECT_EQ(format.flags, 0u);
    EXPECT_EQ(format.geometryType, kGeometryQuad);
    EXPECT_EQ(format.permissionMask, 0xFFFFFFFFu);
    EXPECT_EQ(format.ligatureFlags, kLigatureComp | kLigatureSlig | kLigatureRlig);
    EXPECT_EQ(format.alternateFlags, 0u);
    EXPECT_EQ(format.objectBase, 0xF0000u);
    EXPECT_EQ(format.objectCount, 0u);
    EXPECT_EQ(format.justifyList, nullptr);
    EXPECT_EQ(format.objectWidths, nullptr);
    EXPECT_EQ(format.resetFormat, nullptr);
    EXPECT_EQ(format.effect, 0u);
    EXPECT_EQ(format.outputScale[0], 1.0f);
    EXPECT_EQ(format.outputScale[1], 1.0f);
    EXPECT_EQ(format.outputOffset[1], 0.0f);
    EXPECT_EQ(format.clip[3], 0.0f);
    EXPECT_EQ(format.missingGlyph, 0);
    EXPECT_EQ(format.underline, 0);
}

TEST(FormatState, CopySharesTheBorrowedLists)
{
    FormatState source;
    InitFormatState(source);
    uint32_t justify[2] = {' ', 0x3000};
    float widths[1] = {12.0f};
    source.justifyCount = 2;
    source.justifyList = justify;
    source.objectWidths = widths;
    // resetFormat points at the source itself, to show that the pointer is copied as it is and not
    // redirected to the copy.
    source.resetFormat = &source;
    source.size = 30.0f;
    FormatState copy;
    EXPECT_EQ(&CopyFormatState(copy, source), &copy);
    EXPECT_EQ(copy.size, 30.0f);
    EXPECT_EQ(copy.justifyList, justify);
    EXPECT_EQ(copy.objectWidths, widths);
    EXPECT_EQ(copy.resetFormat, &source);
    // A write through the caller's array shows up in the copy, so the copy borrows the caller's
    // storage, which must outlive it.
    justify[1] = 0xA0;
    EXPECT_EQ(copy.justifyList[1], 0xA0u);
}

TEST(FormatState, GradientRamp)
{
    ColorGradient gradient = {{1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1}, 1};
    struct Case
    {
        float y;
        float red, blue, alpha;
    };
    // Colour at and below the baseline, colour 2 from one em up, blended between.
    const Case cases[] = {{-1, 1, 0, 1}, {0, 1, 0, 1}, {0.25f, 0.75f, 0.25f, 0.75f}, {1, 0, 1, 0}, {3, 0, 1, 0}};
    // The expected colours follow t = (y - gcoord[0]) / (gcoord[1] - gcoord[0]), clamped to 0..1.
    // At y = 0.25, t = 0.25 gives red 0.75, blue 0.25 and alpha 0.75; y = -1 and y = 3 clamp to
    // the end colours.
    const GradientRamp ramp = MakeGradientRamp(gradient);
    for (const Case& c : cases)
    {
        float color[4];
        EvaluateGradientRamp(ramp, c.y, color);
        EXPECT_FLOAT_EQ(color[0], c.red) << c.y;
        EXPECT_FLOAT_EQ(color[2], c.blue) << c.y;
        EXPECT_FLOAT_EQ(color[3], c.alpha) << c.y;
    }
    // Off, or with y0 = y1, the first colour everywhere.
    for (const ColorGradient& g : {ColorGradient{{1, 0, 0, 1}, {0, 0, 1, 0}, {0.5f, 0.5f}, 1},
                                   ColorGradient{{1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1}, 0}})
    {
        // Both the degenerate ramp (y0 = y1 = 0.5) and the disabled one give the first colour even
        // at y = 2, beyond any ramp end.
        float color[4];
        EvaluateGradientRamp(MakeGradientRamp(g), 2.0f, color);
        EXPECT_EQ(color[0], 1.0f);
        EXPECT_EQ(color[3], 1.0f);
    }
}

} // namespace
} // namespace Vorn
