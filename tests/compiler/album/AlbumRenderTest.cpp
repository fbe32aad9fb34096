// Compiled albums drawn by the shader on Mesa's software rasteriser, read back and compared with
// the exact area of each pixel inside the drawing's own curves. The shapes sit on integer
// coordinates in boxes 64 units wide, so that every stored coordinate (half floats of the unit
// square included) is exact and the reference needs no rounding.
#include "compiler/album/AlbumTestSupport.h"

#include "renderer/data/DataFileValidate.h"
#include "renderer/geometry/LayerGeometry.h"
#include "renderer/geometry/PictureGeometry.h"
#include "renderer/shader/RenderFlags.h"
#include "support/CoverageOracle.h"
#include "support/CoverageStats.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

using namespace Test;

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 128;

// A shape in world units (y up) with its Morvel form.
struct Shape
{
    std::vector<QuadraticBezier2> curves;
    FillRule rule;
    std::string text;
};

QuadraticBezier2 Line(float x0, float y0, float x1, float y1)
{
    return {Point2(x0, y0), Point2(x1, y1), Point2(x1, y1)};
}

std::string Number(float v)
{
    return std::to_string(int(v));
}

// A closed polygon; with evenOdd its fill uses the even-odd rule.
Shape Polygon(const std::vector<Point2>& points, bool evenOdd)
{
    Shape shape;
    shape.rule = evenOdd ? FillRule::kEvenOdd : FillRule::kNonZero;
    shape.text = std::string("Polygon {Fill ") + (evenOdd ? "(rule = \"evenodd\") " : "") +
        "{Color {float[3] {{1, 1, 1}}}} float[2] {";
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Point2& a = points[i];
        const Point2& b = points[(i + 1) % points.size()];
        shape.curves.push_back(Line(a.x, a.y, b.x, b.y));
        shape.text += (i ? ", {" : "{") + Number(a.x) + ", " + Number(a.y) + "}";
    }
    shape.text += "}}\n";
    return shape;
}

// A lens of two quadratic curves from (x, y) to (x + 64, y) with controls 48 units above and
// below; its box is that of its control points, 64 x 48.
Shape Lens(float x, float y)
{
    Shape shape;
    shape.rule = FillRule::kNonZero;
    shape.curves.push_back({Point2(x, y + 24), Point2(x + 32, y + 72), Point2(x + 64, y + 24)});
    shape.curves.push_back({Point2(x + 64, y + 24), Point2(x + 32, y - 24), Point2(x, y + 24)});
    shape.text = "Path {Fill {Color {float[3] {{1, 1, 1}}}} float[2]* {M{" + Number(x) + ", " + Number(y + 24) + "}, Q{" +
        Number(x + 32) + ", " + Number(y + 72) + "}, {" + Number(x + 64) + ", " + Number(y + 24) + "}, Q{" +
        Number(x + 32) + ", " + Number(y - 24) + "}, {" + Number(x) + ", " + Number(y + 24) + "}}}\n";
    return shape;
}

// A five-pointed star of straight edges inside a 64 x 64 box at (x, y), drawn point to point so
// that its centre is wound twice.
std::vector<Point2> Star(float x, float y)
{
    return {Point2(x + 32, y + 64), Point2(x + 51, y), Point2(x, y + 40), Point2(x + 64, y + 40), Point2(x + 13, y)};
}

// A horizontal stroke with flat caps: the rectangle of its width around the line.
Shape StrokedLine(float x, float y, float width)
{
    Shape shape;
    shape.rule = FillRule::kNonZero;
    float h = width / 2;
    shape.curves = {Line(x, y - h, x + 64, y - h), Line(x + 64, y - h, x + 64, y + h), Line(x + 64, y + h, x, y + h),
        Line(x, y + h, x, y - h)};
    shape.text = "Line {Stroke {float {" + Number(width) + "} Color {float[3] {{1, 1, 1}}}} float[2] {{" + Number(x) +
        ", " + Number(y) + "}, {" + Number(x + 64) + ", " + Number(y) + "}}}\n";
    return shape;
}

class AlbumRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(SharedGlContext(&error), nullptr) << error;
        ASSERT_TRUE(target.Create(kWidth, kHeight, &error)) << error;
    }

    void Upload(const CheckedAlbum& album) { target.Upload(AlbumTextureData(album)); }

    // Draws the geometry with the shader variant of renderFlags, adding up the coverage.
    std::vector<double> Draw(uint32_t renderFlags, const std::vector<GlyphVertex>& vertices,
        const std::vector<uint32_t>& indices)
    {
        return DrawAlpha(&target, renderFlags, vertices, indices, GlTarget::Blend::kAdd);
    }

    GlTarget target;
};

// World (y up) to screen pixels (y down): x + dx, dy - y.
std::vector<OracleCurve> ToScreen(const std::vector<QuadraticBezier2>& curves, double dx, double dy)
{
    std::vector<OracleCurve> screen;
    for (const QuadraticBezier2& c : curves)
        screen.push_back({{c.p0.x + dx, c.p1.x + dx, c.p2.x + dx}, {dy - c.p0.y, dy - c.p1.y, dy - c.p2.y}});
    return screen;
}

