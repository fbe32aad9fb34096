// SVG pictures read and resolved: the curves and gradients in world space against plain
// double-precision evaluations of what the SVG text describes.
#include "compiler/album/AlbumTestSupport.h"
#include "compiler/morvel/MorvelTestSupport.h"
#include "compiler/svg/SvgTestSupport.h"

#include "compiler/structures/FillStructure.h"
#include "compiler/structures/GeometryStructure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// A 2D affine map x' = a x + c y + e, y' = b x + d y + f (SVG's matrix order).
struct Map
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Map operator*(const Map& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.e + c * o.f + e,
                b * o.e + d * o.f + f};
    }
    void Apply(double x, double y, double* px, double* py) const
    {
        *px = a * x + c * y + e;
        *py = b * x + d * y + f;
    }
};

Map Translate(double x, double y)
{
    return {1, 0, 0, 1, x, y};
}

Map Rotate(double degrees)
{
    double r = degrees * M_PI / 180.0;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

Map Scale(double x, double y)
{
    return {x, 0, 0, y, 0, 0};
}

GeometryStructureBase* ReadOneGeometry(MorvelDocument* document, const std::string& svg)
{
    if (!ReadSvgText(svg.c_str(), document) || document->Resolve() != kResultOkay)
        return nullptr;
    for (uint32_t type : {'line', 'poly', 'path', 'rect', 'circ'})
    {
        if (StructureNode* found = FindStructure(*document, type))
            return static_cast<GeometryStructureBase*>(found);
    }
    return nullptr;
}

// Nested groups with transform lists: every resolved point is the SVG point under the
// product of the transforms from the outermost group in, then the y flip of the canvas.
TEST(SvgGeometry, TransformsComposeAsInSvg)
{
    std::string svg = "<svg viewBox=\"0 10 200 100\">"
                      "<g transform=\"translate(30 -5) rotate(25, 4, 6)\">"
                      "<g transform=\"scale(1.5 0.5) matrix(1 0.2 -0.3 1 7 8)\">"
                      "<polygon points=\"0,0 10,0 10,20 3,7\" transform=\"rotate(-40) translate(2)\"/>"
                      "</g></g></svg>";
    Map flip = {1, 0, 0, -1, 0, 10 + 110};
    Map ctm = flip * Translate(30, -5) * Translate(4, 6) * Rotate(25) * Translate(-4, -6) * Scale(1.5, 0.5) *
              Map{1, 0.2, -0.3, 1, 7, 8} * Rotate(-40) * Translate(2, 0);
    const double points[4][2] = {{0, 0}, {10, 0}, {10, 20}, {3, 7}};
    MorvelDocument document;
    GeometryStructureBase* polygon = ReadOneGeometry(&document, svg);
    ASSERT_TRUE(polygon);
    ASSERT_EQ(polygon->curves.count, 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        double x, y;
        ctm.Apply(points[i][0], points[i][1], &x, &y);
        EXPECT_NEAR(polygon->curves[i].p0.x, x, 1e-4) << i;
        EXPECT_NEAR(polygon->curves[i].p0.y, y, 1e-4) << i;
    }
}

// The cubic pieces of a path become quadratics that stay within the conversion tolerance of
// the cubic that the relative and smooth commands describe.
TEST(SvgGeometry, CubicPathsFollowTheirCurves)
{
    std::string svg = SvgDocument("<path fill=\"none\" d=\"m 10 10 c 0 -8 12 -8 12 0 s 12 8 12 0\"/>",
                                  "width=\"100\" height=\"100\"");
    // Absolute cubics, y flipped: (10,10) (10,2) (22,2) (22,10), then the smooth one with its
    // first control mirrored: (22,10) (22,18) (34,18) (34,10).
    const double cubics[2][4][2] = {{{10, 10}, {10, 2}, {22, 2}, {22, 10}}, {{22, 10}, {22, 18}, {34, 18}, {34, 10}}};
    MorvelDocument document;
    GeometryStructureBase* path = ReadOneGeometry(&document, svg);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->contours.count, 1);
    auto cubicPoint = [&](int k, double t, double* x, double* y) {
        const auto& c = cubics[k];
        double s = 1 - t;
        *x = s * s * s * c[0][0] + 3 * s * s * t * c[1][0] + 3 * s * t * t * c[2][0] + t * t * t * c[3][0];
        *y = 100 - (s * s * s * c[0][1] + 3 * s * s * t * c[1][1] + 3 * s * t * t * c[2][1] + t * t * t * c[3][1]);
    };
    // Every quadratic point lies near the cubics; dense samples of the cubics are the oracle.
    std::vector<std::pair<double, double>> samples;
    for (int k = 0; k < 2; ++k)
    {
        for (int i = 0; i <= 4000; ++i)
        {
            double x, y;
            cubicPoint(k, i / 4000.0, &x, &y);
            samples.push_back({x, y});
        }
    }
    double worst = 0;
    int32_t drawn = path->curves.count - (path->contours[0].implicitClose ? 1 : 0);
    for (int32_t i = 0; i < drawn; ++i)
    {
        const QuadraticBezier2& q = path->curves[i];
        for (int j = 0; j <= 16; ++j)
        {
            double t = j / 16.0, s = 1 - t;
            double x = s * s * q.p0.x + 2 * s * t * q.p1.x + t * t * q.p2.x;
            double y = s * s * q.p0.y + 2 * s * t * q.p1.y + t * t * q.p2.y;
            double best = 1e30;
            for (const auto& p : samples)
                best = std::min(best, std::hypot(p.first - x, p.second - y));
            worst = std::max(worst, best);
        }
    }
    // The conversion bounds the average distance by 2^-10 of the control box side (12 here),
    // and a piece's worst point may lie a few times further out; a wrong control point would
    // miss by whole units.
    EXPECT_LT(worst, 4 * 0.0009765625 * 12);
    EXPECT_EQ(path->curves[0].p0.x, 10.0f);
    EXPECT_EQ(path->curves[0].p0.y, 90.0f);
    EXPECT_EQ(path->curves[drawn - 1].p2.x, 34.0f);
    EXPECT_EQ(path->curves[drawn - 1].p2.y, 90.0f);
}

