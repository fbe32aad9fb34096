/*
 * Produces per-pixel alpha for render comparisons two ways: rsvg-convert writes a PNG into a
 * scratch folder that is read back, and DrawSvgPicture draws into a GL target. The reference calls
 * reuse fixed file names in that folder, so each overwrites the last.
 */
#include "compiler/svg/SvgRenderSupport.h"

#include "compiler/svg/SvgPictureDraw.h"


#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>

namespace Vorn
{

namespace
{

// Picks every fourth float from index 3, the alpha of interleaved RGBA: 8 floats give indices 3
// and 7.
std::vector<double> Alpha(const std::vector<float>& pixels)
{
    std::vector<double> alpha;
    alpha.reserve(pixels.size() / 4);
    for (size_t i = 3; i < pixels.size(); i += 4)
        alpha.push_back(pixels[i]);
    return alpha;
}

} // namespace

std::vector<double> ReadPngAlpha(const std::string& path, int32_t width, int32_t height)
{
    return Alpha(ReadPngPixels(path, width, height));
}

bool HasReferenceRenderer()
{
    // Only a zero exit status counts; the output is discarded.
    return std::system("rsvg-convert --version > /dev/null 2>&1") == 0;
}

std::vector<double> RenderReferenceFile(const std::string& svgPath, int32_t width, int32_t height,
    const std::string& directory)
{
    const std::string png = directory + "/reference.png";
    const std::string command = "rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
        " -o '" + png + "' '" + svgPath + "'";
    // A nonzero exit status yields an empty vector, the failure value.
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadPngAlpha(png, width, height);
}

std::vector<double> RenderReferenceText(const std::string& svgText, int32_t width, int32_t height,
    const std::string& directory)
{
    const std::string path = directory + "/picture.svg";
    std::ofstream(path, std::ios::binary) << svgText;
    return RenderReferenceFile(path, width, height, directory);
}

std::vector<double> DrawSvgCoverage(Test::GlTarget* target, const std::string& svgText)
{
    std::vector<float> pixels = DrawSvgPicture(target, svgText);
    EXPECT_FALSE(pixels.empty()) << "the SVG text does not compile into one picture";
    return Alpha(pixels);
}

std::string MakeRenderDirectory()
{
    std::string directory = ::testing::TempDir() + "vorn-svg-render-XXXXXX";
    // mkdtemp fills in the trailing XXXXXX in place; on failure an empty string is returned.
    if (!mkdtemp(directory.data()))
        return {};
    return directory;
}

} // namespace Vorn
