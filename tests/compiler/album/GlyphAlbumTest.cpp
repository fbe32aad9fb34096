// Glyph albums: which geometry becomes which layer glyph, colour runs, the canvas mapping and
// the refusal of glyphs that cannot be compiled.
#include "compiler/album/AlbumTestSupport.h"

#include "base/color/ColorConversions.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/compile/GlyphCompile.h"
#include "renderer/data/LayerRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace Vorn
{
namespace
{

LayerRecord RecordOf(const CheckedAlbum& album, size_t index)
{
    LayerRecord record;
    std::memcpy(&record, album.layers.at(index).data(), sizeof(record));
    return record;
}

std::string Rect(float x0, float y0, float x1, float y1, const std::string& fill)
{
    return "Rect {" + fill + " float[2] {{" + std::to_string(x0) + ", " + std::to_string(y0) + "}, {" +
        std::to_string(x1) + ", " + std::to_string(y1) + "}}}\n";
}

std::string Fill(float r, float g, float b, float a = 1.0f)
{
    return "Fill {Color {float[4] {{" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
        std::to_string(a) + "}}}}";
}

void ExpectBox(const LayerRecord& record, float x0, float y0, float x1, float y1, const std::string& what)
{
    EXPECT_FLOAT_EQ(record.box[0], x0) << what;
    EXPECT_FLOAT_EQ(record.box[1], y0) << what;
    EXPECT_FLOAT_EQ(record.box[2], x1) << what;
    EXPECT_FLOAT_EQ(record.box[3], y1) << what;
}

CompiledAlbum CompileGlyphs(const std::string& text)
{
    CompiledAlbum compiled = CompileMorvelText(text, AlbumMode::kGlyphs);
    EXPECT_EQ(compiled.result, kResultOkay) << text;
    EXPECT_EQ(compiled.problem, "") << text;
    EXPECT_EQ(ValidateAlbumFile(compiled.file.data(), compiled.file.size()), kResultOkay) << text;
    EXPECT_EQ(compiled.album.albumWords[2], 0u) << "glyph albums have no pictures";
    return compiled;
}

TEST(GlyphAlbumTest, LayersBecomeGlyphs)
{
    const std::string red = Fill(1, 0, 0);
    const struct
    {
        std::string text;
        std::vector<std::array<float, 4>> boxes; // one per record, in order
    } cases[] = {
        // No Layer: one glyph of every filled geometry.
        {Rect(0, 0, 1, 1, red) + "Group {" + Rect(2, 3, 4, 5, red) + "}", {{0, 0, 4, 5}}},
        // One Layer and geometry outside it: still one glyph of everything.
        {"Layer {" + Rect(0, 0, 1, 1, red) + "}" + Rect(6, 6, 7, 8, red), {{0, 0, 7, 8}}},
        // Three Layers: three glyphs in Layer order; geometry outside them is left out.
        {"Layer {" + Rect(0, 0, 1, 1, red) + "} Layer {" + Rect(2, 2, 3, 4, red) + "}" + Rect(9, 9, 10, 10, red) +
                "Layer {" + Rect(5, 0, 6, 1, red) + Rect(5, 1, 7, 2, red) + "}",
            {{0, 0, 1, 1}, {2, 2, 3, 4}, {5, 0, 7, 2}}},
        // Strokes and geometry without curves contribute nothing; an empty Layer compiles to an
        // empty glyph.
        {"Layer {" + Rect(0, 0, 1, 1, red) + Rect(0, 0, 5, 5, "Stroke {}") + "Path {" + red + "}} Layer {" +
                Rect(3, 3, 4, 4, "Stroke {}") + "}",
            {{0, 0, 1, 1}, {0, 0, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        CompiledAlbum compiled = CompileGlyphs(c.text);
        ASSERT_EQ(compiled.album.layers.size(), c.boxes.size()) << c.text;
        EXPECT_EQ(compiled.album.albumWords[0], uint32_t(c.boxes.size()));
        for (size_t i = 0; i < c.boxes.size(); ++i)
        {
            LayerRecord record = RecordOf(compiled.album, i);
            ExpectBox(record, c.boxes[i][0], c.boxes[i][1], c.boxes[i][2], c.boxes[i][3], c.text);
            EXPECT_EQ(record.flags & kLayerColorLayers, 0) << c.text;
            EXPECT_EQ(record.flags & kLayerLinear, kLayerLinear * (c.boxes[i][2] > 0)) << c.text;
        }
    }
}

TEST(GlyphAlbumTest, ColourRunsBecomeColourLayers)
{
    // Red, red, blue, red in drawing order: three colour layers (the two first reds, blue, red).
    const std::string text = Rect(0, 0, 1, 1, Fill(1, 0, 0)) + Rect(1, 0, 2, 1, Fill(1, 0, 0, 0.5f)) +
        Rect(2, 0, 3, 1, Fill(0, 0, 1)) + Rect(3, 0, 4, 1, Fill(1, 0, 0));
    CompiledAlbum compiled = CompileGlyphs(text);
    ASSERT_EQ(compiled.album.layers.size(), 1u);
    LayerRecord record = RecordOf(compiled.album, 0);
    EXPECT_EQ(record.flags, kLayerColorLayers | kLayerLinear);
    ExpectBox(record, 0, 0, 4, 1, text);
    const CheckedTexture& band = compiled.album.band;
    auto word = [&](int32_t texel, int32_t half) {
        size_t at = (size_t(record.layerTableLocation[1]) * band.width + record.layerTableLocation[0] + texel) * 4;
        return uint32_t(band.texels[at + 2 * half]) | uint32_t(band.texels[at + 2 * half + 1]) << 8;
    };
    EXPECT_EQ(word(0, 0), 3u);
    // Each layer's colour texel: linear red | green << 8, then blue | fourth byte << 8; the
    // keys carry a zero fourth byte whatever the fill's alpha.
    const uint8_t expected[3][3] = {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}};
    for (int32_t layer = 0; layer < 3; ++layer)
    {
        EXPECT_EQ(word(2 + 2 * layer, 0), uint32_t(expected[layer][0] | expected[layer][1] << 8)) << layer;
        EXPECT_EQ(word(2 + 2 * layer, 1), uint32_t(expected[layer][2])) << layer;
    }
}

TEST(GlyphAlbumTest, FillsDifferingOnlyInAlphaShareOneColour)
{
    CompiledAlbum compiled = CompileGlyphs(Rect(0, 0, 1, 1, Fill(0.2f, 0.4f, 0.6f, 1.0f)) +
        Rect(1, 0, 2, 1, Fill(0.2f, 0.4f, 0.6f, 0.1f)));
    EXPECT_EQ(RecordOf(compiled.album, 0).flags, kLayerLinear);
}

TEST(GlyphAlbumTest, CanvasMapsIntoTheUnitSquare)
{
    // A canvas 200 wide and 100 high sits in the middle of a 200 x 200 square: world (200, 100)
    // maps to (1, 0.75), world (0, 0) to (0, 0.25).
    CompiledAlbum compiled = CompileGlyphs("Canvas {Range {float[2] {{0, 200}, {0, 100}}}}\n" +
        Rect(0, 0, 200, 100, Fill(0, 0, 0)) + Rect(50, 25, 100, 50, Fill(0, 0, 0)));
    ExpectBox(RecordOf(compiled.album, 0), 0.0f, 0.25f, 1.0f, 0.75f, "canvas");
}

TEST(GlyphAlbumTest, GlyphsThatCannotBeCompiledFailTheAlbum)
{
    // 8194 curves in one glyph, spread over two geometries: a polygon of 8190 edges round a
    // circle and a rectangle.
    std::string many = "Polygon {Fill {} " + RingPoints(8190, 100) + "}\n";
    const std::string texts[] = {
        many + Rect(0, 0, 1, 1, "Fill {}"),
        "Layer {" + Rect(0, 0, 1, 1, "Fill {}") + "} Layer {" + many + Rect(0, 0, 1, 1, "Fill {}") + "}",
    };
    for (const std::string& text : texts)
    {
        CompiledAlbum compiled = CompileMorvelText(text, AlbumMode::kGlyphs);
        EXPECT_EQ(compiled.result, kResultAlbumTooLarge);
        EXPECT_TRUE(compiled.file.empty()) << "nothing is written";
    }
    // 8192 curves still fit.
    CompiledAlbum fits = CompileMorvelText(many, AlbumMode::kGlyphs);
    EXPECT_EQ(fits.result, kResultOkay);
}

} // namespace
} // namespace Vorn
