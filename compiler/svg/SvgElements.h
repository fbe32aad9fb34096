#pragma once
// The element readers of the SVG reader. Each takes the attribute cursor: the position right
// after the element name and the blanks behind it. Shapes push a style record, read their
// attributes, append their structure to the reader's container when their test holds, and pop
// the record again; the gradient and stop readers fill the reader's open gradient.
#include <cstdint>

namespace Vorn
{

class SvgReader;

// Sets the canvas from width and height (or from the viewBox when either is missing, zero or
// a percentage) and appends a Canvas with its Range. The record pushed stays until the svg end
// tag. False, with nothing appended, when the canvas has no positive finite extent.
[[nodiscard]] bool ReadSvgElement(SvgReader* reader, const char* cursor);
void ReadLineElement(SvgReader* reader, const char* cursor);
// Nothing unless width and height are positive and the radii not negative.
void ReadRectElement(SvgReader* reader, const char* cursor);
// Nothing unless the radius is positive.
void ReadCircleElement(SvgReader* reader, const char* cursor);
// Nothing unless both radii are positive.
void ReadEllipseElement(SvgReader* reader, const char* cursor);
// A Polygon for polygon, a Line for polyline (polyline true).
void ReadPolyElement(SvgReader* reader, const char* cursor, bool polyline);
void ReadPathElement(SvgReader* reader, const char* cursor);
void ReadLinearGradientElement(SvgReader* reader, const char* cursor);
void ReadRadialGradientElement(SvgReader* reader, const char* cursor);
// The first stop gives the gradient's first colour, every later one its last colour.
void ReadStopElement(SvgReader* reader, const char* cursor);

} // namespace Vorn
