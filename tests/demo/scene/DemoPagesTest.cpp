// Page by page, the drawables a scene must hold, written out from the page descriptions: kind,
// fonts per slot, position, layout mode, width, render flags and the format settings that
// matter, compared with the built scene in list order.
#include "demo/DemoTestSupport.h"
#include "demo/scene/DemoScene.h"
#include "demo/scene/SceneChecks.h"
#include "demo/scene/SceneTestData.h"
#include "renderer/shader/RenderFlags.h"
#include "vector/FillStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

namespace fs = std::filesystem;

// One text block as the page asks for it.
struct ExpectedText
{
    std::vector<int32_t> fonts;
    float x, y;
    int32_t layout = kLayoutSingleLine;
    float width = 0.0f;
    float size = 12.0f;
    uint32_t alignment = kAlignLeft;
    uint32_t flags = kFormatDirectives;
    bool weight = true;           // the scene's weight flag is kept (else cleared)
    uint32_t extraRender = 0;     // render flags beyond the scene's
    uint32_t effect = 0;
    float track = 0.0f;
    bool white = false;           // main colour white (inverse coverage samples)
};

// A picture, fill or stroke: where and with which render flags.
struct ExpectedShape
{
    float x, y;
    uint32_t extraRender;
    const char* album = nullptr; // pictures: the album file
};

struct ExpectedPage
{
    std::vector<ExpectedText> texts;
    std::vector<ExpectedShape> pictures;
    std::vector<ExpectedShape> fills;
    std::vector<ExpectedShape> strokes;
};

constexpr float kL = -30.0f;
constexpr float kR = 90.0f;

ExpectedText Header()
{
    return {{8}, -100.0f, -85.0f, kLayoutWrapped, 200.0f, 12.0f, kAlignCenter};
}

ExpectedText Title(float y)
{
    return {{8}, -170.0f, y, kLayoutWrapped, 120.0f};
}

ExpectedText Sample(int32_t font, float x, float y)
{
    return {{font}, x, y};
}

// What the data files say, read from their bytes.
struct DataFacts
{
    float logoCenter[2];
    float figureCenter[2];
    float pictureCenter[7][2];
    float capHeight[2];
    float storyA;
    float emojiSpace;
};

DataFacts ReadFacts()
{
    DataFacts facts;
    const fs::path data = SceneDataFolder();
    ReadAlbumCenter(data / "Albums" / kLogoAlbumName, facts.logoCenter);
    ReadAlbumCenter(data / "Albums" / kFigureAlbumName, facts.figureCenter);
    for (int32_t i = 0; i < 7; ++i)
        ReadAlbumCenter(data / "Albums" / kPictureAlbumNames[i], facts.pictureCenter[i]);
    facts.capHeight[0] = ReadCapHeightChunk(data / "Fonts" / kFontFileNames[0]);
    facts.capHeight[1] = ReadCapHeightChunk(data / "Fonts" / kFontFileNames[1]);
    facts.storyA = ReadGlyphAdvance(data / "Fonts" / kFontFileNames[11], 'A');
    facts.emojiSpace = ReadGlyphAdvance(data / "Fonts" / kFontFileNames[6], ' ');
    return facts;
}

