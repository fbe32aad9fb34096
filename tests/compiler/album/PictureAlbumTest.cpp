// Picture albums: pictures per Layer, layer entries and meshes, inherited opacity, picture flags,
// and albums that do not fit refused before anything is written past a table or texture.
#include "compiler/album/AlbumTestSupport.h"

#include "compiler/album/AlbumGeometry.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/album/PictureAlbum.h"
#include "renderer/data/DataFileValidate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

CompiledAlbum CompilePictures(const std::string& text, AlbumMode mode = AlbumMode::kPictures)
{
    CompiledAlbum compiled = CompileMorvelText(text, mode);
    EXPECT_EQ(compiled.result, kResultOkay) << text;
    EXPECT_EQ(compiled.problem, "") << text;
    EXPECT_EQ(ValidateAlbumFile(compiled.file.data(), compiled.file.size()), kResultOkay) << text;
    return compiled;
}

// The byte a linear channel becomes: sRGB-encoded in double precision, then int(v * 255 + 0.5).
uint8_t SrgbByte(double c)
{
    double v = c < 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return uint8_t(int(v * 255.0 + 0.5));
}

uint32_t Word(const CompiledAlbum& compiled, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, compiled.file.data() + offset, 4);
    return value;
}

TEST(PictureAlbumTest, FilledAndStrokedRectangle)
{
    CompiledAlbum compiled = CompilePictures(
        "Rect {Fill {Color {float[4] {{0.5, 0.25, 1, 0.5}}}} Stroke {float {2} Color {float[3] {{0, 1, 0}}}} "
        "float[2] {{10, 20}, {50, 40}}}");
    const CheckedAlbum& album = compiled.album;
    ASSERT_EQ(album.pictures.size(), 1u);
    const CheckedPicture& picture = album.pictures[0];
    EXPECT_EQ(album.albumWords[0], 1u); // one fill layer
    ASSERT_EQ(picture.entries.size(), 2u);
    ASSERT_EQ(picture.meshes.size(), 1u);
    EXPECT_EQ(picture.flags, 1u | 2u); // straight edges, strokes
    // The record's offsets: entries right after the one record, meshes after the two entries.
    const size_t record = 80 + album.albumWords[3];
    EXPECT_EQ(Word(compiled, record + 40), 64u);
    EXPECT_EQ(Word(compiled, record + 44), 128u);
    const CheckedEntry& fill = picture.entries[0];
    const CheckedEntry& stroke = picture.entries[1];
    EXPECT_EQ(fill.index, 0);
    EXPECT_EQ(stroke.index, -1);
    const uint8_t fillColor[4] = {SrgbByte(0.5), SrgbByte(0.25), 255, 128};
    EXPECT_EQ(std::memcmp(fill.color, fillColor, 4), 0);
    const uint8_t strokeColor[4] = {0, 255, 0, 255};
    EXPECT_EQ(std::memcmp(stroke.color, strokeColor, 4), 0);
    // Both place the unit square of the 40 x 20 box at its corner.
    for (const CheckedEntry* entry : {&fill, &stroke})
    {
        const float matrix[4] = {40, 0, 0, 40};
        EXPECT_EQ(std::memcmp(entry->matrix, matrix, sizeof(matrix)), 0);
        EXPECT_EQ(entry->translation[0], 10.0f);
        EXPECT_EQ(entry->translation[1], 20.0f);
    }
    const float bounds[4] = {10, 20, 50, 40};
    EXPECT_EQ(std::memcmp(picture.bounds, bounds, sizeof(bounds)), 0);
    // The mesh's vertices carry the stroke colour as linear bytes.
    ASSERT_GT(picture.meshes[0].vertexCount, 0u);
    ASSERT_GT(picture.meshes[0].triangleCount, 0u);
    EXPECT_EQ(album.vertices[0][36], 0);
    EXPECT_EQ(album.vertices[0][37], 255);
}

