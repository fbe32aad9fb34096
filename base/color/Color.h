#pragma once
// Colour records: float colours are linear with straight alpha; byte colours are what files
// and vertices store (see ColorConversions.h for the encodings).
#include <cstdint>

namespace Vorn
{

// Linear red, green and blue.
struct ColorRgb
{
    float red;
    float green;
    float blue;

    // Hue in sextants (0 <= hue < 6: red 0, yellow 1, green 2, ...) and saturation
    // (max - min) / max; black and greys give 0 and 0.
    void CalcHueSaturation(float& hue, float& saturation) const;

    // The colour of that hue and saturation whose largest component is 1. A hue of -1 or
    // less, 6 or more, or NaN leaves the colour unchanged.
    void SetHueSaturation(float hue, float saturation);

    // Scales the colour so that its largest component becomes value; black becomes grey value.
    void SetBrightness(float value);
};

// Linear red, green and blue with straight (not premultiplied) alpha.
struct ColorRgba
{
    float red;
    float green;
    float blue;
    float alpha;
};

// Four bytes r, g, b, a in this order. Stored colours carry sRGB-encoded rgb; vertex colours
// carry linear rgb; alpha is always linear.
struct ColorRgba8
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
};

// The colour divided by its largest component; white for black.
ColorRgb NormalizeColor(const ColorRgb& color);

} // namespace Vorn