std::vector<ExpectedPage> ExpectedPages(const DataFacts& facts, int32_t storyBlocks, int32_t chartBlocks)
{
    std::vector<ExpectedPage> pages(kScenePageCount);
    // The logo on pages 0-5, half size, centred in x, its top at y -100.
    for (int32_t page = 0; page <= 5; ++page)
        pages[page].pictures.push_back({-0.5f * facts.logoCenter[0], -100.0f, kRenderStroke, "Albums/logo.vorn"});

    // Pages 0-2: six feature rows each.
    const float rows[6] = {-45.0f, -10.0f, 25.0f, 60.0f, 95.0f, 130.0f};
    for (int32_t page = 0; page <= 2; ++page)
    {
        std::vector<ExpectedText>& t = pages[page].texts;
        t.push_back(Header());
        for (int32_t row = 0; row < 6; ++row)
        {
            const float y = rows[row];
            t.push_back(Title(y));
            if (page == 0 && row == 0)
            {
                t.push_back({{1, 2, 3, 4, 7}, kL, y});
                continue;
            }
            int32_t font = 8;
            if (page == 0 && row >= 4)
                font = 6;
            if (page == 1 && row == 2)
                font = 1;
            if (page == 1 && row == 4)
                font = 0;
            t.push_back(Sample(font, kL, y));
            t.push_back(Sample(font, kR, y));
            if (page == 0 && row == 4)
                t[t.size() - 2].flags |= kFormatNoLayers;
        }
    }

    // Page 3: scripts, right-to-left text white with inverse coverage.
    {
        std::vector<ExpectedText>& t = pages[3].texts;
        t.push_back(Header());
        t.push_back(Title(-45.0f));
        t.push_back(Sample(1, kL, -45.0f));
        t.push_back(Sample(1, kL, -25.0f));
        t.push_back(Sample(10, kL, -5.0f));
        t.push_back(Title(30.0f));
        ExpectedText rtl = Sample(1, kL, 30.0f);
        rtl.flags |= kFormatBidi;
        rtl.extraRender = kRenderInverseCoverage;
        rtl.white = true;
        t.push_back(rtl);
        rtl.y = 50.0f;
        t.push_back(rtl);
        t.push_back(Title(85.0f));
        ExpectedText isolated = Sample(1, kL, 85.0f);
        isolated.flags |= kFormatBidi;
        t.push_back(isolated);
        rtl.x = kR;
        rtl.y = 85.0f;
        t.push_back(rtl);
        t.push_back(Sample(1, 132.0f, 85.0f));
        t.push_back(Title(125.0f));
        rtl.x = 175.0f;
        rtl.y = 125.0f;
        rtl.flags |= kFormatRightToLeft;
        t.push_back(rtl);
    }

    // Page 4: the three effects in font 9 at size 15 without the weight flag, then the circle.
    {
        std::vector<ExpectedText>& t = pages[4].texts;
        t.push_back(Header());
        t.push_back(Title(-30.0f));
        ExpectedText effect = Sample(9, kL, -30.0f);
        effect.size = 15.0f;
        effect.weight = false;
        effect.effect = kEffectShadow;
        t.push_back(effect);
        effect.x = 45.0f;
        effect.effect = kEffectOutline;
        effect.track = 0.04f;
        t.push_back(effect);
        effect.x = 120.0f;
        effect.effect = kEffectOutlineShadow;
        t.push_back(effect);
        t.push_back(Title(50.0f));
        ExpectedText circle = Sample(1, 80.0f, 60.0f);
        circle.layout = kLayoutPerGlyph;
        t.push_back(circle);
    }

    // Page 5: cap, join and dash samples with their labels.
    {
        ExpectedPage& p = pages[5];
        p.texts.push_back(Header());
        for (float y : {-41.0f, 5.0f, 50.0f, 80.0f})
            p.texts.push_back(Title(y));
        for (int32_t i = 0; i < 4; ++i)
        {
            p.strokes.push_back({30.0f, -50.0f + 10.0f * float(i), kRenderStroke});
            p.texts.push_back(Sample(8, 91.0f, -48.5f + 10.0f * float(i)));
        }
        for (int32_t i = 0; i < 3; ++i)
        {
            p.strokes.push_back({15.0f + 40.0f * float(i), 20.0f, kRenderStroke});
            p.texts.push_back({{8}, -20.0f + 40.0f * float(i), -3.0f, kLayoutWrapped, 100.0f, 12.0f, kAlignCenter});
        }
        p.fills.push_back({0.0f, 40.0f, kRenderGradient});
        p.strokes.push_back({0.0f, 40.0f, kRenderStroke});
        p.fills.push_back({80.0f, 40.0f, kRenderGradient});
        p.strokes.push_back({80.0f, 40.0f, kRenderStroke});
    }

    // Page 6: the story, justified with paragraphs and tabs.
    const uint32_t storyFlags = kFormatDirectives | kFormatJustify | kFormatBidi | kFormatParagraph | kFormatTabs;
    for (int32_t i = 0; i < storyBlocks; ++i)
    {
        ExpectedText block{{11}, -250.0f, -130.0f, kLayoutWrapped, 520.0f, 10.0f, kAlignLeft, storyFlags};
        block.y = NAN; // each block below the last line of the one before (checked by the story tests)
        pages[6].texts.push_back(block);
    }
    if (!pages[6].texts.empty())
        pages[6].texts[0].y = -130.0f;

    // Page 7: a label in font 0 and the capitals in each decorative font.
    const float decorativeY[6] = {-120.0f, -70.0f, -20.0f, 30.0f, 80.0f, 130.0f};
    const float decorativeSize[6] = {18.0f, 20.0f, 20.0f, 17.0f, 24.0f, 20.0f};
    float size = 10.0f;
    for (int32_t row = 0; row < 6; ++row)
    {
        ExpectedText label{{0}, -250.0f, decorativeY[row], kLayoutSingleLine, 0.0f, size};
        pages[7].texts.push_back(label);
        size = decorativeSize[row];
        ExpectedText letters{{12 + row}, -140.0f, decorativeY[row], kLayoutSingleLine, 0.0f, size};
        pages[7].texts.push_back(letters);
    }

    // Page 8: chart blocks 28 apart, tracked by a space, then the two rows of professions.
    for (int32_t i = 0; i < chartBlocks + 2; ++i)
    {
        ExpectedText block{{6}, -375.0f, -120.0f + 28.0f * float(i), kLayoutWrapped, 750.0f, 12.0f, kAlignCenter};
        block.weight = false;
        block.track = i < chartBlocks ? facts.emojiSpace : 0.0f;
        pages[8].texts.push_back(block);
    }

    // Page 9: the caption of five fonts and the figure.
    {
        ExpectedText caption{{1, 2, 3, 5, 7}, -160.0f, 70.0f, kLayoutWrapped, 320.0f, 7.0f, kAlignLeft,
                             kFormatDirectives | kFormatJustify};
        pages[9].texts.push_back(caption);
        pages[9].pictures.push_back({-0.8f * facts.figureCenter[0], 0.8f * facts.figureCenter[1] - 50.0f,
                                     kRenderLinear | kRenderStroke, "Albums/figure.vorn"});
    }

    // Pages 10-16: one picture each, gradients on 12, 15 and 16.
    for (int32_t page = 10; page <= 16; ++page)
    {
        const float* center = facts.pictureCenter[page - 10];
        uint32_t extra = kRenderLinear | kRenderStroke;
        if (page == 12 || page == 15 || page == 16)
            extra |= kRenderGradient;
        pages[page].pictures.push_back({-0.195f * center[0], 0.195f * center[1], extra, kPictureAlbumNames[page - 10]});
    }

    // Page 17: pixel-sized lines at x 512.
    const float lineY[12] = {320, 350, 400, 420, 440, 460, 480, 520, 540, 560, 580, 600};
    const float linePixels[12] = {14, 14, 12, 11, 10, 9, 8, 12, 11, 10, 9, 8};
    for (int32_t i = 0; i < 12; ++i)
    {
        const int32_t font = i < 7 ? 0 : 1;
        pages[17].texts.push_back({{font}, 512.0f, lineY[i], kLayoutSingleLine, 0.0f, linePixels[i] / facts.capHeight[font]});
    }
    return pages;
}

