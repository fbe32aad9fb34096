// Pages 6-8: the justified story, the decorative fonts and the chart of colour emoji.
#include "base/text/Utf8.h"
#include "demo/resources/StoryText.h"
#include "demo/scene/SceneBuilder.h"
#include "renderer/data/FontFile.h"
#include "renderer/shader/RenderFlags.h"

#include <cmath>
#include <cstring>

namespace Vorn
{
namespace
{

// The story's justification stretches spaces only.
const uint32_t kJustifySpace[1] = {0x20};

constexpr uint32_t kStoryFlags = kFormatJustify | kFormatBidi | kFormatParagraph | kFormatTabs;
constexpr float kStoryX = -250.0f;
constexpr float kStoryTop = -130.0f;
constexpr float kStoryWidth = 520.0f;

struct DecorativeRow
{
    float y;
    uint8_t font;
    float size;
    const char* label;
};

// The label names the font the data script converts for the slot.
const DecorativeRow kDecorativeRows[6] = {
    {-120.0f, 12, 18.0f, "{#size(15)}Cabin Sketch"}, {-70.0f, 13, 20.0f, "{#size(15)}Swirled"},
    {-20.0f, 14, 20.0f, "{#size(15)}Blankenburg"},   {30.0f, 15, 17.0f, "{#size(15)}Ink Swipes"},
    {80.0f, 16, 24.0f, "{#size(15)}Dingbats"},       {130.0f, 17, 20.0f, "{#size(15)}Rampart One"},
};

const char kCapitalLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr float kLabelX = -250.0f;
constexpr float kLettersX = -140.0f;

constexpr float kChartX = -375.0f;
constexpr float kChartTop = -120.0f;
constexpr float kChartStep = 28.0f;
constexpr float kChartWidth = 750.0f;
constexpr int32_t kChartCodesPerBlock = 25;

// The advance of the glyph of code in em units (the missing glyph's when unmapped).
float GlyphAdvance(const FontBlock* font, uint32_t code)
{
    const int32_t glyph = LookupGlyph(font, code);
    if (glyph >= font->glyphRecordCount)
        return 0.0f;
    return GetGlyphRecord(font, glyph)->advance;
}

// Collects chart code points into blocks of kChartCodesPerBlock.
struct ChartBlocks
{
    SceneBuilder& builder;
    float y;
    int32_t count;
    int32_t length;
    char text[kChartCodesPerBlock * 4 + 1];

    void Add(uint32_t code)
    {
        length += EncodeUtf8(text + length, code);
        if (++count == kChartCodesPerBlock)
            Flush();
    }

    void Flush()
    {
        if (count == 0)
            return;
        text[length] = '\0';
        builder.AddText(8, kFontEmoji, text, kChartX, y, kLayoutWrapped, kChartWidth);
        y += kChartStep;
        count = 0;
        length = 0;
    }
};

} // namespace

void BuildStoryPage(SceneBuilder& builder)
{
    constexpr int32_t kPage = 6;
    FormatState& format = builder.format;
    format.flags |= kStoryFlags;
    format.alignment = kAlignLeft;
    format.size = 10.0f;
    format.lead = 1.5f;
    format.pspace = 1.0f;
    format.justifyCount = 1;
    format.justifyList = kJustifySpace;
    // A tab stop every four capital A widths.
    const float tab = format.size * GlyphAdvance(builder.scene.fonts[kFontStory]->GetFontBlock(), 'A') * 4.0f;
    if (std::isfinite(tab) && tab > 0.0f)
        format.tab = tab;

    // Each block starts at the first character the previous one did not build, one line below
    // its last line, so nothing between blocks is lost whatever stopped a block (its line limit,
    // its vertex limit or the text engine's character limit).
    int64_t fileBytes = 0;
    const char* story = LoadStoryText(&fileBytes);
    const int32_t length = int32_t(std::strlen(story));
    int32_t position = 0;
    float y = kStoryTop;
    int32_t blockCount = 0;
    do
    {
        TextBlock* block = builder.AddText(kPage, kFontStory, story + position, kStoryX, y, kLayoutWrapped, kStoryWidth);
        if (block->builtEnd <= 0)
            break;
        position += block->builtEnd;
        y += block->builtHeight;
    } while (position < length && ++blockCount < kMaxStoryBlocks);
    if (position < fileBytes)
        ReportStoryShownInPart(position, fileBytes);
    FreeStoryText(story);
}

void BuildDecorativeFontsPage(SceneBuilder& builder)
{
    constexpr int32_t kPage = 7;
    FormatState& format = builder.format;
    format.flags &= ~kStoryFlags;
    for (const DecorativeRow& row : kDecorativeRows)
    {
        builder.AddText(kPage, kFontSans, row.label, kLabelX, row.y);
        format.size = row.size;
        builder.AddText(kPage, row.font, kCapitalLetters, kLettersX, row.y);
    }
}

void BuildEmojiChartPage(SceneBuilder& builder)
{
    FormatState& format = builder.format;
    const FontBlock* font = builder.scene.fonts[kFontEmoji]->GetFontBlock();
    format.size = 12.0f;
    // Every emoji followed by a space's width.
    format.track = GlyphAdvance(font, 0x20);
    format.renderFlags &= ~uint32_t(kRenderWeight);
    format.alignment = kAlignCenter;

    ChartBlocks blocks{builder, kChartTop, 0, 0, {}};
    for (uint32_t code = 0x2600; code <= 0x27FF; ++code)
    {
        const int32_t glyph = LookupGlyph(font, code);
        if (glyph != 0 && GetGlyphRecord(font, glyph)->layerList != 0)
            blocks.Add(code);
    }
    for (uint32_t code = 0x1F300; code <= 0x1FFFF; ++code)
    {
        if (LookupGlyph(font, code) != 0)
            blocks.Add(code);
    }
    blocks.Flush();

    format.track = 0.0f;
    for (PageSampleId id : {kSampleProfessionsMen, kSampleProfessionsWomen})
    {
        builder.AddText(8, kFontEmoji, kPageSampleTexts[id].text, kChartX, blocks.y, kLayoutWrapped, kChartWidth);
        blocks.y += kChartStep;
    }
}

} // namespace Vorn
