// The viewer's eighteen pages through the real OpenGL back end, offscreen on Mesa's software
// rasteriser at 1280 x 720 into an sRGB target, as the viewer starts (reset camera, weight on).
// Each page is saved as a PNG under build/viewer-pages/ and checked for what it must show.
#include "backends/gl/GlOffscreenEgl.h"
#include "demo/BackendInterface.h"
#include "demo/scene/DemoScene.h"
#include "demo/viewer/MainLoop.h"
#include "demo/viewer/OrbitCamera.h"
#include "demo/viewer/ProgramState.h"
#include "demo/scene/PageTexts.h"
#include "renderer/data/FontFile.h"
#include "renderer/shader/RenderFlags.h"
#include "tools/viewer/ViewerImages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

using Pixels = std::vector<uint8_t>;

// The viewer data folder that tools/make-viewer-data.sh makes (VORN_VIEWER_DATA overrides).
std::string DataFolder()
{
    const char* folder = std::getenv("VORN_VIEWER_DATA");
    return folder ? folder : VORN_SOURCE_DIR "/build/viewer";
}

bool Inked(const uint8_t* p)
{
    return p[0] < 250 || p[1] < 250 || p[2] < 250;
}

size_t CountInk(const Pixels& pixels)
{
    size_t count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += Inked(&pixels[i]);
    return count;
}

// One renderer and scene for the whole program: building the scene is the expensive part.
class ViewerPages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        const std::string data = DataFolder();
        if (chdir(data.c_str()) != 0)
        {
            failure = "no viewer data in " + data + ": make it with tools/make-viewer-data.sh";
            return;
        }
        renderer = new Renderer(kWidth, kHeight);
        gRenderer = renderer;
        if (!renderer->Init(nullptr, nullptr))
        {
            failure = "the offscreen renderer did not start";
            return;
        }
        initialised = true;
        gSceneRenderFlags = kRenderWeight;
        if (!StartViewerScene(gScene, kProjectionNearTerm) || !gScene->complete)
            failure = std::string("the scene did not load: ") + GetLastLoadFailure();
    }

    static void TearDownTestSuite()
    {
        if (initialised)
            EndViewerScene(gScene);
        delete renderer;
        renderer = nullptr;
        gRenderer = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(failure.empty()) << failure; }

    static Matrix4 PageMatrix(int32_t page)
    {
        return page == kScreenSpacePage ? gScreenMatrix
                                        : MultiplyMatrix4(gProjection, InvertAffine3(gCamera.transform));
    }

    // One frame of the draws, read back.
    static Pixels Frame(const std::function<void()>& draws)
    {
        EXPECT_TRUE(renderer->BeginFrame());
        draws();
        Pixels pixels(size_t(kWidth) * kHeight * 4);
        ReadOffscreenPixels(*renderer, pixels.data());
        renderer->EndFrame();
        return pixels;
    }

    static Pixels Page(int32_t page, bool overlay = false)
    {
        return Frame([&] { gScene->DrawPage(page, PageMatrix(page), overlay); });
    }

    // Every drawable of the page, each as a function drawing it alone.
    static std::vector<std::function<void()>> Drawables(int32_t page)
    {
        std::vector<std::function<void()>> draws;
        const Matrix4 m = PageMatrix(page);
        for (TextBlock* block : gScene->pageTexts[page])
            draws.push_back([block, m] { block->Draw(m, false); });
        for (PictureInstance* picture : gScene->pagePictures[page])
            draws.push_back([picture, m] { picture->Draw(m, false); });
        for (VectorShape* shape : gScene->pageFills[page])
            draws.push_back([shape, m] { shape->Draw(m, false); });
        for (VectorShape* shape : gScene->pageStrokes[page])
            draws.push_back([shape, m] { shape->Draw(m, false); });
        return draws;
    }

    // Whether the block's origin lies below the bottom edge of the screen (clip-space y
    // below -w, page y growing downwards).
    static bool OriginBelowScreen(const TextBlock& block, const Matrix4& page)
    {
        const Matrix4 m = page * block.model;
        const float y = m(1, 3);
        const float w = m(3, 3);
        return w > 0.0f && y < -w;
    }

    static Renderer* renderer;
    static bool initialised;
    static std::string failure;
};

Renderer* ViewerPages::renderer = nullptr;
bool ViewerPages::initialised = false;
std::string ViewerPages::failure;

