#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/typography/FontFromPictures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/structures/StrokeStructure.h"
#include "compiler/svg/SvgReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

TEST(FontFromPictures, CodePointsFromNames)
{
    struct Case
    {
        const char* name;
        uint32_t codePoint;
        int32_t sequenceCount;
    };
    const Case cases[] = {
        {"41.svg", 0x41, 1},
        {"a.svg", 0xA, 1},
        {"1F600.svg", 0x1F600, 1},
        {"10ffff.svg", 0x10FFFF, 1},
        {"00000041.svg", 0x41, 1},
        {"000000041.svg", 0, 0}, // nine digits
        {"110000.svg", 0, 0},
        {"ffffffff.svg", 0, 0},
        {"0.svg", 0, 0},
        {"readme.txt", 0, 0},
        {"", 0, 0},
        {"1f468-200d-1f469.svg", 0x1F468, 3},
        {"1f468-.svg", 0x1F468, 0},
        {"1f468-zz.svg", 0x1F468, 0},
        {"1f468-0-41.svg", 0x1F468, 0},
    };
    for (const Case& c : cases)
    {
        const char* cursor = c.name;
        EXPECT_EQ(ParseHexCodePoint(&cursor), c.codePoint) << c.name;
        cursor = c.name;
        InlineArray<uint32_t, 16> codePoints;
        EXPECT_EQ(ParseCodePointSequence(&cursor, codePoints), c.sequenceCount) << c.name;
    }
    const char* cursor = "1f468-200d-1f469.svg";
    InlineArray<uint32_t, 16> codePoints;
    ASSERT_EQ(ParseCodePointSequence(&cursor, codePoints), 3);
    EXPECT_EQ(codePoints[1], 0x200Du);
    EXPECT_EQ(codePoints[2], 0x1F469u);
    EXPECT_STREQ(cursor, ".svg");
}

// Morvel pictures on a canvas of 100 by 100.
std::string Picture(const std::string& body)
{
    return "Canvas {Range {float[2] {{0, 100}, {0, 100}}}} " + body;
}

const char kRedSquare[] = "Rect {Fill {Color {float[3] {{1, 0, 0}}}} float[2] {{0, 0}, {50, 50}}}";
const char kBlueSquare[] = "Rect {Fill {Color {uint8[3] {{0, 0, 255}}}} float[2] {{50, 50}, {100, 100}}}";

struct PictureSet
{
    std::vector<std::string> names;
    std::vector<std::unique_ptr<MorvelDocument>> documents;
    std::vector<PictureFile> files;

    void Add(const char* name, const std::string& text)
    {
        names.push_back(name);
        documents.push_back(std::make_unique<MorvelDocument>());
        if (!text.empty())
        {
            EXPECT_EQ(documents.back()->ParseText(text.c_str()), kResultOkay) << name;
        }
    }

    const PictureFile* Files()
    {
        files.clear();
        for (size_t i = 0; i < names.size(); ++i)
            files.push_back({names[i].c_str(), documents[i].get()});
        return files.data();
    }
};

// What a stream of messages received.
struct MessageCapture
{
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);

    ~MessageCapture() { std::free(text); }
    std::string Close()
    {
        std::fclose(stream);
        return std::string(text, size);
    }
};

std::string LayerList(const GlyphStructure* glyph)
{
    const EmojiStructure* emoji = glyph->emoji;
    std::string text;
    for (int32_t i = 0; emoji && i < emoji->layerGlyphs.count; ++i)
    {
        char color[16];
        std::snprintf(color, sizeof(color), "%08X", emoji->layerColors[i]);
        text += (i ? " " : "") + std::to_string(emoji->layerGlyphs[i]) + ":" + color;
    }
    return text;
}

// Whether two glyphs hold the same curves, as floats.
struct CurveListCheck
{
    const GlyphStructure* a;
    const GlyphStructure* b;

    bool Same() const
    {
        if (a->curves.count != b->curves.count)
            return false;
        for (int32_t i = 0; i < a->curves.count; ++i)
        {
            const QuadraticBezier2& p = a->curves[i];
            const QuadraticBezier2& q = b->curves[i];
            if (p.p0.x != q.p0.x || p.p0.y != q.p0.y || p.p1.x != q.p1.x || p.p1.y != q.p1.y || p.p2.x != q.p2.x ||
                p.p2.y != q.p2.y)
                return false;
        }
        return true;
    }
};

