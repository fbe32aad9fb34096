// Real icons drawn two ways: compiled into picture albums and drawn by our shader on Mesa's
// software rasteriser, and rendered by rsvg-convert (Debian librsvg2-bin), an independent SVG
// renderer. Both draw the icon at 64 x 64 pixels with the canvas filling the image; their
// coverage (the alpha of the composited picture) is compared pixel by pixel.
#include "compiler/svg/SvgPictureDraw.h"
#include "support/IconCorpus.h"

#include "support/CoverageStats.h"
#include "support/GlHarness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

using namespace Test;

constexpr int32_t kSize = 64;
constexpr size_t kSampleSize = 32;

// A deterministic sample of the selected icons, evenly spaced in path order.
std::vector<const CorpusFile*> ChooseSample(const std::vector<CorpusFile>& files)
{
    std::vector<const CorpusFile*> selected;
    for (const CorpusFile& file : files)
    {
        if (file.fits)
            selected.push_back(&file);
    }
    std::vector<const CorpusFile*> sample;
    for (size_t i = 0; i < kSampleSize && !selected.empty(); ++i)
        sample.push_back(selected[i * selected.size() / kSampleSize]);
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    return sample;
}

class SvgRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(SharedGlContext(&error), nullptr) << error;
        ASSERT_TRUE(target.Create(kSize, kSize, &error)) << error;
    }

    // The icon's coverage as our compiler and shader draw it; empty when it does not compile.
    std::vector<double> DrawIcon(const std::string& text)
    {
        std::vector<float> pixels = DrawSvgPicture(&target, text);
        return pixels.empty() ? std::vector<double>() : Channel(pixels, 3);
    }

    GlTarget target;
};

TEST_F(SvgRenderTest, IconsMatchAnotherRenderer)
{
    ASSERT_EQ(std::system("rsvg-convert --version > /dev/null 2>&1"), 0)
        << "rsvg-convert is missing: tools/install-deps.sh installs librsvg2-bin";
    std::vector<CorpusFile> files = ReadIconCorpus();
    ASSERT_FALSE(files.empty()) << kIconThemeDirectory << " is missing: tools/install-deps.sh installs adwaita-icon-theme";
    std::vector<const CorpusFile*> sample = ChooseSample(files);
    ASSERT_GE(sample.size(), 20u);

    std::string directory = ::testing::TempDir() + "vorn-svg-render-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    ErrorPool pool;
    std::vector<double> iconMeans;
    for (const CorpusFile* file : sample)
    {
        std::string png = directory + "/icon.png";
        std::string command = "rsvg-convert -w " + std::to_string(kSize) + " -h " + std::to_string(kSize) +
            " -o '" + png + "' '" + file->path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<double> reference = Channel(ReadPngPixels(png, kSize, kSize), 3);
        ASSERT_EQ(reference.size(), size_t(kSize) * kSize) << file->path;
        std::vector<double> ours = DrawIcon(file->text);
        ASSERT_EQ(ours.size(), reference.size()) << file->path;
        // The mean is taken over the pixels either renderer touches, so that small icons on a
        // large empty canvas are not diluted.
        std::vector<bool> inked(reference.size());
        for (size_t i = 0; i < inked.size(); ++i)
            inked[i] = reference[i] > 0.0 || ours[i] > 1e-6;
        ErrorStats stats = CompareCoverage(ours, reference, inked);
        pool.Add(ours, reference, inked);
        iconMeans.push_back(stats.mean);
        std::printf("%-50s %s\n", std::filesystem::path(file->path).filename().c_str(), stats.Text().c_str());
        // The two anti-aliasing methods differ along every edge by a few hundredths; the
        // largest mean difference is that of a spiral of overlapping slivers thinner than a
        // pixel (about 0.04).
        EXPECT_LE(stats.mean, 0.05) << file->path << ": " << stats.Text();
    }
    std::filesystem::remove_all(directory);
    ErrorStats overall = pool.Stats();
    std::sort(iconMeans.begin(), iconMeans.end());
    std::printf("%zu icons: per-pixel %s; per-icon mean: median %.5f, max %.5f\n", sample.size(),
        overall.Text().c_str(), iconMeans[iconMeans.size() / 2], iconMeans.back());
    // Measured: mean 0.0066, 99th percentile 0.095, max 0.41.
    EXPECT_LE(overall.mean, 0.008) << overall.Text();
    EXPECT_LE(overall.p99, 0.12) << overall.Text();
    EXPECT_LE(overall.max, 0.5) << overall.Text();
}

} // namespace
} // namespace Vorn