// Every page as the viewer shows it (with the overlay, its GPU time left blank) in a PNG; each
// not blank, and every drawable's ink, drawn alone, still inked on the whole page.
TEST_F(ViewerPages, EveryPageHasInkWhereItsDrawablesStand)
{
    const std::string folder = VORN_BINARY_DIR "/viewer-pages";
    mkdir(folder.c_str(), 0755);
    for (int32_t page = 0; page < kPageCount; ++page)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        Pixels shown = Frame([&] {
            gScene->DrawPage(page, PageMatrix(page), false);
            gScene->DrawOverlay("GPU Time: ", gScreenMatrix);
        });
        char name[64];
        std::snprintf(name, sizeof(name), "/page%02d.png", int(page));
        EXPECT_TRUE(WritePng((folder + name).c_str(), kWidth, kHeight, shown.data()));

        const Pixels whole = Page(page);
        EXPECT_GT(CountInk(whole), 2000u);
        int32_t index = 0;
        for (const auto& draw : Drawables(page))
        {
            const Pixels alone = Frame(draw);
            size_t ink = 0;
            size_t kept = 0;
            for (size_t i = 0; i < alone.size(); i += 4)
                if (Inked(&alone[i]))
                {
                    ++ink;
                    kept += Inked(&whole[i]);
                }
            // Page 8 lists every code point its font supplies, in more rows than fit the
            // screen at the start camera; a block whose first line starts below the screen's
            // bottom may show nothing.
            const bool belowScreen = page == 8 && index < gScene->pageTexts[page].GetCount() &&
                OriginBelowScreen(*gScene->pageTexts[page][index], PageMatrix(page));
            if (!belowScreen)
            {
                EXPECT_GT(ink, 0u) << "drawable " << index << " draws nothing";
            }
            // Later drawables may cover an earlier one with white, rarely much of it.
            EXPECT_GE(kept, ink * 9 / 10) << "drawable " << index;
            ++index;
        }
    }
}

// The wireframe pass (T) puts the overlay's green lines over every page.
TEST_F(ViewerPages, OverlayAddsGreenToEveryPage)
{
    for (int32_t page = 0; page < kPageCount; ++page)
    {
        const Pixels plain = Page(page);
        const Pixels wire = Page(page, true);
        size_t changed = 0;
        size_t green = 0;
        for (size_t i = 0; i < plain.size(); i += 4)
        {
            if (plain[i] == wire[i] && plain[i + 1] == wire[i + 1] && plain[i + 2] == wire[i + 2])
                continue;
            ++changed;
            // The overlay's (0, 0.5, 0) encodes to (0, 188, 0).
            green += wire[i] <= 1 && std::abs(int(wire[i + 1]) - 188) <= 1 && wire[i + 2] <= 1;
        }
        EXPECT_GT(green, 200u) << "page " << page;
        EXPECT_GE(green, changed * 95 / 100) << "page " << page;
    }
}

// The weight toggle (W) rebuilds the scene without the weight flag: every page changes except
// the emoji chart of page 8 and the effect samples of page 4, which clear the flag themselves
// (page 4's header, made before them, changes like every header).
TEST_F(ViewerPages, WeightChangesEveryPageExceptFourAndEight)
{
    std::vector<Pixels> weighted;
    for (int32_t page = 0; page < kPageCount; ++page)
        weighted.push_back(Page(page));
    const Matrix4 m = PageMatrix(4);
    std::vector<int32_t> unweightedBlocks;
    std::vector<Pixels> effectSamples;
    for (int32_t i = 0; i < gScene->pageTexts[4].GetCount(); ++i)
    {
        TextBlock* block = gScene->pageTexts[4][i];
        if (block->format.renderFlags & kRenderWeight)
            continue;
        unweightedBlocks.push_back(i);
        effectSamples.push_back(Frame([&] { block->Draw(m, false); }));
    }
    delete gScene;
    gSceneRenderFlags = 0;
    gScene = MakeViewerScene<DemoScene>();
    ASSERT_NE(gScene, nullptr);
    for (int32_t page = 0; page < kPageCount; ++page)
    {
        const bool same = Page(page) == weighted[size_t(page)];
        if (page != 4)
        {
            EXPECT_EQ(same, page == 8) << "page " << page;
        }
    }
    // Shadow, outline and outline-with-shadow, each with its label.
    EXPECT_GE(unweightedBlocks.size(), 3u);
    for (size_t k = 0; k < unweightedBlocks.size(); ++k)
    {
        TextBlock* block = gScene->pageTexts[4][unweightedBlocks[k]];
        EXPECT_TRUE(Frame([&] { block->Draw(m, false); }) == effectSamples[k]) << "page 4 block " << unweightedBlocks[k];
    }
    delete gScene;
    gSceneRenderFlags = kRenderWeight;
    gScene = MakeViewerScene<DemoScene>();
    ASSERT_NE(gScene, nullptr);
}

float ModelY(const TextBlock* block)
{
    return block->model(1, 3);
}

// Pixels whose channels spread by more than 96 levels: colour, not grey.
size_t CountSaturated(const Pixels& pixels)
{
    size_t count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        auto [low, high] = std::minmax({pixels[i], pixels[i + 1], pixels[i + 2]});
        count += high - low > 96;
    }
    return count;
}