// A user-space linear gradient is 0 at the world image of its start point and 1 at that of
// its end point, whatever transforms the gradient and the shape carry.
TEST(SvgGeometry, LinearGradientsMeetTheirEndPointsInWorldSpace)
{
    std::string svg = SvgDocument(
        "<linearGradient id=\"g\" x1=\"2\" y1=\"3\" x2=\"12\" y2=\"7\" gradientUnits=\"userSpaceOnUse\""
        " gradientTransform=\"rotate(30) translate(5 1)\"><stop stop-color=\"red\"/><stop stop-color=\"blue\"/>"
        "</linearGradient><g transform=\"translate(20 10) scale(2)\"><rect width=\"40\" height=\"30\" fill=\"url(#g)\"/></g>");
    Map world = Map{1, 0, 0, -1, 0, 100} * Translate(20, 10) * Scale(2, 2) * Rotate(30) * Translate(5, 1);
    MorvelDocument document;
    GeometryStructureBase* rect = ReadOneGeometry(&document, svg);
    ASSERT_TRUE(rect && rect->fillStructure);
    const FillStyle& style = rect->fillStructure->fillStyle;
    ASSERT_EQ(style.gradientType, uint32_t('LINR'));
    const double ends[2][3] = {{2, 3, 0}, {12, 7, 1}};
    for (const auto& end : ends)
    {
        double x, y;
        world.Apply(end[0], end[1], &x, &y);
        double t = style.gradientLine[0] * x + style.gradientLine[1] * y + style.gradientLine[2];
        EXPECT_NEAR(t, end[2], 1e-5);
    }
    // Across the gradient direction the parameter does not change.
    double x0, y0, x1, y1;
    world.Apply(2, 3, &x0, &y0);
    world.Apply(2 - 4, 3 + 10, &x1, &y1);
    EXPECT_NEAR(style.gradientLine[0] * (x1 - x0) + style.gradientLine[1] * (y1 - y0), 0.0, 1e-5);
}

// Circles, ellipses and rounded rectangles resolve to closed outlines whose bounds are the
// shapes' own.
TEST(SvgGeometry, ClosedShapesKeepTheirBounds)
{
    struct Case
    {
        const char* element;
        double minX, minY, maxX, maxY; // SVG coordinates
    };
    const Case cases[] = {
        {"<circle cx=\"30\" cy=\"40\" r=\"10\"/>", 20, 30, 40, 50},
        {"<ellipse cx=\"30\" cy=\"40\" rx=\"10\" ry=\"5\"/>", 20, 35, 40, 45},
        {"<rect x=\"5\" y=\"6\" width=\"20\" height=\"10\" rx=\"3\"/>", 5, 6, 25, 16},
        {"<rect x=\"5\" y=\"6\" width=\"20\" height=\"10\" rx=\"30\" ry=\"30\"/>", 5, 6, 25, 16},
    };
    for (const Case& c : cases)
    {
        MorvelDocument document;
        GeometryStructureBase* shape = ReadOneGeometry(&document, SvgDocument(c.element));
        ASSERT_TRUE(shape) << c.element;
        ASSERT_EQ(shape->contours.count, 1) << c.element;
        EXPECT_TRUE(shape->contours[0].closed) << c.element;
        EXPECT_NEAR(shape->boundingBox.min.x, c.minX, 1e-4) << c.element;
        EXPECT_NEAR(shape->boundingBox.max.x, c.maxX, 1e-4) << c.element;
        EXPECT_NEAR(shape->boundingBox.min.y, 100 - c.maxY, 1e-4) << c.element;
        EXPECT_NEAR(shape->boundingBox.max.y, 100 - c.minY, 1e-4) << c.element;
    }
}

