/*
 * Moves linear RGB colours between components and a hue, saturation and brightness view in which
 * brightness is the largest component. CalcHueSaturation and SetHueSaturation work on the colour
 * scaled so that its largest component is 1. SetBrightness rescales to a chosen largest component
 * and NormalizeColor rescales to 1. A largest component at or below FLT_MIN counts as black.
 */
#include "base/color/Color.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vorn
{

namespace
{

float LargestComponent(const ColorRgb& color)
{
    return std::max(std::max(color.red, color.green), color.blue);
}

} // namespace

void ColorRgb::CalcHueSaturation(float& hue, float& saturation) const
{
    hue = 0.0f;
    saturation = 0.0f;
    float m = LargestComponent(*this);
    if (m <= FLT_MIN)
        return;
    float inverse = 1.0f / m;
    // Dividing by the largest component puts the colour's maximum at 1, so hue and saturation do
    // not depend on brightness.
    float r = red * inverse;
    float g = green * inverse;
    float b = blue * inverse;
    // 1 - min/max, which equals (max - min) / max.
    float s = 1.0f - std::min(std::min(r, g), b);
    if (s <= FLT_MIN)
        return;
    saturation = s;
    float k = 1.0f / s;
    // The sextant is picked by the largest component; ties go to red, then green.
    if (r >= g && r >= b)
    {
        // Example (1, 0.5, 0): s = 1, hue = 0.5. For (1, 0, 0.5) hue is -0.5 and wraps to 5.5.
        hue = (g - b) * k;
        if (hue < 0.0f)
            hue += 6.0f;
    }
    else if (g >= b)
    {
        hue = (b - r) * k + 2.0f;
    }
    else
    {
        hue = (r - g) * k + 4.0f;
    }
}

void ColorRgb::SetHueSaturation(float hue, float saturation)
{
    // Tested as floats so that no out-of-range value reaches the integer conversion.
    if (!(hue > -1.0f && hue < 6.0f))
        return;
    int sextant = static_cast<int>(hue);
    float f = hue - std::floor(hue);
    float lo = 1.0f - saturation;
    // Example hue 0.5, saturation 1: sextant 0, f = 0.5, lo = 0, up = 0.5, giving (1, 0.5, 0), the
    // inverse of the CalcHueSaturation example.
    float up = 1.0f - saturation + f * saturation;
    float down = 1.0f - f * saturation;
    switch (sextant)
    {
    case 0: *this = {1.0f, up, lo}; break;
    case 1: *this = {down, 1.0f, lo}; break;
    case 2: *this = {lo, 1.0f, up}; break;
    case 3: *this = {lo, down, 1.0f}; break;
    case 4: *this = {up, lo, 1.0f}; break;
    default: *this = {1.0f, lo, down}; break;
    }
}

void ColorRgb::SetBrightness(float value)
{
    float m = LargestComponent(*this);
    if (m <= FLT_MIN)
    {
        *this = {value, value, value};
        return;
    }
    // Example (0.2, 0.4, 0.1) with value 0.8: scale 2 gives (0.4, 0.8, 0.2).
    float scale = value / m;
    *this = {scale * red, scale * green, scale * blue};
}

ColorRgb NormalizeColor(const ColorRgb& color)
{
    float m = LargestComponent(color);
    if (m <= FLT_MIN)
        return {1.0f, 1.0f, 1.0f};
    float inverse = 1.0f / m;
    return {color.red * inverse, color.green * inverse, color.blue * inverse};
}

} // namespace Vorn