void ExpectText(const DemoScene& scene, const TextBlock& block, const ExpectedText& e, const std::string& what)
{
    ASSERT_EQ(block.fontCount, int32_t(e.fonts.size())) << what;
    for (size_t i = 0; i < e.fonts.size(); ++i)
        EXPECT_EQ(block.fonts[i], scene.fonts[e.fonts[i]]) << what << " slot " << i;
    EXPECT_FLOAT_EQ(block.model(0, 3), e.x) << what;
    if (!std::isnan(e.y))
    {
        EXPECT_FLOAT_EQ(block.model(1, 3), e.y) << what;
    }
    EXPECT_EQ(block.layoutMode, e.layout) << what;
    if (e.layout == kLayoutWrapped)
    {
        EXPECT_EQ(block.wrapWidth, e.width) << what;
    }
    EXPECT_EQ(block.glyphCallback != nullptr, e.layout == kLayoutPerGlyph) << what;
    const uint32_t flags = (e.weight ? scene.renderFlags : scene.renderFlags & ~uint32_t(kRenderWeight)) | e.extraRender;
    EXPECT_EQ(block.format.renderFlags, flags) << what;
    EXPECT_EQ(block.drawState.renderFlags, flags) << what;
    EXPECT_FLOAT_EQ(block.format.size, e.size) << what;
    EXPECT_EQ(block.format.alignment, e.alignment) << what;
    EXPECT_EQ(block.format.flags, e.flags) << what;
    EXPECT_EQ(block.format.effect, e.effect) << what;
    EXPECT_FLOAT_EQ(block.format.track, e.track) << what;
    const float white = e.white ? 1.0f : 0.0f;
    if (e.effect == 0)
    {
        EXPECT_EQ(block.format.main.gradient.color[0], white) << what;
        EXPECT_EQ(block.format.main.gradient.color[2], white) << what;
    }
    // Every page text draws something with its fonts.
    uint32_t vertices = 0;
    for (int32_t i = 0; i < block.fontCount; ++i)
        vertices += block.drawState.vertexCount[i];
    EXPECT_GT(vertices, 0u) << what;
}