// The exact coverage of disjoint shapes, added up.
std::vector<double> ExactShapes(const std::vector<Shape>& shapes, double dx, double dy, std::vector<OracleCurve>* all)
{
    std::vector<double> total(size_t(kWidth) * kHeight, 0.0);
    for (const Shape& shape : shapes)
    {
        std::vector<OracleCurve> screen = ToScreen(shape.curves, dx, dy);
        std::vector<double> exact = ExactCoverage(screen, kWidth, kHeight, shape.rule);
        for (size_t i = 0; i < total.size(); ++i)
            total[i] += exact[i];
        all->insert(all->end(), screen.begin(), screen.end());
    }
    return total;
}

// Far from every outline the drawing is exactly 0 or 1; near it within the shader's own
// approximation of the area.
void ExpectCoverage(const std::vector<double>& ours, const std::vector<double>& exact,
    const std::vector<OracleCurve>& outline, const std::string& what)
{
    std::vector<bool> near = NearOutline(outline, kWidth, kHeight, 1.75);
    std::vector<bool> far(near.size());
    for (size_t i = 0; i < near.size(); ++i)
        far[i] = !near[i];
    ErrorStats farStats = CompareCoverage(ours, exact, far);
    ErrorStats nearStats = CompareCoverage(ours, exact, near);
    std::printf("%s: near the outline %s\n", what.c_str(), nearStats.Text().c_str());
    EXPECT_LE(farStats.max, 1e-6) << what << ": " << farStats.Text();
    EXPECT_LE(nearStats.mean, 0.02) << what << ": " << nearStats.Text();
    EXPECT_LE(nearStats.max, 0.4) << what << ": " << nearStats.Text();
    double inside = 0.0;
    for (double v : exact)
        inside += v;
    EXPECT_GT(inside, 500.0) << what << ": the shapes lie on the screen";
}

TEST_F(AlbumRenderTest, GlyphAlbumMatchesItsCurves)
{
    // Two Layers: a star wound twice in the middle, and a lens beside a polygon with a hole.
    std::vector<Shape> first = {Polygon(Star(0, 0), false)};
    std::vector<Shape> second = {Lens(0, 0), Polygon({Point2(80, 0), Point2(144, 0), Point2(144, 64), Point2(80, 64)}, false)};
    std::string text = "Layer {";
    for (const Shape& shape : first)
        text += shape.text;
    text += "} Layer {";
    for (const Shape& shape : second)
        text += shape.text;
    text += "}";
    CompiledAlbum compiled = CompileMorvelText(text, AlbumMode::kGlyphs);
    ASSERT_EQ(compiled.result, kResultOkay);
    ASSERT_EQ(compiled.problem, "");
    ASSERT_EQ(compiled.album.layers.size(), 2u);
    Upload(compiled.album);
    const std::vector<Shape>* layers[2] = {&first, &second};
    for (int32_t k = 0; k < 2; ++k)
    {
        LayerRecord record;
        std::memcpy(&record, compiled.album.layers[k].data(), sizeof(record));
        // Layer units are world units here (no Canvas): one pixel per unit.
        const double dx = 20.25 + 10 * k;
        const double dy = 100.5;
        std::vector<GlyphVertex> vertices(4);
        std::vector<uint32_t> indices(6);
        GeometryBuffer buffer;
        buffer.vertexData = vertices.data();
        buffer.indexData = indices.data();
        buffer.indexType = kIndexType32;
        const float translation[2] = {float(dx), float(dy)};
        ColorGradient white = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0}, 0};
        BuildLayerGeometry(&record, translation, Matrix2(1, 0, 0, 1), &white, 0, kGeometryQuad, &buffer);
        std::vector<OracleCurve> outline;
        std::vector<double> exact = ExactShapes(*layers[k], dx, dy, &outline);
        ExpectCoverage(Draw(0, vertices, indices), exact, outline, "glyph " + std::to_string(k));
    }
}

TEST_F(AlbumRenderTest, PictureAlbumMatchesItsCurves)
{
    // Disjoint fills (nonzero and even-odd stars, a lens) and a stroke with flat caps.
    std::vector<Shape> shapes = {Polygon(Star(0, 0), false), Polygon(Star(70, 0), true), Lens(140, 10),
        StrokedLine(140, 90, 8)};
    std::string text;
    for (const Shape& shape : shapes)
        text += shape.text;
    for (AlbumMode mode : {AlbumMode::kPictures, AlbumMode::kFloatPictures})
    {
        std::string what = mode == AlbumMode::kPictures ? "picture, half texels" : "picture, float texels";
        CompiledAlbum compiled = CompileMorvelText(text, mode);
        ASSERT_EQ(compiled.result, kResultOkay) << what;
        ASSERT_EQ(compiled.problem, "") << what;
        ASSERT_EQ(ValidateAlbumFile(compiled.file.data(), compiled.file.size()), kResultOkay) << what;
        ASSERT_EQ(compiled.album.pictures.size(), 1u);
        Upload(compiled.album);
        const double dx = 10.5;
        const double dy = 110.25;
        const float position[2] = {float(dx), float(dy)};
        const float scale[2] = {1.0f, 1.0f};
        std::vector<GlyphVertex> vertices;
        std::vector<uint32_t> indices;
        BuildAlbumPicture(compiled, 0, position, scale, &vertices, &indices);
        uint32_t flags = SetPictureRenderFlags(compiled.album.pictures[0].flags, 0);
        EXPECT_EQ(flags, uint32_t(kRenderLinear | kRenderStroke | kRenderEvenOdd));
        std::vector<OracleCurve> outline;
        std::vector<double> exact = ExactShapes(shapes, dx, dy, &outline);
        ExpectCoverage(Draw(flags, vertices, indices), exact, outline, what);
    }
}

} // namespace
} // namespace Vorn