TEST(PictureAlbumTest, OpacityIsInheritedThroughGroups)
{
    const struct
    {
        std::string text;
        uint8_t alpha;
    } cases[] = {
        {"Group {Opacity {float {0.5}} Group {Opacity {float {0.5}} Rect {Fill {} float[2] {{0, 0}, {1, 1}}}}}", 64},
        {"Group {Opacity {float {0.5}} Rect {Opacity {float {0.5}} Fill {Color {float[4] {{0, 0, 0, 0.8}}}} "
         "float[2] {{0, 0}, {1, 1}}}}",
            51},
        // The chain ends at the Layer, whose own opacity changes nothing.
        {"Layer {Group {Opacity {float {0.5}} Rect {Fill {} float[2] {{0, 0}, {1, 1}}}}}", 128},
        {"Layer {Opacity {float {0.5}} Group {Opacity {float {0.5}} Rect {Fill {} float[2] {{0, 0}, {1, 1}}}}}", 128},
        {"Layer {Opacity {float {0.25}} Rect {Stroke {} float[2] {{0, 0}, {1, 1}}}}", 255},
        {"Group {Opacity {float {0.25}} Rect {Stroke {} float[2] {{0, 0}, {1, 1}}}}", 64},
    };
    for (const auto& c : cases)
    {
        CompiledAlbum compiled = CompileMorvelText(c.text, AlbumMode::kPictures);
        ASSERT_EQ(compiled.problem, "") << c.text;
        ASSERT_EQ(compiled.album.pictures.size(), 1u);
        ASSERT_EQ(compiled.album.pictures[0].entries.size(), 1u);
        EXPECT_EQ(compiled.album.pictures[0].entries[0].color[3], c.alpha) << c.text;
    }
}

TEST(PictureAlbumTest, PicturesPerLayer)
{
    const std::string canvas = "Canvas {Range {float[2] {{0, 8}, {0, 4}}}}\n";
    const std::string stroked = "Rect {Stroke {} float[2] {{0, 0}, {2, 2}}}";
    const std::string filled = "Rect {Fill {} float[2] {{0, 0}, {2, 2}}}";
    {
        // Two Layers, only the second with content.
        CompiledAlbum compiled = CompilePictures(canvas + "Layer {} Layer {" + filled + "}");
        const CheckedAlbum& album = compiled.album;
        ASSERT_EQ(album.pictures.size(), 2u);
        const size_t table = 80 + album.albumWords[3];
        for (size_t i = 0; i < 64; ++i)
            EXPECT_EQ(compiled.file[table + i], 0) << "empty picture byte " << i;
        EXPECT_EQ(Word(compiled, table + 64 + 40), 64u);
        const float rect[4] = {0, 0, 8, 4};
        EXPECT_EQ(std::memcmp(album.pictures[1].canvas, rect, sizeof(rect)), 0);
    }
    {
        // Two Layers of one stroke each: each picture's stroke is its own mesh -1.
        CompiledAlbum compiled = CompilePictures("Layer {" + stroked + "} Layer {" + filled + stroked + "}");
        const CheckedAlbum& album = compiled.album;
        ASSERT_EQ(album.pictures.size(), 2u);
        EXPECT_EQ(album.pictures[0].entries[0].index, -1);
        EXPECT_EQ(album.pictures[1].entries[0].index, 0);
        EXPECT_EQ(album.pictures[1].entries[1].index, -1);
        // Picture 1's mesh offset points at the second mesh entry: 64 + 3 entries of 32 + 16.
        const size_t table = 80 + album.albumWords[3];
        EXPECT_EQ(Word(compiled, table + 64 + 44), 64u + 3 * 32 + 16);
        EXPECT_EQ(album.pictures[1].meshes[0].firstVertex, album.pictures[0].meshes[0].vertexCount);
    }
    {
        // A drawing without geometry: one picture with its canvas and entry offset, no entries.
        CompiledAlbum compiled = CompilePictures(canvas);
        ASSERT_EQ(compiled.album.pictures.size(), 1u);
        EXPECT_EQ(Word(compiled, 80 + compiled.album.albumWords[3] + 40), 64u);
        EXPECT_EQ(compiled.album.pictures[0].canvas[2], 8.0f);
    }
}

TEST(PictureAlbumTest, PictureFlagsFromTheFills)
{
    const struct
    {
        std::string text;
        uint32_t flags;
    } cases[] = {
        {"Circle {Radius {float {1}} Fill {} float[2] {{0, 0}}}", 0},
        {"Rect {Fill (rule = \"evenodd\") {} float[2] {{0, 0}, {1, 1}}}", 1 | 8},
        {"Circle {Radius {float {1}} Fill {Gradient {float[3] {{1, 0, 0}} Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}} "
         "float[2] {{0, 0}}}",
            4},
        {"Line {Stroke {} float[2] {{0, 0}, {1, 1}}}", 2},
    };
    for (const auto& c : cases)
    {
        CompiledAlbum compiled = CompilePictures(c.text);
        ASSERT_EQ(compiled.album.pictures.size(), 1u);
        EXPECT_EQ(compiled.album.pictures[0].flags, c.flags) << c.text;
    }
}