void ExpectShape(const DrawState& state, const Matrix4& model, uint32_t sceneFlags, const ExpectedShape& e,
                 const std::string& what)
{
    EXPECT_NEAR(model(0, 3), e.x, 1e-4f) << what;
    EXPECT_NEAR(model(1, 3), e.y, 1e-4f) << what;
    EXPECT_EQ(state.renderFlags, sceneFlags | e.extraRender) << what;
    EXPECT_EQ(state.geometryType, kGeometryPolygon) << what;
    EXPECT_GT(state.vertexCount[0], 0u) << what;
}

// The chart's code points as our own emoji font was planned: every layered code of U+2600 to
// U+27FF and every code of U+1F300 to U+1FFFF.
int32_t OwnChartCodeCount()
{
    int32_t count = 0;
    for (const EmojiPlanEntry& entry : OwnEmojiPlan())
    {
        if ((entry.code >= 0x2600 && entry.code <= 0x27FF && entry.layered) ||
            (entry.code >= 0x1F300 && entry.code <= 0x1FFFF))
            ++count;
    }
    return count;
}

class DemoPagesTest : public testing::TestWithParam<uint32_t>
{
};

TEST_P(DemoPagesTest, EveryPageHoldsWhatItShould)
{
    const uint32_t sceneFlags = GetParam();
    SceneWorkFolder work;
    RecordingSession session;
    DemoScene scene(sceneFlags);
    ASSERT_TRUE(scene.complete);
    const DataFacts facts = ReadFacts();
    ASSERT_GT(facts.capHeight[0], 0.0f);
    ASSERT_GT(facts.capHeight[1], 0.0f);

    // The chart: what font 6 supplies, 25 code points a block; for our own emoji font also what
    // it was planned to hold.
    const int32_t chartCodes = int32_t(ReadChartCodes(SceneDataFolder() / "Fonts" / kFontFileNames[6]).size());
    const int32_t chartBlocks = (chartCodes + 24) / 25;
    EXPECT_GT(chartCodes, 25);
    if (UsingOwnSceneData())
    {
        EXPECT_EQ(chartCodes, OwnChartCodeCount());
        // Our emoji font draws a layered glyph as its two or three layers (two for odd codes) and
        // any other as one box, four vertices each: the vertices of each block tell which 25
        // code points it holds, the count carrying over from the first range to the second.
        std::vector<uint32_t> perCode;
        for (const EmojiPlanEntry& entry : OwnEmojiPlan())
        {
            const bool first = entry.code >= 0x2600 && entry.code <= 0x27FF;
            if ((first && entry.layered) || (entry.code >= 0x1F300 && entry.code <= 0x1FFFF))
                perCode.push_back(entry.layered ? 4u * (entry.code % 2 == 0 ? 3u : 2u) : 4u);
        }
        for (int32_t block = 0; block < chartBlocks && block < scene.pageTexts[8].GetCount(); ++block)
        {
            uint32_t vertices = 0;
            for (size_t k = size_t(block) * 25; k < perCode.size() && k < size_t(block + 1) * 25; ++k)
                vertices += perCode[k];
            EXPECT_EQ(scene.pageTexts[8][block]->drawState.vertexCount[0], vertices) << "chart block " << block;
        }
    }
    // The built-in story (no story.txt here) fits one block.
    const std::vector<ExpectedPage> pages = ExpectedPages(facts, 1, chartBlocks);

    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        const std::string where = "page " + std::to_string(page);
        const ExpectedPage& e = pages[page];
        ASSERT_EQ(scene.pageTexts[page].GetCount(), int32_t(e.texts.size())) << where;
        for (size_t i = 0; i < e.texts.size(); ++i)
            ExpectText(scene, *scene.pageTexts[page][int32_t(i)], e.texts[i], where + " text " + std::to_string(i));
        ASSERT_EQ(scene.pagePictures[page].GetCount(), int32_t(e.pictures.size())) << where;
        for (size_t i = 0; i < e.pictures.size(); ++i)
        {
            const PictureInstance& picture = *scene.pagePictures[page][int32_t(i)];
            ExpectShape(picture.drawState, picture.model, sceneFlags, e.pictures[i], where + " picture");
            EXPECT_NE(std::string(picture.album->path).find(e.pictures[i].album), std::string::npos) << where;
        }
        ASSERT_EQ(scene.pageFills[page].GetCount(), int32_t(e.fills.size())) << where;
        for (size_t i = 0; i < e.fills.size(); ++i)
        {
            const VectorShape& shape = *scene.pageFills[page][int32_t(i)];
            ExpectShape(shape.drawState, shape.model, sceneFlags, e.fills[i], where + " fill " + std::to_string(i));
            // Half-float curve texels and band texels, one row each.
            EXPECT_EQ(shape.textureSet.curveFormat, uint32_t('HLF4'));
            EXPECT_EQ(shape.textureSet.curveHeight, 1);
            EXPECT_GT(shape.textureSet.bandWidth, 1);
        }
        ASSERT_EQ(scene.pageStrokes[page].GetCount(), int32_t(e.strokes.size())) << where;
        for (size_t i = 0; i < e.strokes.size(); ++i)
        {
            const VectorShape& shape = *scene.pageStrokes[page][int32_t(i)];
            ExpectShape(shape.drawState, shape.model, sceneFlags, e.strokes[i], where + " stroke " + std::to_string(i));
            // Float curve texels and a band texture of one texel.
            EXPECT_EQ(shape.textureSet.curveFormat, uint32_t('FLT4'));
            EXPECT_EQ(shape.textureSet.bandWidth, 1);
            EXPECT_EQ(shape.textureSet.bandHeight, 1);
        }
    }

    // The story's paragraphs, justification and tabs.
    const TextBlock& story = *scene.pageTexts[6][0];
    EXPECT_FLOAT_EQ(story.format.lead, 1.5f);
    EXPECT_FLOAT_EQ(story.format.pspace, 1.0f);
    ASSERT_EQ(story.format.justifyCount, 1);
    EXPECT_EQ(story.format.justifyList[0], 0x20u);
    EXPECT_FLOAT_EQ(story.format.tab, 10.0f * facts.storyA * 4.0f);
    // The effect samples' passes; colours given in sRGB are decoded by the sRGB transfer
    // function in double precision (tolerance: float rounding).
    const auto linear = [](double byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto expectColor = [](const float* got, double r, double g, double b, double a, const char* what) {
        const double want[4] = {r, g, b, a};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 1e-6) << what << " channel " << k;
    };
    const FormatState& shadow = scene.pageTexts[4][2]->format;
    EXPECT_FLOAT_EQ(shadow.shadow.offset[0], 0.02f);
    EXPECT_FLOAT_EQ(shadow.shadow.offset[1], 0.04f);
    expectColor(shadow.shadow.gradient.color, 0, 0, 0, 248.0 / 255.0, "shadow colour");
    expectColor(shadow.main.gradient.color, 0, linear(160), 0, 1, "shadow sample colour 1");
    expectColor(shadow.main.gradient.color2, 0, linear(160), linear(255), 1, "shadow sample colour 2");
    EXPECT_FLOAT_EQ(shadow.main.gradient.gcoord[0], 0.6f);
    EXPECT_FLOAT_EQ(shadow.main.gradient.gcoord[1], -0.2f);
    EXPECT_EQ(shadow.main.gradient.enabled, 1);
    const FormatState& outline = scene.pageTexts[4][3]->format;
    EXPECT_FLOAT_EQ(outline.outline.offset[0], 0.0f);
    EXPECT_FLOAT_EQ(outline.outline.offset[1], 0.0f);
    expectColor(outline.outline.gradient.color, 0, 0, 0, 1, "outline colour 1");
    expectColor(outline.outline.gradient.color2, 1, 0, 0, 1, "outline colour 2");
    EXPECT_FLOAT_EQ(outline.outline.gradient.gcoord[0], 0.0f);
    EXPECT_FLOAT_EQ(outline.outline.gradient.gcoord[1], 1.0f);
    EXPECT_EQ(outline.outline.gradient.enabled, 1);
    expectColor(outline.main.gradient.color, 1, linear(192), 0, 1, "outline sample colour");
    EXPECT_EQ(outline.main.gradient.enabled, 0);
    const FormatState& both = scene.pageTexts[4][4]->format;
    expectColor(both.main.gradient.color, linear(192), 0, 0, 1, "outline shadow sample colour");
    expectColor(both.shadow.gradient.color, 0, 0, 0, 192.0 / 255.0, "outline shadow's shadow");
    expectColor(both.outline.gradient.color, 0, 0, 0, 1, "outline shadow's outline");
    EXPECT_EQ(both.outline.gradient.enabled, 0);
    EXPECT_EQ(both.main.gradient.enabled, 0);

    // The caption's discretionary ligatures; the font-styles block's font map.
    EXPECT_NE(scene.pageTexts[9][0]->format.ligatureFlags & kLigatureDlig, 0u);
    EXPECT_EQ(scene.pageTexts[8][0]->format.ligatureFlags & kLigatureDlig, 0u);
    EXPECT_EQ(scene.pageTexts[7][0]->format.ligatureFlags & kLigatureDlig, 0u);
    for (const TextBlock* block : {scene.pageTexts[0][2], scene.pageTexts[9][0]})
    {
        ASSERT_EQ(block->fontMap.rowCount, 4);
        ASSERT_EQ(block->fontMap.fontsPerRow, 2);
        for (int32_t row = 0; row < 4; ++row)
        {
            EXPECT_EQ(block->fontMap.slotStorage[2 * row], row);
            EXPECT_EQ(block->fontMap.slotStorage[2 * row + 1], 4);
        }
        EXPECT_EQ(block->fontMap.keyStorage[0], 0u);
        EXPECT_EQ(block->fontMap.keyStorage[1], uint32_t('ital'));
        EXPECT_EQ(block->fontMap.keyStorage[2], uint32_t('bold'));
    }
    EXPECT_EQ(scene.pageTexts[0][2]->fontMap.keyStorage[3], uint32_t('code'));
    EXPECT_EQ(scene.pageTexts[9][0]->fontMap.keyStorage[3], uint32_t('math'));

    // The overlay: seven lines of font 0 at x 16 with capitals 15 pixels high, the GPU time last.
    const float overlayY[8] = {32, 64, 96, 192, 224, 256, 288, 128};
    ASSERT_EQ(scene.overlayTexts.GetCount(), 8);
    for (int32_t i = 0; i < 8; ++i)
    {
        const TextBlock& block = *scene.overlayTexts[i];
        EXPECT_EQ(block.fonts[0], scene.fonts[0]);
        EXPECT_EQ(block.fontCount, 1);
        EXPECT_FLOAT_EQ(block.model(0, 3), 16.0f);
        EXPECT_FLOAT_EQ(block.model(1, 3), overlayY[i]);
        EXPECT_FLOAT_EQ(block.format.size, 15.0f / facts.capHeight[0]);
        EXPECT_EQ(block.format.renderFlags, sceneFlags);
        EXPECT_EQ(block.format.alignment, kAlignLeft);
        // Directives are not parsed in the overlay; the time keeps its digits' places.
        EXPECT_EQ(block.format.flags, i == 7 ? kFormatNoKern : 0u) << i;
        EXPECT_EQ(block.format.alternateFlags & kAlternateTabularFigures, i == 7 ? kAlternateTabularFigures : 0u);
    }
    EXPECT_EQ(scene.overlayTexts[7], scene.gpuTimeBlock);
    EXPECT_TRUE(session.renderer.violations.empty()) << session.renderer.violations.front();
}

INSTANTIATE_TEST_SUITE_P(SceneFlags, DemoPagesTest, testing::Values(uint32_t(kRenderWeight), 0u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.param != 0 ? "Weight" : "NoWeight";
                         });

} // namespace
} // namespace Vorn
