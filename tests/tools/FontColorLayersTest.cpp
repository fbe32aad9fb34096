// The converted emoji font: its colour layers are FreeType's COLR layer lists with the colours
// of CPAL palette 0, and every ligature of its ccmp feature (skin-tone modifier sequences,
// joiner sequences, flags, keycaps) resolves through the text engine to the glyph HarfBuzz
// gives for the same characters on the source font.
#include "tools/ShapingCheck.h"
#include "tools/ViewerFonts.h"

#include "base/math/Half.h"
#include "base/text/Utf8.h"
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/data/FontFile.h"
#include "tools/fonts/FreeTypeFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include <cstdlib>
#include <cstring>

namespace Vorn
{
namespace
{

// The viewer font slot that each test here converts and compares against FreeType and HarfBuzz.
constexpr int32_t kEmojiSlot = 6;

// Owns a FreeType library and one face and releases both on exit; face stays null when either step
// fails, so tests check it before use.
struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FreeTypeFace(const std::string& path, int32_t index)
    {
        if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), index, &face) != 0)
            face = nullptr;
    }
    ~FreeTypeFace()
    {
        // The face is released before the library it was opened from.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

TEST(FontColorLayers, EqualFreeTypesLayersAndPaletteColors)
{
    const Testing::ViewerFont& source = Testing::GetViewerFont(kEmojiSlot);
    const Testing::ConvertedFont& converted = Testing::GetConvertedViewerFont(kEmojiSlot);
    ASSERT_NE(converted.font, nullptr);
    FreeTypeFace ft(source.path, source.settings.faceIndex);
    ASSERT_NE(ft.face, nullptr);
    FT_Color* palette = nullptr;
    // Selects palette 0; palette then points at its colours, which each converted layer's colour
    // must match.
    ASSERT_EQ(FT_Palette_Select(ft.face, 0, &palette), 0);
    FT_Palette_Data paletteData;
    // num_palette_entries bounds the colour indices FreeType hands out below.
    ASSERT_EQ(FT_Palette_Data_Get(ft.face, &paletteData), 0);

    const ColorLayerEntry* table = GetFontTable<ColorLayerEntry>(converted.font, converted.font->layerTableOffset);
    int32_t colorGlyphs = 0, layers = 0, wrong = 0;
    for (int32_t g = 0; g < int32_t(ft.face->num_glyphs); ++g)
    {
        // The converter must keep glyph numbers, so FreeType's glyph g and the converted glyph g
        // can be compared directly.
        ASSERT_EQ(converted.SourceGlyph(g), g);
        const uint32_t list = GetGlyphRecord(converted.font, g)->layerList;
        FT_LayerIterator iterator = {};
        FT_UInt layerGlyph = 0, colorIndex = 0;
        uint32_t k = 0;
        bool same = true;
        while (FT_Get_Color_Glyph_Layer(ft.face, FT_UInt(g), &layerGlyph, &colorIndex, &iterator))
        {
            ASSERT_LT(colorIndex, paletteData.num_palette_entries) << g;
            const FT_Color& c = palette[colorIndex];
            // FreeType listing more layers than the converted list holds counts as a mismatch and
            // stops the walk.
            if (k >= ListCount24(list))
            {
                same = false;
                break;
            }
            const ColorLayerEntry& entry = table[ListFirst24(list) + k];
            same = same && entry.glyph == int32_t(layerGlyph) && entry.color.red == c.red && entry.color.green == c.green &&
                   entry.color.blue == c.blue && entry.color.alpha == c.alpha;
            ++k;
        }
        // The converted list must not hold more entries than FreeType listed either.
        same = same && k == ListCount24(list);
        // A glyph counts as a colour glyph when FreeType lists at least one layer for it.
        colorGlyphs += k > 0;
        layers += int32_t(k);
        wrong += !same;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(colorGlyphs, converted.report.layout.colorGlyphs);
    EXPECT_EQ(layers, converted.report.layout.colorLayers);
    EXPECT_GE(colorGlyphs, 3720);
}

// Rounds a value through a half float, giving the value as the half-float curve texture holds it.
float StoredHalf(float value)
{
    Half half;
    FloatToHalf(half, value);
    return HalfToFloat(half);
}

// A colour glyph whose own outline is empty reads back as the curves of its layers one after
// the other, bottom first (as FreeType lists the layers and loads their outlines), rounded to
// half floats; layers past one glyph's curve limit are left out and the glyph counted as cut.
TEST(FontColorLayers, EmptyColorGlyphsGetTheirLayersOutlines)
{
    const Testing::ViewerFont& source = Testing::GetViewerFont(kEmojiSlot);
    const Testing::ConvertedFont& converted = Testing::GetConvertedViewerFont(kEmojiSlot);
    ASSERT_NE(converted.font, nullptr);
    FreeTypeFont font;
    ASSERT_TRUE(font.Open(source.path.c_str(), source.settings.faceIndex));
    FT_Face face = static_cast<FT_Face>(font.Handle());

    int32_t silhouettes = 0, cut = 0, wrong = 0;
    std::vector<QuadraticBezier2> own, layer, expected;
    std::vector<float> extracted;
    for (int32_t g = 0; g < int32_t(face->num_glyphs); ++g)
    {
        ASSERT_EQ(converted.SourceGlyph(g), g);
        // Glyphs with an outline of their own keep it and are skipped here.
        ASSERT_TRUE(font.GlyphOutline(uint32_t(g), &own, nullptr)) << g;
        if (!own.empty())
            continue;
        expected.clear();
        FT_LayerIterator iterator = {};
        FT_UInt layerGlyph = 0, colorIndex = 0;
        bool layered = false;
        while (FT_Get_Color_Glyph_Layer(face, FT_UInt(g), &layerGlyph, &colorIndex, &iterator))
        {
            layered = true;
            ASSERT_TRUE(font.GlyphOutline(layerGlyph, &layer, nullptr)) << g << " layer " << layerGlyph;
            // The first layer that would pass the limit stops the walk and later layers are not
            // tried: with a limit of 100 and layers of 40, 40 and 40 curves, 80 curves are
            // expected and the glyph counts as cut.
            if (expected.size() + layer.size() > size_t(kMaxWorkspaceCurves))
            {
                ++cut;
                break;
            }
            expected.insert(expected.end(), layer.begin(), layer.end());
        }
        // An empty glyph without layers, such as a space, is no silhouette.
        if (!layered)
            continue;
        ++silhouettes;
        bool same = GetGlyphCurveCount(converted.font, g) == expected.size();
        // Prefilled with -1 so that any slot ExtractGlyphCurves leaves unwritten fails the
        // comparison.
        extracted.assign(6 * expected.size(), -1.0f);
        same = same && ExtractGlyphCurves(converted.font, g, converted.header, converted.curveTexels.data(),
                                          extracted.data()) == expected.size();
        for (size_t i = 0; same && i < expected.size(); ++i)
        {
            const Point2 points[3] = {expected[i].p0, expected[i].p1, expected[i].p2};
            for (int p = 0; p < 3; ++p)
                same = same && extracted[6 * i + 2 * p] == StoredHalf(points[p].x) &&
                       extracted[6 * i + 2 * p + 1] == StoredHalf(points[p].y);
        }
        // Only the first ten mismatches are reported; wrong still counts them all.
        if (!same && wrong++ < 10)
            ADD_FAILURE() << "glyph " << g << ": " << GetGlyphCurveCount(converted.font, g) << " curves, its layers have "
                          << expected.size();
    }
    EXPECT_EQ(wrong, 0);
    const auto dropped = converted.report.layout.dropped.find("colour glyph outlines cut to the curve limit");
    // The count of cut glyphs must equal the report's dropped entry for them, or zero when the
    // report has none.
    EXPECT_EQ(cut, dropped == converted.report.layout.dropped.end() ? 0 : dropped->second);
    EXPECT_GE(silhouettes, 3720);
}

// A glyph name of the emoji font such as u1f469_1f3fd_200d_1f52c: the characters the glyph
// stands for. Empty for other names.
std::vector<uint32_t> SequenceOfName(const char* name)
{
    std::vector<uint32_t> codes;
    // Names that do not begin with 'u' give no sequence.
    if (name[0] != 'u')
        return codes;
    const char* p = name + 1;
    while (true)
    {
        char* end = nullptr;
        const unsigned long code = std::strtoul(p, &end, 16);
        // A part without hex digits or past the Unicode range voids the whole name; "uni0041"
        // fails at once, as 'n' is not a hex digit.
        if (end == p || code > 0x10FFFF)
            return {};
        codes.push_back(uint32_t(code));
        if (*end == 0)
            break;
        // Any separator other than an underscore also voids the name.
        if (*end != '_')
            return {};
        p = end + 1;
    }
    return codes;
}

TEST(FontColorLayers, EveryEmojiSequenceResolvesAsHarfBuzzResolvesIt)
{
    const Testing::ViewerFont& source = Testing::GetViewerFont(kEmojiSlot);
    const Testing::ConvertedFont& converted = Testing::GetConvertedViewerFont(kEmojiSlot);
    ASSERT_NE(converted.font, nullptr);
    FreeTypeFace ft(source.path, source.settings.faceIndex);
    ASSERT_NE(ft.face, nullptr);
    ASSERT_TRUE(FT_HAS_GLYPH_NAMES(ft.face));
    const Testing::HarfBuzzShaper shaper(source.path, source.settings.faceIndex);
    ASSERT_TRUE(shaper.Valid());

    int32_t sequences = 0, wrong = 0;
    for (int32_t g = 0; g < int32_t(ft.face->num_glyphs); ++g)
    {
        char name[128] = "";
        ASSERT_EQ(FT_Get_Glyph_Name(ft.face, FT_UInt(g), name, sizeof name), 0);
        const std::vector<uint32_t> codes = SequenceOfName(name);
        // A name with a single code point is a plain character, not a sequence, and is not
        // checked.
        if (codes.size() < 2)
            continue;
        std::string text;
        for (uint32_t code : codes)
        {
            char bytes[4];
            // EncodeUtf8 returns how many of the four bytes it wrote.
            text.append(bytes, size_t(EncodeUtf8(bytes, code)));
        }
        // The sequence is shaped by both the text engine and HarfBuzz and must come out as one
        // run.
        const std::vector<Testing::ShapedRun> runs = Testing::ShapeBoth(converted, shaper, text, 0);
        ASSERT_EQ(runs.size(), 1u) << name;
        const Testing::ShapedRun& run = runs[0];
        // HarfBuzz makes the named glyph of the sequence; the engine must give the same.
        const bool ligature = run.reference.size() == 1 && run.reference[0].glyph == uint32_t(g);
        const bool same = ligature && Testing::SameGlyphs(run);
        if (!same && wrong++ < 10)
            ADD_FAILURE() << name << ": " << Testing::DescribeRun(run);
        ++sequences;
    }
    EXPECT_EQ(wrong, 0);
    // A floor on the sequences checked, so that a font whose names stop parsing cannot pass by
    // checking none.
    EXPECT_GE(sequences, 2298);
}

} // namespace
} // namespace Vorn
