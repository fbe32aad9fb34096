#pragma once
// The paint of the shapes the SVG reader builds: Opacity, Fill and Stroke structures from the
// presentation properties of the style stack.
#include "base/color/Color.h"

#include <cstdint>

namespace Vorn
{

class StructureNode;
class SvgReader;

// Appends a Color of palette 0 (float[3] when opaque, else float[4], linear) to a Fill or
// Stroke. Opaque black, which a Fill or Stroke paints without a Color, appends nothing.
void AppendColor(const ColorRgba& color, StructureNode* structure);

// Appends the colour of a colour text and an opacity text (see ParseSvgColor). False, with
// nothing appended, when the colour text is no colour.
[[nodiscard]] bool AddColorStructure(const char* colorText, const char* opacityText, StructureNode* structure);

// Appends an Opacity when the text holds a finite number below 1; the value is clamped to
// [0, 1]. An empty, unreadable or non-finite text appends nothing.
void AddOpacityStructure(const char* opacityText, StructureNode* structure);

// Appends the shape's Fill and Stroke from the inherited properties: no Fill for the fill
// "none", no Stroke without a stroke paint or without a positive finite width. The stroke
// width, dash lengths and dash offset are SVG user-space lengths, which the shape's transforms
// scale like its outline: they are multiplied by lengthScale, the square root of the area
// factor of those transforms, so that the Stroke holds them in the document's coordinates
// (exact for uniform scales; for unequal scales and shears the geometric mean of the two).
void AddFillAndStroke(SvgReader* reader, StructureNode* shape, double lengthScale);

// Reads a stroke-dasharray into lengths (room for count), doubling an odd list. Returns the
// number of lengths, 0 for a solid stroke: no numbers, text that is not a list of numbers, a
// negative length, or lengths that add up to 0. A list of more than maxCount lengths
// (doubled) also gives 0.
int32_t ReadDashArray(const char* text, float* lengths, int32_t maxCount);

} // namespace Vorn
