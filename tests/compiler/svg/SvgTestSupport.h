#pragma once
// Reading SVG texts into Morvel documents in the SVG reader's tests.
#include "compiler/morvel/MorvelDocument.h"

#include <string>

namespace Vorn
{

// Reads the SVG text into the document's root; the reader's result.
bool ReadSvgText(const char* text, MorvelDocument* document);

// Reads the SVG text and the Morvel text (parsed, not resolved) into two documents and tells
// how their trees or written texts differ; empty when they hold the same structures, data and
// properties.
std::string CompareWithMorvel(const char* svg, const char* morvel);

// The whole SVG text around the body: an svg element of the given canvas.
std::string SvgDocument(const std::string& body, const char* canvas = "width=\"100\" height=\"100\"");

// The Morvel text of the canvas and the y flip of a 100 by 100 canvas at the origin.
extern const char* const kCanvas100;
extern const char* const kFlip100;

} // namespace Vorn

namespace Vorn
{

class StructureNode;

// The structures under node (data children left out) by their type codes, children in
// parentheses: "canv(rang) rect(xfrm fill)".
std::string Outline(const StructureNode* node);

} // namespace Vorn