TEST(FontFromPictures, GlyphsLayersAndCharacterMaps)
{
    PictureSet set;
    // Listed in byte order, as the directory gives them.
    set.Add("1f600.svg", Picture(kRedSquare));
    set.Add("41.svg", Picture(std::string(kRedSquare) + " " + kBlueSquare + " " + kRedSquare));
    set.Add("41-42.svg", Picture("Rect {float[2] {{25, 25}, {75, 75}}}"));
    set.Add("42.svg", Picture("Layer {Group {Translation {float[2] {{10, 0}}} Circle {Radius {float {10}} "
                              "Fill {Color {float[3] {{0, 1, 0}}}} float[2] {{50, 50}}}}}"));
    set.Add("43.svg", Picture("Layer {}"));
    set.Add("44.svg", Picture("Rect {Fill {Color {float[3] {{1, 1, 0}}}} Stroke {float {2} Color {float[3] {{0, 0, "
                              "0}}}} Translation {float[2] {{10, 10}}} float[2] {{0, 0}, {10, 10}}}"));
    set.Add("45.svg", ""); // did not load
    set.Add("readme.txt", Picture(kRedSquare));
    set.documents[6].reset();

    MorvelDocument target;
    MessageCapture messages;
    ASSERT_EQ(BuildFontFromPictures(int32_t(set.names.size()), set.Files(), &target, messages.stream), kResultOkay);
    EXPECT_EQ(messages.Close(), "Warning: Picture holds no geometry; picture skipped:\n43.svg\n");

    const FontStructure* font = static_cast<const FontStructure*>(FindStructure(target, 'font'));
    ASSERT_NE(font, nullptr);
    // 0 empty; 1 U+1F600, 2 its layer; 3 U+0041, 4 its blue layer (its red layers share 2);
    // 5 U+0042, 6 its layer; 7 U+0044, 8 its layer; 9 the sequence, 10 its layer.
    ASSERT_EQ(font->glyphCount, 11u);
    EXPECT_EQ(LayerList(font->GetGlyph(1)), "2:FF0000FF");
    EXPECT_EQ(LayerList(font->GetGlyph(3)), "2:FF0000FF 4:FFFF0000 2:FF0000FF");
    EXPECT_EQ(LayerList(font->GetGlyph(5)), "6:FF00FF00");
    EXPECT_EQ(LayerList(font->GetGlyph(7)), "8:FF00FFFF");
    // No fill: opaque black.
    EXPECT_EQ(LayerList(font->GetGlyph(9)), "10:FF000000");
    for (uint32_t layer : {2u, 4u, 6u, 8u, 10u})
        EXPECT_EQ(font->GetGlyph(layer)->emoji, nullptr) << layer;

    // The canvas maps onto the unit square moved down by 0.125, transforms included.
    struct Bounds
    {
        uint32_t glyph;
        Box2 box;
    };
    const Bounds bounds[] = {
        {2, Box2(0.0f, -0.125f, 0.5f, 0.375f)},
        {4, Box2(0.5f, 0.375f, 1.0f, 0.875f)},
        {6, Box2(0.5f, 0.275f, 0.7f, 0.475f)},
        // The stroked square: its curves moved once, by the Translation and the canvas map.
        {8, Box2(0.1f, -0.025f, 0.2f, 0.075f)},
        {10, Box2(0.25f, 0.125f, 0.75f, 0.625f)},
    };
    for (const Bounds& b : bounds)
    {
        const Box2& box = font->GetGlyph(b.glyph)->bounds;
        EXPECT_NEAR(box.min.x, b.box.min.x, 1e-6f) << b.glyph;
        EXPECT_NEAR(box.min.y, b.box.min.y, 1e-6f) << b.glyph;
        EXPECT_NEAR(box.max.x, b.box.max.x, 1e-6f) << b.glyph;
        EXPECT_NEAR(box.max.y, b.box.max.y, 1e-6f) << b.glyph;
    }
    EXPECT_NE(FindStructure(target, 'strk'), nullptr);

    std::string text = WriteMorvelText(target);
    const char* parts[] = {
        "Font (glyph_count = 11)\n",
        "\tGlyph (index = 2)\t\t// U+01F600:0, U+0041:0, U+0041:2\n",
        "\tGlyph (index = 3)\t\t// U+0041\n\t{\n\t\tAdvance {float {1.0}}\n\n\t\tEmoji\n\t\t{\n\t\t\tComponent\n"
        "\t\t\t{\n\t\t\t\tuint32 {2, 4, 2}\n\t\t\t\tColor {uint8[4] {{255, 0, 0, 255}, {0, 0, 255, 255}, "
        "{255, 0, 0, 255}}}\n\t\t\t}\n\t\t}\n\n\t\tSequence (feature = 'ccmp')\n\t\t{\n\t\t\tMatch {uint32 {5}}\n"
        "\t\t\tRule (kind = 'rall') {uint32 {9}}\n\t\t}\n\t}\n",
        "\tGlyph (index = 9)\t\t// {U+0041 # U+0042}.ccmp\n",
        "\tGlyph (index = 10)\t\t// {U+0041 # U+0042}.ccmp:0\n",
        "\tCharMap (char = 0x0041)\n\t{\n\t\tuint16 {3, 5}\n\t}\n\n"
        "\tCharMap (char = 0x0044)\n\t{\n\t\tuint16 {7}\n\t}\n\n"
        "\tCharMap (char = 0x0001F600)\n\t{\n\t\tuint16 {1}\n\t}\n}\n",
    };
    for (const char* part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // Every layer glyph's geometry carries exactly one transform, a Transform first.
    EXPECT_EQ(text.find("Translation"), std::string::npos);

    // The written font reads back into the same glyphs, layers and mappings.
    MorvelDocument again;
    ASSERT_EQ(again.ParseText(text.c_str()), kResultOkay) << again.errorLine << "\n" << text;
    EXPECT_EQ(WriteMorvelText(again), text);
    const FontStructure* reread = static_cast<const FontStructure*>(FindStructure(again, 'font'));
    for (uint32_t glyph : {1u, 3u, 5u, 7u, 9u})
        EXPECT_EQ(LayerList(reread->GetGlyph(glyph)), LayerList(font->GetGlyph(glyph))) << glyph;
    EXPECT_EQ(reread->characterTable[0x1F600], 1);
    EXPECT_EQ(reread->characterTable[0x42], 5);
    EXPECT_EQ(reread->characterTable[0x43], 0);
}

TEST(FontFromPictures, PassedOverNames)
{
    PictureSet set;
    set.Add("41.svg", Picture(kRedSquare));
    set.Add("41.svg.bak-1", Picture(kBlueSquare)); // 0x41 then "svg": no code point
    set.Add("1f468-.svg", Picture(kBlueSquare));
    set.Add("1f468-zz.svg", Picture(kBlueSquare));
    set.Add("1f469-41.svg", Picture(kBlueSquare)); // U+1F469 has no glyph
    set.Add("41-41-41.svg", Picture(kBlueSquare));
    set.Add("41-zz.svg", Picture(kBlueSquare));
    set.Add("a.svg", Picture("Rect {float[2] {{0, 0}, {50, 50}}}"));
    set.Add("ffffffff.svg", Picture(kBlueSquare));
    set.Add("41", Picture(kBlueSquare)); // the later file takes U+0041 over
    set.Add("10FFFF.svg", Picture(kBlueSquare));
    MorvelDocument target;
    ASSERT_EQ(BuildFontFromPictures(int32_t(set.names.size()), set.Files(), &target, nullptr), kResultOkay);
    const FontStructure* font = static_cast<const FontStructure*>(FindStructure(target, 'font'));
    // 0 empty; 1 the first U+0041, 2 its layer; 3 U+000A, sharing that layer in black; 4 the
    // second U+0041, 5 its layer; 6 U+10FFFF sharing it; 7 the sequence U+0041 U+0041 U+0041.
    EXPECT_EQ(LayerList(font->GetGlyph(3)), "2:FF000000");
    EXPECT_EQ(LayerList(font->GetGlyph(6)), "5:FFFF0000");
    EXPECT_EQ(LayerList(font->GetGlyph(7)), "5:FFFF0000");
    EXPECT_EQ(font->characterTable[0x41], 4);
    EXPECT_EQ(font->characterTable[0x10FFFF], 6);
    EXPECT_EQ(font->glyphCount, 8u);
    std::string text = WriteMorvelText(target);
    EXPECT_NE(text.find("\tGlyph (index = 1)\t\t// <1>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tCharMap (char = 0x0010FFFF)\n\t{\n\t\tuint16 {6}\n\t}\n}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tGlyph (index = 7)\t\t// {U+0041 # U+0041 # U+0041}.ccmp\n"), std::string::npos) << text;
}

TEST(FontFromPictures, EmptyInputGivesTheEmptyGlyph)
{
    MorvelDocument target;
    ASSERT_EQ(BuildFontFromPictures(0, nullptr, &target, nullptr), kResultOkay);
    EXPECT_EQ(WriteMorvelText(target), "// Morvel\n\nFont (glyph_count = 1)\n{\n\tGlyph (index = 0)\t\t// <0>\n\t{\n\t}\n}\n");
}

// Pictures the font cannot take: a picture without a canvas, and a geometry whose resolve fails
// once it is moved (checked, not transformed a second time).
TEST(FontFromPictures, RefusedPictures)
{
    PictureSet set;
    set.Add("41.svg", kRedSquare);
    MorvelDocument target;
    MessageCapture messages;
    ASSERT_EQ(BuildFontFromPictures(1, set.Files(), &target, messages.stream), kResultOkay);
    EXPECT_EQ(messages.Close(), "Warning: Picture has no canvas area; picture skipped:\n41.svg\n");
    EXPECT_EQ(static_cast<const FontStructure*>(FindStructure(target, 'font'))->glyphCount, 1u);

    // A canvas given from right to left is no missing canvas: the picture maps mirrored.
    PictureSet mirrored;
    mirrored.Add("41.svg", std::string("Canvas {Range {float[2] {{100, 0}, {0, 100}}}} ") + kRedSquare);
    MorvelDocument mirroredFont;
    ASSERT_EQ(BuildFontFromPictures(1, mirrored.Files(), &mirroredFont, nullptr), kResultOkay);
    const FontStructure* font = static_cast<const FontStructure*>(FindStructure(mirroredFont, 'font'));
    ASSERT_EQ(font->glyphCount, 3u);
    const Box2& box = font->GetGlyph(2)->bounds;
    EXPECT_EQ(box.min.x, 0.5f);
    EXPECT_EQ(box.max.x, 1.0f);
    EXPECT_EQ(box.min.y, -0.125f);
    EXPECT_EQ(box.max.y, 0.375f);

    PictureSet broken;
    broken.Add("41.svg", Picture(kRedSquare));
    StructureNode* rect = FindStructure(*broken.documents[0], 'rect');
    rect->AppendChild(new StrokeStructure);
    rect->AppendChild(new StrokeStructure);
    MorvelDocument failed;
    EXPECT_EQ(BuildFontFromPictures(1, broken.Files(), &failed, nullptr), kResultExtraStructure);
}

// The loader the compiler uses, in brief: SVG through the SVG reader, anything else as Morvel
// text, the document resolved.
bool LoadPicture(const char* path, MorvelDocument* document, FILE* messages)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    std::string name(path);
    bool loaded = name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0
                      ? SvgReader().ReadDocument(text.c_str(), &document->root) && document->Resolve() == kResultOkay
                      : document->ParseText(text.c_str()) == kResultOkay;
    if (!loaded)
        std::fprintf(messages, "Cannot load:\n%s\n", name.substr(name.rfind('/') + 1).c_str());
    return loaded;
}