// A picture read from SVG and written as Morvel text reads back to the same text and the same
// curves, gradients, strokes and dashes included.
TEST(SvgGeometry, WrittenAsMorvelItReadsBack)
{
    std::string svg = SvgDocument(
        "<linearGradient id=\"a\" x2=\"1\" y2=\"1\" gradientTransform=\"rotate(45) scale(2)\"><stop stop-color=\"#fff\"/>"
        "<stop style=\"stop-color:navy;stop-opacity:.5\"/></linearGradient>"
        "<radialGradient id=\"b\" cx=\"5\" cy=\"5\" r=\"3\" gradientUnits=\"userSpaceOnUse\"><stop stop-color=\"red\"/>"
        "<stop stop-color=\"blue\"/></radialGradient>"
        "<g id=\"layer1\" opacity=\"0.75\"><rect x=\"2\" y=\"3\" width=\"10\" height=\"8\" rx=\"2\" ry=\"1\" fill=\"url(#a)\"/>"
        "<circle cx=\"20\" cy=\"20\" r=\"5\" fill=\"url(#b)\" stroke=\"blue\" stroke-dasharray=\"2,1,3\" stroke-dashoffset=\"1\""
        " opacity=\"0.3\"/></g><g id=\"layer2\"><g transform=\"translate(1,2) rotate(30 4 4) scale(2)\" opacity=\"0.5\">"
        "<ellipse cx=\"30\" cy=\"30\" rx=\"5\" ry=\"3\" style=\"fill:rgb(10%,20%,30%);stroke:#0f0\" stroke-linejoin=\"round\""
        " stroke-linecap=\"square\"/><line x2=\"64\" y2=\"64\" stroke=\"black\" stroke-miterlimit=\"7\"/>"
        "<polygon points=\"1,1 5,1 5,5\" fill-rule=\"evenodd\" fill-opacity=\".5\"/>"
        "<path d=\"M1 1L5 5H2V8Q3 9 4 8T6 8C7 7 8 7 9 8S11 9 12 8Z\"/></g></g>");
    MorvelDocument document;
    ASSERT_TRUE(ReadSvgText(svg.c_str(), &document));
    ASSERT_EQ(document.Resolve(), kResultOkay);
    std::string text = WriteMorvelText(document);
    MorvelDocument reread;
    ASSERT_EQ(reread.ParseText(text.c_str()), kResultOkay) << text;
    EXPECT_EQ(WriteMorvelText(reread), text);
    for (uint32_t type : {'rect', 'circ', 'line', 'poly', 'path'})
    {
        auto* a = static_cast<GeometryStructureBase*>(FindStructure(document, type));
        auto* b = static_cast<GeometryStructureBase*>(FindStructure(reread, type));
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->curves.count, b->curves.count);
        for (int32_t i = 0; i < a->curves.count; ++i)
            EXPECT_EQ(std::memcmp(&a->curves[i], &b->curves[i], sizeof(QuadraticBezier2)), 0) << i;
    }
    // The first Layer's opacity reads back from the text and, as a Layer's, leaves the alpha of
    // its shapes alone.
    CompiledAlbum original = CompileDocument(&document, AlbumMode::kPictures);
    CompiledAlbum back = CompileDocument(&reread, AlbumMode::kPictures);
    ASSERT_EQ(original.problem, "");
    ASSERT_EQ(back.problem, "");
    ASSERT_EQ(original.album.pictures.size(), 2u);
    ASSERT_EQ(back.album.pictures.size(), 2u);
    const std::vector<CheckedEntry>& entries = original.album.pictures[0].entries;
    ASSERT_EQ(entries.size(), 3u); // the rect's fill, the circle's fill and stroke
    ASSERT_EQ(back.album.pictures[0].entries.size(), entries.size());
    const uint8_t alphas[3] = {255, uint8_t(0.3 * 255 + 0.5), uint8_t(0.3 * 255 + 0.5)};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].color[3], alphas[i]) << i;
        EXPECT_EQ(back.album.pictures[0].entries[i].color[3], alphas[i]) << i;
    }
}

} // namespace
} // namespace Vorn
