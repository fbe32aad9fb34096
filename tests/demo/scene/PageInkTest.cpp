// The pages as a reader sees them, from the geometry their text blocks write: no page draws the
// missing glyph of a font, and on the feature pages (0-5) no two text blocks' ink overlaps or
// runs into another's, side by side or from one row to the next. A block's ink box is the box of
// the vertices it wrote, moved by its model translation, so a sample's note, shadow and outline
// belong to the sample. Pages 6-17 may overlap by design (the story under the status lines, the
// screen page).
#include "demo/DemoTestSupport.h"
#include "demo/scene/DemoScene.h"
#include "demo/scene/SceneTestData.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/shader/RenderFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr int32_t kLastFeaturePage = 5;
// The row titles' column, and the gap that keeps texts visibly apart, side by side and from one
// row to the next down the title column: half a line of the explanations' text (size 6).
constexpr float kTitleX = -170.0f;
constexpr float kTextGap = 3.0f;

// Where the missing glyph (glyph 0) of a font file draws from, read from the file's bytes: the
// font block at byte 80, its glyph table offset in word 6, the record's band location at bytes
// 16-19 and its vertical band count (0: no outline, nothing drawn) at bytes 20-21.
struct MissingGlyph
{
    bool drawn = false;
    uint32_t bandLocation = 0;
};

MissingGlyph ReadMissingGlyph(const std::filesystem::path& font)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(font);
    const auto at = [&](size_t offset, auto value) {
        if (offset + sizeof(value) <= bytes.size())
            std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    };
    const size_t record = 80 + size_t(at(80 + 24, int32_t(0)));
    MissingGlyph glyph;
    glyph.drawn = at(record + 20, uint16_t(0)) != 0;
    glyph.bandLocation = uint32_t(at(record + 16, uint16_t(0))) | uint32_t(at(record + 18, uint16_t(0))) << 16;
    return glyph;
}

GlyphVertex VertexAt(const DrawState& state, uint32_t index)
{
    GlyphVertex v{};
    const size_t offset = size_t(index) * sizeof(GlyphVertex);
    if (offset + sizeof(GlyphVertex) <= state.vertices.size())
        std::memcpy(&v, state.vertices.data() + offset, sizeof(GlyphVertex));
    return v;
}

struct InkBox
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool empty = true;
};

// The box of every vertex the block's slots count, in world units.
InkBox BlockInkBox(const TextBlock& block)
{
    uint32_t vertices = 0;
    for (int32_t slot = 0; slot < block.fontCount; ++slot)
        vertices += block.drawState.vertexCount[slot];
    InkBox box;
    for (uint32_t i = 0; i < vertices; ++i)
    {
        const GlyphVertex v = VertexAt(block.drawState, i);
        const float x = v.position[0] + block.model(0, 3);
        const float y = v.position[1] + block.model(1, 3);
        if (box.empty)
        {
            box = {x, y, x, y, false};
            continue;
        }
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
    }
    return box;
}

// Boxes side by side: their heights overlap.
bool SideBySide(const InkBox& a, const InkBox& b)
{
    return !a.empty && !b.empty && a.y0 < b.y1 && b.y0 < a.y1;
}

// The room between two boxes across x; negative where they overlap.
float GapAcross(const InkBox& a, const InkBox& b)
{
    return std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
}

std::string Describe(const TextBlock& block, int32_t index, const InkBox& box)
{
    std::ostringstream text;
    text << "block " << index << " at (" << block.model(0, 3) << ", " << block.model(1, 3) << ") ink x " << box.x0
         << " to " << box.x1 << ", y " << box.y0 << " to " << box.y1;
    return text.str();
}

class PageInkTest : public testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override { ASSERT_TRUE(scene.complete); }

    SceneWorkFolder work;
    RecordingSession session;
    DemoScene scene{GetParam()};
};

TEST_P(PageInkTest, NoPageDrawsAMissingGlyph)
{
    MissingGlyph missing[kSceneFontCount];
    int32_t drawnMissingGlyphs = 0;
    for (int32_t i = 0; i < kSceneFontCount; ++i)
    {
        missing[i] = ReadMissingGlyph(SceneDataFolder() / "Fonts" / kFontFileNames[i]);
        drawnMissingGlyphs += missing[i].drawn;
    }
    // The text fonts' missing glyphs are boxes, so the check below has something to find.
    EXPECT_GT(drawnMissingGlyphs, 0);

    for (int32_t page = 0; page < kScenePageCount; ++page)
    {
        for (int32_t index = 0; index < scene.pageTexts[page].GetCount(); ++index)
        {
            const TextBlock& block = *scene.pageTexts[page][index];
            uint32_t first = 0;
            for (int32_t slot = 0; slot < block.fontCount; ++slot)
            {
                const uint32_t count = block.drawState.vertexCount[slot];
                const int32_t font = int32_t(std::find(scene.fonts, scene.fonts + kSceneFontCount, block.fonts[slot]) -
                                             scene.fonts);
                ASSERT_LT(font, kSceneFontCount) << "page " << page << " block " << index << " slot " << slot;
                uint32_t missingVertices = 0;
                for (uint32_t i = first; i < first + count && missing[font].drawn; ++i)
                    missingVertices += VertexAt(block.drawState, i).bandLocation == missing[font].bandLocation;
                EXPECT_EQ(missingVertices, 0u)
                    << "page " << page << " " << Describe(block, index, BlockInkBox(block)) << " draws the missing glyph of "
                    << kFontFileNames[font] << " (" << missingVertices << " of its vertices)";
                first += count;
            }
        }
    }
}

TEST_P(PageInkTest, FeaturePagesKeepTheirTextsApart)
{
    // Our own data's emoji and CJK fonts are stand-ins of other widths than the viewer's fonts.
    if (UsingOwnSceneData())
        GTEST_SKIP() << "the pages' spacing is checked on the viewer's data (set VORN_VIEWER_DATA)";
    for (int32_t page = 0; page <= kLastFeaturePage; ++page)
    {
        const PointerArray<TextBlock>& texts = scene.pageTexts[page];
        std::vector<InkBox> boxes;
        for (int32_t i = 0; i < texts.GetCount(); ++i)
        {
            boxes.push_back(BlockInkBox(*texts[i]));
            EXPECT_FALSE(boxes.back().empty) << "page " << page << " block " << i << " draws nothing";
        }
        for (int32_t i = 0; i < texts.GetCount(); ++i)
        {
            for (int32_t j = i + 1; j < texts.GetCount(); ++j)
            {
                // Boxes that overlap are side by side with a negative gap.
                if (SideBySide(boxes[i], boxes[j]))
                {
                    EXPECT_GE(GapAcross(boxes[i], boxes[j]), kTextGap)
                        << "page " << page << ": " << Describe(*texts[i], i, boxes[i]) << " runs into "
                        << Describe(*texts[j], j, boxes[j]);
                }
            }
        }
        // Rows follow each other down the title column.
        int32_t previous = -1;
        for (int32_t i = 0; i < texts.GetCount(); ++i)
        {
            if (texts[i]->model(0, 3) != kTitleX)
                continue;
            if (previous >= 0)
            {
                EXPECT_GE(boxes[i].y0 - boxes[previous].y1, kTextGap)
                    << "page " << page << ": " << Describe(*texts[previous], previous, boxes[previous])
                    << " leaves no gap above the next row's " << Describe(*texts[i], i, boxes[i]);
            }
            previous = i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SceneFlags, PageInkTest, testing::Values(uint32_t(kRenderWeight), 0u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.param != 0 ? "Weight" : "NoWeight";
                         });

} // namespace
} // namespace Vorn
