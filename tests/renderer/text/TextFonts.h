#pragma once
// Small compiled fonts for the text engine tests, built in memory and validated like files
// from disk, and a layout to analyse into.
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/text/TextAnalysis.h"
#include "support/FontBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vorn
{

struct BuiltFont
{
    std::vector<uint8_t> bytes;

    explicit BuiltFont(const FontBuilder& builder) : bytes(builder.Build())
    {
        EXPECT_EQ(ValidateFontFile(bytes.data(), bytes.size()), kResultOkay);
    }

    const FontBlock* Block() const
    {
        return GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0);
    }
};

// A glyph without outline, as the text passes need nothing more.
inline int32_t AddTextGlyph(FontBuilder& builder, uint32_t code = 0)
{
    const int32_t glyph = builder.AddGlyph(Outline{}, 0.5f);
    if (code != 0)
        builder.Map(code, glyph);
    return glyph;
}

class TextLayoutTest : public ::testing::Test
{
protected:
    std::unique_ptr<TextLayoutStorage> storage = std::make_unique<TextLayoutStorage>();
    TextLayout& layout = *InitTextLayoutStorage(*storage);

    static FormatState Base(uint32_t flags = kFormatDirectives)
    {
        FormatState base;
        InitFormatState(base);
        base.flags = flags;
        return base;
    }

    // The glyph indices (flags aside) of the entries, the terminating entry excluded.
    std::vector<uint32_t> Glyphs() const
    {
        std::vector<uint32_t> result;
        for (int32_t i = 0; i < layout.glyphCount; ++i)
            result.push_back(GlyphIndexOf(layout.glyphs[i].glyph));
        return result;
    }

    std::vector<int> GlyphFlags() const
    {
        std::vector<int> result;
        for (int32_t i = 0; i < layout.glyphCount; ++i)
            result.push_back(GlyphFlagsOf(layout.glyphs[i].glyph));
        return result;
    }

    std::vector<int> Slots() const
    {
        std::vector<int> result;
        for (int32_t i = 0; i < layout.glyphCount; ++i)
            result.push_back(layout.glyphs[i].fontSlot);
        return result;
    }

    std::vector<int> CharacterCounts() const
    {
        std::vector<int> result;
        for (int32_t i = 0; i < layout.glyphCount; ++i)
            result.push_back(layout.glyphs[i].characterCount);
        return result;
    }

    // Every layout ends with its terminating entry.
    void ExpectTerminated() const
    {
        const GlyphEntry& end = layout.glyphs[layout.glyphCount];
        EXPECT_EQ(end.glyph, kTerminatorGlyph);
        EXPECT_EQ(end.characterCount, 1);
        EXPECT_EQ(end.fontSlot, 0);
        EXPECT_EQ(end.formatIndex, layout.formatCount - 1);
        EXPECT_EQ(end.runIndex, layout.runCount - 1);
    }
};

} // namespace Vorn
