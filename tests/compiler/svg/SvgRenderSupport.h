#pragma once
// An SVG picture drawn two ways for the render comparisons: compiled into a picture album and
// drawn by our shader on Mesa's software rasteriser, and rendered by rsvg-convert (Debian
// librsvg2-bin), an independent SVG renderer. Both stretch the canvas over the whole image.
#include "support/GlHarness.h"

#include <string>
#include <vector>

namespace Vorn
{

// The alpha of every pixel of a PNG file, rows top down; empty when it cannot be read or is not
// width x height.
std::vector<double> ReadPngAlpha(const std::string& path, int32_t width, int32_t height);

// Whether rsvg-convert can be run.
bool HasReferenceRenderer();

// The alpha of the SVG file rendered by rsvg-convert at width x height pixels; empty when it
// fails. directory is a folder for the output image.
std::vector<double> RenderReferenceFile(const std::string& svgPath, int32_t width, int32_t height,
    const std::string& directory);

// The same for an SVG text, written to a file in directory first.
std::vector<double> RenderReferenceText(const std::string& svgText, int32_t width, int32_t height,
    const std::string& directory);

// The alpha of the SVG text compiled into a one-picture album and drawn into the target (which
// sets the image size); empty, with a test failure, when it does not compile to one picture.
std::vector<double> DrawSvgCoverage(Test::GlTarget* target, const std::string& svgText);

// A temporary folder for the reference images; the caller removes it.
std::string MakeRenderDirectory();

} // namespace Vorn
