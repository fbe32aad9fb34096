#pragma once
// A small compiled font for the line operations' tests, built in memory. Advances are
// multiples of 1/16 em so that at size 16 every pen position is a whole number and sums are
// exact in float.
//
//   a-z    rectangles, advance (6 + code % 4) / 16, base anchor of class 1 at (0.25, 0.75)
//   A, V   advance 10/16; V after A kerns by -1/16
//   0-9    advance 8/16;  space: no outline, advance 4/16;  '-' and U+00AD: advance 6/16
//   U+05D0-U+05D4 (Hebrew, right to left): advance 8/16
//   U+0301 combining mark: mark anchor of class 1 at (0.125, 0.5), no advance
//   "ffi"  one ligature glyph, advance 1, carets at 5/16 and 10/16 (with carets)
//   U+263A two colour layers; U+3042 upright with alternate advance 1 and offset 1/8
// Options: every glyph an outline-effect glyph (and an 'OTLN' chunk); 5-point polygons; no
// Hebrew (for a fallback font); an "fi" ligature with too many carets.
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/text/SubstitutionPasses.h"
#include "renderer/text/TextAnalysis.h"
#include "support/FontBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vorn
{

struct TextTestFontOptions
{
    bool outlineGlyphs = false;
    bool polygons = false;
    bool ligatureCarets = true;
    bool hebrew = true;
    // A "fi" ligature whose caret list is longer than its one inner position.
    bool extraCarets = false;
};

class TextTestFont
{
public:
    explicit TextTestFont(const TextTestFontOptions& options = {})
    {
        FontBuilder b;
        const auto box = [&](float advance, float height) {
            const int32_t g = b.AddGlyph(FontBuilder::Rectangle(0.0625f, 0.0f, advance - 0.0625f, height), advance);
            if (options.polygons)
                b.SetPolygon(g,
                             {{0.0625f, 0.0f}, {advance - 0.0625f, 0.0f}, {advance - 0.0625f, height * 0.75f},
                              {advance * 0.5f, height}, {0.0625f, height * 0.75f}},
                             3);
            if (options.outlineGlyphs)
                b.SetOutlineGlyph(g, FontBuilder::Rectangle(0.0f, -0.0625f, advance, height + 0.0625f), 0.0625f);
            return g;
        };
        for (uint32_t c = 'a'; c <= 'z'; ++c)
        {
            const int32_t g = box(float(6 + c % 4) / 16.0f, 0.5f);
            b.Map(c, g);
            b.AddBaseAnchor(g, 1, 0.25f, 0.75f);
            if (c == 'f')
                f = g;
            if (c == 'i')
                i = g;
        }
        const int32_t a = box(10.0f / 16.0f, 0.75f);
        const int32_t v = box(10.0f / 16.0f, 0.75f);
        b.Map('A', a);
        b.Map('V', v);
        b.AddKerning(v, a, -1.0f / 16.0f);
        for (uint32_t c = '0'; c <= '9'; ++c)
            b.Map(c, box(0.5f, 0.75f));
        b.Map(' ', b.AddGlyph({}, 0.25f));
        hyphen = box(6.0f / 16.0f, 0.3f);
        b.Map('-', hyphen);
        b.Map(0xAD, hyphen);
        for (uint32_t c = 0x5D0; c <= 0x5D4 && options.hebrew; ++c)
            b.Map(c, box(0.5f, 0.5f));
        const int32_t mark = b.AddGlyph(FontBuilder::Rectangle(0.0f, 0.0f, 0.25f, 0.125f), 0.0f);
        b.AddMarkAnchor(mark, 1, 0.125f, 0.5f);
        b.Map(0x301, mark);
        ligature = box(1.0f, 0.75f);
        if (options.ligatureCarets)
            b.SetCarets(ligature, {5.0f / 16.0f, 10.0f / 16.0f});
        b.AddRule(f, uint16_t(kLigatureComp), kRuleLigature, {uint32_t(f), uint32_t(i)}, {}, {}, ligature);
        if (options.extraCarets)
        {
            const int32_t fi = box(1.0f, 0.75f);
            b.SetCarets(fi, {5.0f / 16.0f, 10.0f / 16.0f, 12.0f / 16.0f});
            b.AddRule(f, uint16_t(kLigatureComp), kRuleLigature, {uint32_t(i)}, {}, {}, fi);
        }
        const int32_t smile = box(0.75f, 0.75f);
        const int32_t layer0 = b.AddGlyph(FontBuilder::Rectangle(0.0f, 0.0f, 0.75f, 0.375f), 0.75f);
        const int32_t layer1 = b.AddGlyph(FontBuilder::Rectangle(0.0f, 0.375f, 0.75f, 0.75f), 0.75f);
        b.AddColorLayer(smile, layer0, 255, 200, 0, 255);
        b.AddColorLayer(smile, layer1, 0, 0, 0, 255);
        b.Map(0x263A, smile);
        const int32_t upright = box(0.75f, 0.75f);
        b.SetAlternateAdvance(upright, 1.0f, 0.125f);
        b.Map(0x3042, upright);
        b.SetDecoration(kChunkUnderline, 0.0625f, -0.125f);
        b.SetDecoration(kChunkStrikethrough, 0.0625f, 0.25f);
        bytes = b.Build();
        EXPECT_EQ(ValidateFontFile(bytes.data(), bytes.size()), kResultOkay);
        slot = {GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0), 1.0f, 0.0f};
    }

    std::vector<uint8_t> bytes;
    FontSlot slot;
    int32_t f = 0;
    int32_t i = 0;
    int32_t hyphen = 0;
    int32_t ligature = 0;
};

// A format at size 16 with the given flags; directives off.
inline FormatState TextFormat(uint32_t flags = 0)
{
    FormatState format;
    InitFormatState(format);
    format.flags = flags;
    return format;
}

// A layout of its own for each test.
struct OwnLayout
{
    std::unique_ptr<TextLayoutStorage> storage = std::make_unique<TextLayoutStorage>();
    TextLayout& layout = *InitTextLayoutStorage(*storage);

    TextLayout& Analyse(const TextTestFont& font, const FormatState& format, const char* text)
    {
        return *LayoutString(1, &font.slot, nullptr, format, text, -1, nullptr, &layout);
    }
};

// A test with the font and a layout of its own.
class TextFontTest : public ::testing::Test
{
protected:
    TextTestFont font;
    OwnLayout own;
};

} // namespace Vorn