// Page 0's multicolour emoji row: the same five emoji flat (layers off) and with their colour
// layers; the right sample shows saturated colour where the left has none.
TEST_F(ViewerPages, MulticolourEmojiOfPageZeroAreSaturated)
{
    const FontResource* emoji = gScene->fonts[kFontEmoji];
    std::vector<TextBlock*> flat;
    std::vector<TextBlock*> layered;
    for (TextBlock* block : gScene->pageTexts[0])
        if (block->fontCount == 1 && block->fonts[0] == emoji && ModelY(block) == 95.0f)
            (block->format.flags & kFormatNoLayers ? flat : layered).push_back(block);
    ASSERT_EQ(flat.size(), 1u);
    ASSERT_EQ(layered.size(), 1u);
    const Matrix4 m = PageMatrix(0);
    const Pixels left = Frame([&] { flat[0]->Draw(m, false); });
    const Pixels right = Frame([&] { layered[0]->Draw(m, false); });
    EXPECT_GT(CountInk(left), 200u);
    EXPECT_EQ(CountSaturated(left), 0u);
    EXPECT_GT(CountSaturated(right), 200u);
}

// Page 3's white right-to-left texts drawn with inverse coverage: dark on the white page, and
// blended by the minimum, so glyphs that overlap where they join never darken twice: a block
// drawn twice over itself looks as drawn once.
TEST_F(ViewerPages, InverseCoverageTextOfPageThreeIsDarkWithoutDarkerOverlaps)
{
    const Matrix4 m = PageMatrix(3);
    int32_t blocks = 0;
    for (TextBlock* block : gScene->pageTexts[3])
    {
        if (!(block->format.renderFlags & kRenderInverseCoverage))
            continue;
        ++blocks;
        EXPECT_EQ(block->format.main.gradient.color[0], 1.0f);
        const Pixels once = Frame([&] { block->Draw(m, false); });
        const Pixels twice = Frame([&] {
            block->Draw(m, false);
            block->Draw(m, false);
        });
        size_t dark = 0;
        for (size_t i = 0; i < once.size(); i += 4)
            dark += once[i] < 64;
        // The joined Arabic word is the shortest, seven letters at 12 units: about 100 dark pixels.
        EXPECT_GT(dark, 60u) << "block " << blocks;
        EXPECT_TRUE(once == twice) << "block " << blocks;
    }
    // The Arabic and Hebrew sentences, the joined phrase and the bidirectional sentence.
    EXPECT_EQ(blocks, 4);
}

// Page 17, in screen space: each line sized so that capitals are exactly s pixels high on a
// baseline at a whole pixel. A row of H drawn with each line's format and font has stems more
// than half dark in exactly the s rows above the baseline, and the rows around them clear but
// for what a font's H stands above its declared cap height (FreeSerif: a fiftieth of a pixel).
TEST_F(ViewerPages, CapitalsOfPageSeventeenAreWholePixelsHigh)
{
    int32_t checked = 0;
    for (TextBlock* block : gScene->pageTexts[kScreenSpacePage])
    {
        const float* hite = static_cast<const float*>(FindChunk(block->fonts[0]->GetFontBlock(), 'HITE'));
        ASSERT_NE(hite, nullptr);
        const float capitals = block->format.size * block->format.scale[1] * *hite;
        const float s = std::round(capitals);
        if (s < 8.0f || std::fabs(capitals - s) > 1e-3f)
            continue; // lines not sized by their capitals
        ++checked;
        const float baseline = ModelY(block);
        ASSERT_EQ(baseline, std::round(baseline)) << "line at " << baseline;
        FontResource* font = block->fonts[0];
        TextBlock probe(1, &font, nullptr, &block->format, "HHHH", 40.0f, baseline, kLayoutSingleLine, 0.0f, nullptr);
        const Pixels pixels = Frame([&] { probe.Draw(gScreenMatrix, false); });
        // The darkest column is a stem.
        int32_t stem = 0;
        int32_t most = -1;
        for (int32_t x = 0; x < kWidth; ++x)
        {
            int32_t dark = 0;
            for (int32_t y = 0; y < kHeight; ++y)
                dark += pixels[(size_t(y) * kWidth + x) * 4] < 32;
            if (dark > most)
            {
                most = dark;
                stem = x;
            }
        }
        const int32_t bottom = int32_t(baseline);
        const int32_t top = bottom - int32_t(s);
        for (int32_t y = std::max(top - 3, 0); y < std::min(bottom + 3, kHeight); ++y)
        {
            const uint8_t value = pixels[(size_t(y) * kWidth + stem) * 4];
            if (y >= top && y < bottom)
                EXPECT_LT(value, 128) << s << " px capitals, row " << y;
            else
                EXPECT_GE(value, 245) << s << " px capitals, row " << y;
        }
    }
    // Ten sized lines (two fonts, 12 down to 8 pixels) and the heading lines.
    EXPECT_GE(checked, 10);
}

} // namespace
} // namespace Vorn