// A directory of SVG pictures named by code points, single and in a sequence, with colour
// layers, a picture inside a Layer, one without shapes, files that are no pictures, a name of
// nine digits and a subdirectory.
TEST(FontFromPictures, DirectoryOfSvgPictures)
{
    MorvelDocument target;
    MessageCapture messages;
    ASSERT_TRUE(BuildFontFromDirectory(VORN_SOURCE_DIR "/tests/fixtures/fontpictures", LoadPicture, &target,
                                       messages.stream));
    // Files come in byte order of their names; the subdirectory is no file.
    EXPECT_EQ(messages.Close(), "Cannot load:\n46.svg\nCannot load:\nnotes.txt\n"
                                "Warning: Picture holds no geometry; picture skipped:\n43.svg\n");

    const FontStructure* font = static_cast<const FontStructure*>(FindStructure(target, 'font'));
    ASSERT_NE(font, nullptr);
    // 0 empty; U+1F468 1 with layers 2, 3; U+1F469 4 sharing both; U+1F600 5 with 6, 7, 8;
    // U+0041 9 with 10, 11; U+0042 12 with 13; U+200D 14 (empty); the sequence 15 with 16.
    ASSERT_EQ(font->glyphCount, 17u);
    struct Layers
    {
        uint32_t glyph;
        const char* layers;
    };
    const Layers layers[] = {
        {1, "2:FF13458B 3:FFFF0000"},
        {4, "2:FF13458B 3:FF800080"},
        {5, "6:FF00D7FF 7:FF000000 8:FF00D7FF"},
        {9, "10:FF0000FF 11:FFFF0000"},
        {12, "13:FF008000"},
        {15, "16:FF13458B"},
    };
    for (const Layers& l : layers)
        EXPECT_EQ(LayerList(font->GetGlyph(l.glyph)), l.layers) << l.glyph;
    EXPECT_EQ(font->GetGlyph(14)->FindFirstChildOfType('emoj'), nullptr);
    // Two rectangles of one colour in a row are one layer.
    EXPECT_EQ(font->GetGlyph(7)->curves.count, 8);

    // The canvas of 64 by 64, its y axis flipped by the reader, onto the unit square moved
    // down by 0.125: the red square x 8 to 32, y 8 to 32.
    const Box2& red = font->GetGlyph(10)->bounds;
    EXPECT_EQ(red.min.x, 0.125f);
    EXPECT_EQ(red.max.x, 0.5f);
    EXPECT_EQ(red.min.y, 0.375f);
    EXPECT_EQ(red.max.y, 0.75f);

    std::string text = WriteMorvelText(target);
    const char* parts[] = {
        "\tGlyph (index = 2)\t\t// U+01F468:0, U+01F469:0\n",
        "\tGlyph (index = 14)\t\t// U+200D\n\t{\n\t}\n",
        "\tGlyph (index = 15)\t\t// {U+01F468 # U+200D # U+01F469}.ccmp\n",
        "\tGlyph (index = 16)\t\t// {U+01F468 # U+200D # U+01F469}.ccmp:0\n",
        "\t\tSequence (feature = 'ccmp')\n\t\t{\n\t\t\tMatch {uint32 {14}}\n\t\t\tMatch {uint32 {4}}\n"
        "\t\t\tRule (kind = 'rall') {uint32 {15}}\n\t\t}\n",
        "\tCharMap (char = 0x0041)\n\t{\n\t\tuint16 {9, 12}\n\t}\n\n"
        "\tCharMap (char = 0x200D)\n\t{\n\t\tuint16 {14}\n\t}\n\n"
        "\tCharMap (char = 0x0001F468)\n\t{\n\t\tuint16 {1, 4}\n\t}\n\n"
        "\tCharMap (char = 0x0001F600)\n\t{\n\t\tuint16 {5}\n\t}\n}\n",
    };
    for (const char* part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // Each shared layer glyph is written once.
    EXPECT_EQ(text.find("Glyph (index = 2)"), text.rfind("Glyph (index = 2)"));

    MorvelDocument again;
    ASSERT_EQ(again.ParseText(text.c_str()), kResultOkay) << again.errorLine;
    EXPECT_EQ(WriteMorvelText(again), text);
    const FontStructure* reread = static_cast<const FontStructure*>(FindStructure(again, 'font'));
    ASSERT_EQ(reread->glyphCount, 17u);
    for (const Layers& l : layers)
        EXPECT_EQ(LayerList(reread->GetGlyph(l.glyph)), l.layers) << l.glyph;
    for (uint32_t glyph = 0; glyph < 17; ++glyph)
    {
        const CurveListCheck check{font->GetGlyph(glyph), reread->GetGlyph(glyph)};
        EXPECT_TRUE(check.Same()) << glyph;
    }
    EXPECT_EQ(reread->characterTable[0x200D], 14);
    EXPECT_EQ(reread->characterTable[0x1F469], 4);
}

// A picture that loads but whose geometry refuses to resolve once it is in the font: the font
// does not resolve, which the mode reports as an error.
TEST(FontFromPictures, FontThatDoesNotResolveIsAnError)
{
    PictureLoader loadBroken = [](const char* path, MorvelDocument* document, FILE* messages) {
        if (!LoadPicture(path, document, messages))
            return false;
        if (std::string(path).find("/41.svg") != std::string::npos)
        {
            StructureNode* rect = FindStructure(*document, 'rect');
            rect->AppendChild(new StrokeStructure);
            rect->AppendChild(new StrokeStructure);
        }
        return true;
    };
    MorvelDocument target;
    MessageCapture messages;
    EXPECT_FALSE(BuildFontFromDirectory(VORN_SOURCE_DIR "/tests/fixtures/fontpictures", loadBroken, &target,
                                        messages.stream));
    std::string expected = std::string("Error: The font built from the pictures does not resolve ('EXSB').\n") +
                           ResultMessage(kResultExtraStructure) + "\n";
    std::string text = messages.Close();
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), expected.size())), expected) << text;
}

} // namespace
} // namespace Vorn
