#pragma once
// Drawing an SVG picture two ways for comparison: compiled into a picture album and drawn by
// our shader on the GL harness, and rendered by rsvg-convert (Debian librsvg2-bin).
#include "support/GlHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

// Compiles the SVG text into a picture album and draws its picture 0 into the target with the
// canvas stretched over the whole target, its top left corner at pixel (0, 0), as rsvg-convert
// stretches a canvas to the width and height asked for. Returns the target's pixels, four
// floats each (linear rgb times alpha, then alpha), rows top down; empty when the text does not
// compile into one picture.
std::vector<float> DrawSvgPicture(Test::GlTarget* target, const std::string& text);

// The pixels of a PNG file as four floats each (sRGB rgb times alpha, then alpha), rows top
// down; empty when it cannot be read or is not width x height.
std::vector<float> ReadPngPixels(const std::string& path, int32_t width, int32_t height);

} // namespace Vorn
