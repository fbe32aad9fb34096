/*
 * Checks ColorRgb hue and saturation, with hue in sextant units from 0 to 6 where 0 is red, 2
 * green and 4 blue, and saturation 1 − min / max. Setting hue and saturation builds a colour whose
 * largest channel is 1, and SetBrightness and NormalizeColor scale a colour so its largest channel
 * reaches a target, turning black into grey or white.
 */
#include "base/color/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

TEST(Color, HueAndSaturationOfListedColours)
{
    struct Case
    {
        ColorRgb color;
        float hue;
        float saturation;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0, 1}, {{1, 1, 0}, 1, 1}, {{0, 1, 0}, 2, 1}, {{0, 1, 1}, 3, 1},
        {{0, 0, 1}, 4, 1}, {{1, 0, 1}, 5, 1}, {{0.5f, 0.5f, 0.5f}, 0, 0}, {{0, 0, 0}, 0, 0},
        {{1, 0.5f, 0.5f}, 0, 0.5f}, {{0.5f, 0.25f, 0}, 0.5f, 1},
        // Ties go to red before green, and to green before blue.
        {{1, 1, 0.5f}, 1, 0.5f}, {{0, 1, 1}, 3, 1},
    };
    for (const Case& c : cases)
    {
        float hue = -1;
        float saturation = -1;
        c.color.CalcHueSaturation(hue, saturation);
        EXPECT_FLOAT_EQ(hue, c.hue) << c.color.red << " " << c.color.green << " " << c.color.blue;
        EXPECT_FLOAT_EQ(saturation, c.saturation);
    }
}

TEST(Color, HueSaturationRoundTrip)
{
    // A hue and saturation recomputed from a colour rebuild the colour scaled to maximum 1,
    // compared with an HSV formula in double.
    for (int i = 0; i < 600; ++i)
    {
        for (float saturation : {0.1f, 0.5f, 1.0f})
        {
            float hue = i * 0.01f;
            ColorRgb color{0.3f, 0.3f, 0.3f};
            color.SetHueSaturation(hue, saturation);
            double h = hue;
            double s = saturation;
            // HSV with value 1: channel n is 1 − s × clamp(min(k, 4 − k), 0, 1) with k = (n + h)
            // mod 6, so h = 0 gives red 1 and green and blue 1 − s.
            auto channel = [&](double n) {
                double k = std::fmod(n + h, 6.0);
                return 1.0 - s * std::max(0.0, std::min({k, 4.0 - k, 1.0}));
            };
            EXPECT_NEAR(color.red, channel(5), 1e-6) << hue << " " << saturation;
            EXPECT_NEAR(color.green, channel(3), 1e-6) << hue << " " << saturation;
            EXPECT_NEAR(color.blue, channel(1), 1e-6) << hue << " " << saturation;
            float hueBack = 0;
            float saturationBack = 0;
            color.CalcHueSaturation(hueBack, saturationBack);
            // Float rounding over hues up to 5.99 allows up to 2e-5 of drift in the recovered hue.
            EXPECT_NEAR(hueBack, hue, 2e-5f);
            EXPECT_NEAR(saturationBack, saturation, 1e-6f);
        }
    }
}

TEST(Color, SetHueSaturationOutsideTheSextantsChangesNothing)
{
    ColorRgb color{0.1f, 0.2f, 0.3f};
    // Hue 0 at saturation 0 is white, and hue 2 at saturation 1 pure green, whatever the colour
    // held before.
    color.SetHueSaturation(0, 0);
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 1);
    EXPECT_EQ(color.blue, 1);
    color.SetHueSaturation(2, 1);
    EXPECT_EQ(color.red, 0);
    EXPECT_EQ(color.green, 1);
    EXPECT_EQ(color.blue, 0);
    // Hues of 6 and above, -1 and below, NaN and infinities fall in no sextant, so the colour
    // keeps its old channels.
    for (float hue : {6.0f, -1.0f, 100.0f, -1e30f, NAN, INFINITY})
    {
        ColorRgb kept{0.1f, 0.2f, 0.3f};
        kept.SetHueSaturation(hue, 1);
        EXPECT_EQ(kept.red, 0.1f) << hue;
        EXPECT_EQ(kept.green, 0.2f) << hue;
        EXPECT_EQ(kept.blue, 0.3f) << hue;
    }
    // A hue in (-1, 0) falls in sextant 0 with its fraction taken from the floor.
    ColorRgb wrapped{};
    // The fraction is -0.25 − floor(-0.25) = -0.25 + 1 = 0.75, which becomes green in sextant 0.
    wrapped.SetHueSaturation(-0.25f, 1);
    EXPECT_EQ(wrapped.red, 1);
    EXPECT_FLOAT_EQ(wrapped.green, 0.75f);
    EXPECT_EQ(wrapped.blue, 0);
}

TEST(Color, BrightnessAndNormalization)
{
    ColorRgb normal = NormalizeColor({0.5f, 0.25f, 0.125f});
    EXPECT_EQ(normal.red, 1);
    EXPECT_EQ(normal.green, 0.5f);
    EXPECT_EQ(normal.blue, 0.25f);
    ColorRgb white = NormalizeColor({0, 0, 0});
    EXPECT_EQ(white.red, 1);
    EXPECT_EQ(white.green, 1);
    EXPECT_EQ(white.blue, 1);

    ColorRgb color{0.2f, 0.8f, 0.4f};
    // The largest channel, 0.8, is scaled to 0.5, so each channel is multiplied by 0.625: 0.2
    // becomes 0.125 and 0.4 becomes 0.25.
    color.SetBrightness(0.5f);
    EXPECT_FLOAT_EQ(color.red, 0.125f);
    EXPECT_FLOAT_EQ(color.green, 0.5f);
    EXPECT_FLOAT_EQ(color.blue, 0.25f);
    ColorRgb black{0, 0, 0};
    // Black has no largest channel to scale, so it becomes grey at the requested brightness.
    black.SetBrightness(0.75f);
    EXPECT_EQ(black.red, 0.75f);
    EXPECT_EQ(black.green, 0.75f);
    EXPECT_EQ(black.blue, 0.75f);
}

} // namespace
} // namespace Vorn
