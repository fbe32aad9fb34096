// The viewer's pictures (tools/viewer-pictures/, compiled into its albums) drawn two ways:
// compiled and drawn by our shader on Mesa's software rasteriser, and rendered by rsvg-convert
// (Debian librsvg2-bin). Both draw the canvas over 160 x 160 pixels; the pictures are compared
// in colour over a white page and in coverage, pixel by pixel.
#include "compiler/svg/SvgPictureDraw.h"

#include "support/CoverageStats.h"
#include "support/GlHarness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

using namespace Test;

constexpr int32_t kSize = 160;
const char* const kPictureDirectory = VORN_SOURCE_DIR "/tools/viewer-pictures";

double EncodeSrgb(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// The sRGB colour channels of each pixel over white, from our linear premultiplied pixels.
std::vector<double> OursOverWhite(const std::vector<float>& pixels)
{
    std::vector<double> out;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            out.push_back(EncodeSrgb(pixels[i + c] + (1.0 - pixels[i + 3])));
    }
    return out;
}

// The same from the other renderer's sRGB premultiplied pixels (it blends in sRGB).
std::vector<double> ReferenceOverWhite(const std::vector<float>& pixels)
{
    std::vector<double> out;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            out.push_back(pixels[i + c] + (1.0 - pixels[i + 3]));
    }
    return out;
}

TEST(ViewerPictureRenderTest, PicturesMatchAnotherRenderer)
{
    ASSERT_EQ(std::system("rsvg-convert --version > /dev/null 2>&1"), 0)
        << "rsvg-convert is missing: tools/install-deps.sh installs librsvg2-bin";
    std::string error;
    ASSERT_NE(SharedGlContext(&error), nullptr) << error;
    GlTarget target;
    ASSERT_TRUE(target.Create(kSize, kSize, &error)) << error;

    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kPictureDirectory))
    {
        if (entry.path().extension() == ".svg")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    // The logo, the figure and the seven pictures of pages 10 to 16.
    ASSERT_EQ(paths.size(), 9u) << kPictureDirectory;

    std::string directory = ::testing::TempDir() + "vorn-viewer-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    for (const std::string& path : paths)
    {
        std::string png = directory + "/picture.png";
        std::string command = "rsvg-convert -w " + std::to_string(kSize) + " -h " + std::to_string(kSize) + " -o '" +
            png + "' '" + path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<float> reference = ReadPngPixels(png, kSize, kSize);
        ASSERT_EQ(reference.size(), size_t(kSize) * kSize * 4) << path;
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> ours = DrawSvgPicture(&target, text);
        ASSERT_EQ(ours.size(), reference.size()) << path;

        std::vector<double> oursColor = OursOverWhite(ours);
        std::vector<double> referenceColor = ReferenceOverWhite(reference);
        std::vector<bool> all(oursColor.size(), true);
        ErrorStats color = CompareCoverage(oursColor, referenceColor, all);
        std::vector<double> oursAlpha = Channel(ours, 3);
        std::vector<double> referenceAlpha = Channel(reference, 3);
        std::vector<bool> inked(oursAlpha.size());
        for (size_t i = 0; i < inked.size(); ++i)
            inked[i] = referenceAlpha[i] > 0.0 || oursAlpha[i] > 1e-6;
        ErrorStats coverage = CompareCoverage(oursAlpha, referenceAlpha, inked);
        std::printf("%-14s colour %s\n%-14s coverage %s\n", std::filesystem::path(path).filename().c_str(),
            color.Text().c_str(), "", coverage.Text().c_str());
        // Every edge differs by the two anti-aliasing methods and, more, by blending in linear
        // light (ours: half a black pixel over white is 0.735 in sRGB) against blending in sRGB
        // (theirs: 0.5), which weighs most in pictures of fine dark lines (the trumpet's and the
        // owl's); gradients differ where a source gradient has stops between its first and last,
        // which the compiler does not read (the beach's sky). Measured: colour mean at most 0.044
        // (trumpet), 99th percentile at most 0.33 (owl), coverage mean at most 0.011 (lizard). A
        // picture with a layer missing or a gradient without its stops differs by 0.2 or more.
        EXPECT_LE(color.mean, 0.06) << path << ": " << color.Text();
        EXPECT_LE(color.p99, 0.4) << path << ": " << color.Text();
        EXPECT_LE(coverage.mean, 0.02) << path << ": " << coverage.Text();
    }
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace Vorn