TEST(PictureAlbumTest, ImplicitClosingCurveIsNotStroked)
{
    // A polyline closed only for filling: its mesh hugs the two drawn segments of the unit
    // square, (0, 0) to (1, 0) to (1, 1), and never reaches the closing diagonal's middle.
    CompiledAlbum compiled = CompilePictures("Line {Fill {} Stroke {float {0.5}} float[2] {{0, 0}, {10, 0}, {10, 10}}}");
    ASSERT_EQ(compiled.album.pictures.size(), 1u);
    ASSERT_FALSE(compiled.album.vertices.empty());
    for (const auto& vertex : compiled.album.vertices)
    {
        float p[2];
        std::memcpy(p, vertex.data(), sizeof(p));
        float toBottom = std::fabs(p[1]) + std::max(0.0f, std::max(-p[0], p[0] - 1.0f));
        float toRight = std::fabs(p[0] - 1.0f) + std::max(0.0f, std::max(-p[1], p[1] - 1.0f));
        EXPECT_LE(std::min(toBottom, toRight), 0.2f) << p[0] << ", " << p[1];
    }
}

// An album that does not fit is refused with nothing written.
TEST(PictureAlbumTest, AlbumsThatDoNotFitAreRefused)
{
    std::string ring = RingPoints(8200, 100);
    // Round dashes: many stroke pieces, so vertex numbers pass 65535.
    std::string dashes;
    for (int i = 0; i < 40; ++i)
        dashes += "Circle {Radius {float {100}} Stroke (cap = \"round\", join = \"round\") {float {1} "
                  "Dash {float[2] {{0.5, 0.5}}}} float[2] {{0, 0}}}\n";
    const std::string texts[] = {
        "Polygon {Fill {} " + ring + "}",           // a fill layer of more than 8192 curves
        "Polygon {Stroke {} " + ring + "}",         // a stroke subpath of more than 8192 curves
        dashes,                                     // more than 65536 mesh vertices
    };
    for (const std::string& text : texts)
    {
        CompiledAlbum compiled = CompileMorvelText(text, AlbumMode::kPictures);
        EXPECT_EQ(compiled.result, kResultAlbumTooLarge) << text.substr(0, 40);
        EXPECT_TRUE(compiled.file.empty());
    }
}

// Texture space runs out in the counting pass, which moves the real cursors through textures
// without texels; the build refuses as well instead of writing past its textures.
TEST(PictureAlbumTest, TexturesThatRunFullAreRefused)
{
    MorvelDocument document;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "Circle {Radius {float {10}} Fill {} Stroke {float {2} Dash {float[2] {{3, 2}}}} float[2] {{0, 0}}}\n";
    ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay);
    AlbumGeometry album;
    CollectAlbumGeometry(&document, &album);
    ASSERT_EQ(album.geometries.count, 12);

    // What the whole picture takes of large textures.
    TextureBuffer curve = {nullptr, 'HLF4', 4096, 2048, 0, 0};
    TextureBuffer band = {nullptr, '16U2', 4096, 8192, 0, 0};
    PictureCounts counts = {};
    ASSERT_EQ(CountLayerPicture(&document, 12, album.geometries.items, &curve, &band, &counts), kResultOkay);
    EXPECT_EQ(counts.fills, 12);
    EXPECT_EQ(counts.strokes, 12);
    ASSERT_GT(curve.row * 4096 + curve.x, 600) << "the picture needs some curve texels";

    // The same picture in textures with a few rows of 64 texels: counting fails, and so does
    // a build into real textures of that size, which must not write beyond them (the
    // sanitizers watch the exact-size buffers).
    const int32_t rows = 4;
    for (bool real : {false, true})
    {
        std::vector<uint64_t> curveTexels(real ? 64 * rows : 0);
        std::vector<uint32_t> bandTexels(real ? 4096 * 2 : 0);
        TextureBuffer smallCurve = {real ? curveTexels.data() : nullptr, 'HLF4', 64, rows, 0, 0};
        TextureBuffer smallBand = {real ? bandTexels.data() : nullptr, '16U2', 4096, 2, 0, 0};
        if (!real)
        {
            PictureCounts small = {};
            EXPECT_EQ(CountLayerPicture(&document, 12, album.geometries.items, &smallCurve, &smallBand, &small),
                kResultAlbumTooLarge);
            continue;
        }
        std::vector<LayerRecord> layers(size_t(counts.fills));
        std::vector<LayerEntry> entries(size_t(counts.fills + counts.strokes));
        std::vector<MeshEntry> meshes(size_t(counts.strokes));
        std::vector<GlyphVertex> vertices(size_t(counts.vertices));
        std::vector<MeshTriangle> triangles(size_t(counts.triangles));
        PictureTables tables = {layers.data(), 0, entries.data(), 0, meshes.data(), 0, vertices.data(), 0,
            triangles.data(), 0};
        PictureRecord record = {};
        EXPECT_EQ(CompileLayerPicture(&document, 12, album.geometries.items, &smallCurve, &smallBand, &tables, &record),
            kResultAlbumTooLarge);
    }
}

} // namespace
} // namespace Vorn
