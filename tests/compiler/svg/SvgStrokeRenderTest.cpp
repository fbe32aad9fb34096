// Strokes of SVG pictures under transforms, and strokes that turn almost straight back, drawn
// two ways: compiled into picture albums and drawn by our shader on Mesa's software rasteriser,
// and rendered by rsvg-convert (Debian librsvg2-bin), an independent SVG renderer. No pixel we
// ink may lie more than one pixel from the other renderer's ink, and the edges must agree.
// Also the Morvel round trip of scaled strokes: the text written with -g compiles to the album
// the SVG compiles to.
#include "compiler/album/AlbumTestSupport.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/svg/SvgReader.h"
#include "compiler/svg/SvgRenderSupport.h"
#include "compiler/svg/SvgTestSupport.h"
#include "compiler/morvel/MorvelTestSupport.h"
#include "support/CoverageStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr double kPiDouble = 3.14159265358979323846;

// A pixel is inked when our coverage reaches one level of an 8-bit image, as the reference's
// pixels are.
constexpr double kInked = 1.0 / 255.0;

struct Comparison
{
    int inkedPixels = 0;  // inked by either renderer
    int strayPixels = 0;  // inked by us more than one pixel from the reference's ink
    int offPixels = 0;    // differing by more than a quarter
    double sum = 0.0;     // of absolute differences over the inked pixels
    std::string firstStray;

    double Mean() const { return inkedPixels > 0 ? sum / inkedPixels : 0.0; }
    std::string Text() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "%d inked, %d stray, %d differ by more than 0.25, mean %.4f", inkedPixels,
            strayPixels, offPixels, Mean());
        return text + (firstStray.empty() ? std::string() : ", first stray " + firstStray);
    }
};

Comparison Compare(const std::vector<double>& ours, const std::vector<double>& reference, int width, int height)
{
    const std::vector<bool> near = Test::NearInk(reference, width, height);
    Comparison c;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const bool inked = ours[i] >= kInked;
            if (!inked && reference[i] == 0.0)
                continue;
            ++c.inkedPixels;
            const double d = std::fabs(ours[i] - reference[i]);
            c.sum += d;
            c.offPixels += d > 0.25;
            if (inked && !near[i] && c.strayPixels++ == 0)
                c.firstStray = "(" + std::to_string(x) + ", " + std::to_string(y) + ") at " + std::to_string(ours[i]);
        }
    }
    return c;
}

// The edge tolerance of the render comparisons: the two anti-aliasing methods differ along
// every edge by a few hundredths on average (tests/compiler/svg/SvgRenderTest.cpp allows 0.05
// per picture), and a pixel an edge crosses may differ by up to a quarter; 1.5% of the inked
// pixels (tests/vector/StrokeCairoTest.cpp) may differ by more.
void ExpectAgreement(const Comparison& c, const std::string& what)
{
    EXPECT_EQ(c.strayPixels, 0) << what << ": " << c.Text();
    EXPECT_LE(c.Mean(), 0.05) << what << ": " << c.Text();
    EXPECT_LE(double(c.offPixels), 0.015 * c.inkedPixels) << what << ": " << c.Text();
}

class SvgStrokeRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(HasReferenceRenderer()) << "rsvg-convert is missing: tools/install-deps.sh installs librsvg2-bin";
        std::string error;
        ASSERT_NE(Vorn::Test::SharedGlContext(&error), nullptr) << error;
        directory = MakeRenderDirectory();
        ASSERT_FALSE(directory.empty());
    }

    void TearDown() override
    {
        if (!directory.empty())
            std::filesystem::remove_all(directory);
    }

    // Both renderings of the SVG text at width x height pixels, compared.
    Comparison Render(const std::string& svg, int width, int height)
    {
        std::string error;
        Vorn::Test::GlTarget target;
        EXPECT_TRUE(target.Create(width, height, &error)) << error;
        const std::vector<double> reference = RenderReferenceText(svg, width, height, directory);
        const std::vector<double> ours = DrawSvgCoverage(&target, svg);
        EXPECT_EQ(reference.size(), size_t(width) * size_t(height));
        EXPECT_EQ(ours.size(), reference.size());
        if (ours.size() != reference.size() || reference.empty())
            return Comparison{0, 1, 0, 0.0, "(no image)"};
        return Compare(ours, reference, width, height);
    }

    std::string directory;
};

struct Case
{
    const char* name;
    const char* body; // inside an svg element of a 100 x 100 canvas
};

// The issue's two pictures and variations of them: uniform scales up and down, mild unequal
// scales (which one width carries within the edge tolerance), rotations, matrices, nested
// groups, inherited widths, dashes and dash offsets.
const Case kTransformCases[] = {
    {"a scaled line beside a plain one",
        R"svg(<g transform="scale(0.25)"><path d="M80 120 h240" stroke="#000" stroke-width="8"/></g>
           <path d="M20 70 h60" stroke="#000" stroke-width="2"/>)svg"},
    {"dashes of a scaled line",
        R"svg(<g transform="scale(0.25)"><path d="M80 120 h240" stroke="#000" stroke-width="8"
           stroke-dasharray="40 40"/></g><path d="M20 70 h60" stroke="#000" stroke-width="2"/>)svg"},
    {"a scale up",
        R"svg(<g transform="scale(2.5)"><path d="M6 6 L30 14 L10 30 Z" fill="none" stroke="#000" stroke-width="1.2"
           stroke-linejoin="round"/></g>)svg"},
    {"a scale down of a wide stroke",
        R"svg(<g transform="scale(0.1)"><circle cx="500" cy="500" r="300" fill="none" stroke="#000"
           stroke-width="60"/></g>)svg"},
    {"a scale on the shape itself",
        R"svg(<rect x="20" y="20" width="60" height="40" transform="scale(0.8 0.8)" fill="none" stroke="#000"
           stroke-width="5" stroke-linejoin="bevel"/>)svg"},
    {"a mild unequal scale",
        R"svg(<g transform="scale(1.05 0.95)"><path d="M10 20 L80 20 L80 90 L10 60" fill="none" stroke="#000"
           stroke-width="2"/></g>)svg"},
    {"a rotation about a point with a scale",
        R"svg(<g transform="rotate(30 50 50) scale(0.5)"><rect x="40" y="40" width="100" height="60" fill="none"
           stroke="#000" stroke-width="8"/></g>)svg"},
    {"a matrix that rotates and scales",
        R"svg(<g transform="matrix(1.2 0.9 -0.9 1.2 50 10)"><path d="M0 0 L20 0 L20 20" fill="none" stroke="#000"
           stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></g>)svg"},
    {"nested groups",
        R"svg(<g transform="scale(4)"><g transform="translate(2 3) scale(0.5)"><path d="M4 4 L30 10 L8 30"
           transform="scale(0.75)" fill="none" stroke="#000" stroke-width="2"/></g></g>
           <path d="M60 60 L90 70" stroke="#000" stroke-width="3"/>)svg"},
    {"a width inherited from a scaled group",
        R"svg(<g transform="scale(0.5)" stroke="#000" stroke-width="6" fill="none"><circle cx="60" cy="60" r="40"/>
           <g transform="scale(3)"><path d="M40 10 L60 20"/></g></g>)svg"},
    {"dashes with an offset and round caps",
        R"svg(<g transform="scale(2)"><path d="M5 10 L45 10 L45 40" fill="none" stroke="#000" stroke-width="2"
           stroke-dasharray="6 3" stroke-dashoffset="4" stroke-linecap="round"/></g>)svg"},
    {"an odd dash pattern under a shrinking group",
        R"svg(<g transform="translate(10 10) scale(0.4)"><path d="M10 40 Q100 -40 190 40 T190 150" fill="none"
           stroke="#000" stroke-width="6" stroke-dasharray="20 10 5" stroke-dashoffset="-7"
           stroke-linecap="square"/></g>)svg"},
    {"a miter limit under a scale",
        R"svg(<g transform="scale(3)"><polyline points="3,25 15,5 27,25" fill="none" stroke="#000" stroke-width="2"
           stroke-miterlimit="8"/></g>)svg"},
};

std::string Picture(const char* body)
{
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)") + body + "</svg>";
}

TEST_F(SvgStrokeRenderTest, TransformsScaleStrokes)
{
    for (const Case& c : kTransformCases)
    {
        const Comparison result = Render(Picture(c.body), 200, 200);
        std::printf("%-45s %s\n", c.name, result.Text().c_str());
        ExpectAgreement(result, c.name);
    }
}

// Strongly unequal scales and a shear cannot be carried by one width: the stroke is drawn with
// the square root of the scale's determinant, so its edges lie up to (sqrt(sx sy) - min(sx, sy))
// / 2 widths off where the scale is smallest. The pictures keep that within a pixel (2 pixels
// per unit, strokes 0.6 units wide under scales of 3 and 1, or 1.5 and 0.5): no stray pixel.
// (Dash lengths along different directions cannot be kept either, so these strokes are solid.)
TEST_F(SvgStrokeRenderTest, UnequalScalesStayWithinAPixel)
{
    const Case cases[] = {
        {"scale 3 by 1", R"svg(<g transform="scale(3 1)"><path d="M5 20 H28 V80 L5 60" fill="none" stroke="#000"
            stroke-width="0.6"/></g>)svg"},
        {"scale 0.5 by 1.5 in a rotation", R"svg(<g transform="rotate(20 50 50) scale(1.5 0.5)"><rect x="10" y="40"
            width="50" height="100" fill="none" stroke="#000" stroke-width="0.6"/></g>)svg"},
        {"a matrix with a shear", R"svg(<path d="M10 10 L40 10 L40 40 Z" transform="matrix(1.6 0 0.8 0.8 0 0)"
            fill="none" stroke="#000" stroke-width="0.6" stroke-linejoin="round"/>)svg"},
    };
    for (const Case& c : cases)
    {
        const Comparison result = Render(Picture(c.body), 200, 200);
        std::printf("%-45s %s\n", c.name, result.Text().c_str());
        EXPECT_EQ(result.strayPixels, 0) << c.name << ": " << result.Text();
    }
}

// Turns from 170 to 180 degrees in cells of a grid: two straight legs, and the line and cubic of
// a flag's outline where a sliver first showed ("l5.32 5.18 c-1.82-1.73 -6.46-5.88 -8.51-7.34",
// turned). The album maps each path into a unit square of its own, so the nearness limits of the
// stroke builder act at a scale set by the path's whole extent: a short subpath far outside the
// canvas gives the paths of a row an extent of 1, 12 or 40 times the canvas. Every join and cap.
TEST_F(SvgStrokeRenderTest, NearReversalsStayInTheirStroke)
{
    const double turns[] = {170.0, 172.5, 175.0, 177.0, 178.5, 179.0, 179.3, 179.6, 179.9, 179.99};
    const double extents[] = {0.0, 1200.0, 4000.0};
    const char* const joins[] = {"round", "bevel", "miter"};
    const char* const caps[] = {"butt", "round", "square"};
    constexpr double kCell = 25.0;
    for (int j = 0; j < 3; ++j)
    {
        for (int k = 0; k < 3; ++k)
        {
            std::ostringstream svg;
            svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="250" height="150">)"
                << R"(<g fill="none" stroke="#000" stroke-width="1.2" stroke-linejoin=")" << joins[j]
                << R"(" stroke-linecap=")" << caps[k] << R"(">)";
            for (int row = 0; row < 6; ++row)
            {
                const bool cubic = row % 2 == 1;
                const double extent = extents[row / 2];
                for (int column = 0; column < 10; ++column)
                {
                    // The first leg heads down to the right at 44 degrees; the second turns left
                    // or right (alternately) by the cell's turn.
                    const double turn = (column % 2 ? -1.0 : 1.0) * turns[column] * kPiDouble / 180.0;
                    const double heading = std::atan2(5.18, 5.32);
                    const double x0 = column * kCell + 6.0, y0 = row * kCell + 6.0;
                    const double x1 = x0 + 5.32, y1 = y0 + 5.18;
                    svg << R"(<path d="M)" << x0 << ' ' << y0 << " L" << x1 << ' ' << y1;
                    if (cubic)
                    {
                        const double rotation = heading + turn - std::atan2(-1.73, -1.82);
                        const double c = std::cos(rotation), s = std::sin(rotation);
                        svg << " c";
                        for (const double* p : {(const double[]){-1.82, -1.73}, (const double[]){-6.46, -5.88},
                                 (const double[]){-8.51, -7.34}})
                            svg << ' ' << c * p[0] - s * p[1] << ' ' << s * p[0] + c * p[1];
                    }
                    else
                    {
                        svg << " l" << 8.0 * std::cos(heading + turn) << ' ' << 8.0 * std::sin(heading + turn);
                    }
                    if (extent > 0.0)
                        svg << " M" << -extent << ' ' << -extent << " h0.01";
                    svg << R"("/>)";
                }
            }
            svg << "</g></svg>";
            const std::string what = std::string(joins[j]) + " joins, " + caps[k] + " caps";
            const Comparison result = Render(svg.str(), 1000, 600);
            std::printf("%-45s %s\n", what.c_str(), result.Text().c_str());
            // The outer edge of a bevel at a turn this sharp runs almost across the stroke, and
            // the join's vertices are dilated along the pieces' normals, so the edge gets no
            // antialiasing fringe: a few pixels past each corner's tip differ by up to a half.
            EXPECT_EQ(result.strayPixels, 0) << what << ": " << result.Text();
            EXPECT_LE(result.Mean(), 0.05) << what << ": " << result.Text();
            EXPECT_LE(double(result.offPixels), 0.015 * result.inkedPixels + 3.0 * 60) << what << ": " << result.Text();
        }
    }
}

// Open paths whose first or last piece is too short for the stroker to give a direction (within
// 2^-11 of the path's larger extent from its start): an arch whose cubic has a short first control
// arm pointing away from the bend (its first quadratic is tiny), the same before a smooth cubic,
// a tiny line before an arch, and a wide line between two tiny ones; solid and dashed. The stroke
// starts and ends with the caps asked for where the path first and last moves, and nothing is
// drawn between the path's two ends.
TEST_F(SvgStrokeRenderTest, ShortEndPiecesTakeTheCaps)
{
    const Case cases[] = {
        {"a cubic with a short first arm", R"svg(<path d="M40 200 C40 200.23 60 100 216 200"/>)svg"},
        {"the short arm, square caps, dashed", R"svg(<path d="M40 200 C40 200.23 60 100 216 200"
            stroke-linecap="square" stroke-dasharray="31 9" stroke-dashoffset="5"/>)svg"},
        {"the short arm before a smooth cubic", R"svg(<path d="M60 210 C60 210.12 70 150 128 150 S200 60 216 40"
            stroke-linejoin="round" stroke-linecap="round"/>)svg"},
        {"the short arm before a smooth cubic, dashed", R"svg(<path d="M60 210 C60 210.12 70 150 128 150
            S200 60 216 40" stroke-linejoin="round" stroke-linecap="round" stroke-dasharray="40 12"/>)svg"},
        {"a tiny first line", R"svg(<path d="M40 200 l0.05 0 Q128 40 216 200"/>)svg"},
        {"a tiny first line, square caps, mitred", R"svg(<path d="M40 200 l0.05 0 Q128 40 216 200"
            stroke-linecap="square" stroke-linejoin="miter"/>)svg"},
        {"a tiny first line, round caps, dashed", R"svg(<path d="M40 200 l0.05 0 Q128 40 216 200"
            stroke-linecap="round" stroke-dasharray="25 15"/>)svg"},
        {"a wide line between tiny ones, square caps", R"svg(<path d="M40 100 l0.05 0 H200 l0.05 0"
            stroke-width="24" stroke-linecap="square"/>)svg"},
        {"a wide line between tiny ones, round caps, bevels", R"svg(<path d="M40 100 l0.05 0 H200 l0.05 0"
            stroke-width="24" stroke-linecap="round" stroke-linejoin="bevel"/>)svg"},
        {"a wide dashed line between tiny ones", R"svg(<path d="M40 100 l0.05 0 H200 l0.05 0"
            stroke-width="24" stroke-linecap="square" stroke-dasharray="50 20"/>)svg"},
    };
    for (const Case& c : cases)
    {
        std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256">)"
                          R"(<g fill="none" stroke="#000" stroke-width="3.75">)";
        svg.append(c.body).append("</g></svg>");
        const Comparison result = Render(svg, 256, 256);
        std::printf("%-45s %s\n", c.name, result.Text().c_str());
        ExpectAgreement(result, c.name);
    }
}

// The strokes of a picture alone: every fill becomes none (also the default, from the svg
// element), so that filled shapes do not hide where the strokes are drawn.
std::string StrokesOnly(const std::string& svg)
{
    std::string text = std::regex_replace(svg, std::regex(R"re(([\s;"'])fill\s*=\s*"[^"]*")re"), "$1fill=\"none\"");
    text = std::regex_replace(text, std::regex(R"re(([\s;"'])fill\s*:[^;"]*)re"), "$1fill:none");
    const size_t root = text.find("<svg");
    if (root != std::string::npos)
        text.insert(root + 4, " fill=\"none\"");
    return text;
}

// Flags of Debian's iso-flags-svg (public domain, read where the package installs them) whose
// emblems are drawn in transformed groups, their strokes 0.94 to 4.5 times as wide as their
// user-space widths, and which keep to the reader's subset (stroke widths without units).
TEST_F(SvgStrokeRenderTest, FlagsWithTransformedStrokes)
{
    const char* const kFlagDirectory = "/usr/share/iso-flags-svg/country-4x3/";
    for (const char* name : {"ar", "gt", "mx", "sh"})
    {
        const std::string path = std::string(kFlagDirectory) + name + ".svg";
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.good()) << path << " is missing: tools/install-deps.sh installs iso-flags-svg";
        std::stringstream text;
        text << file.rdbuf();
        const Comparison result = Render(StrokesOnly(text.str()), 640, 480);
        std::printf("%-45s %s\n", name, result.Text().c_str());
        ExpectAgreement(result, path);
    }
}

// The Morvel text written with -g holds the strokes' widths and dashes in the document's
// coordinates, so compiled again it gives the album the SVG gives, byte for byte: the table's
// pictures and the flags above, in both picture album forms.
TEST(SvgStrokeRoundTrip, MorvelTextCompilesToTheSameAlbum)
{
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const Case& c : kTransformCases)
        pictures.emplace_back(c.name, Picture(c.body));
    for (const char* name : {"ar", "gt", "mx", "sh"})
    {
        const std::string path = std::string("/usr/share/iso-flags-svg/country-4x3/") + name + ".svg";
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.good()) << path << " is missing: tools/install-deps.sh installs iso-flags-svg";
        std::stringstream text;
        text << file.rdbuf();
        pictures.emplace_back(path, text.str());
    }
    for (const auto& [name, svg] : pictures)
    {
        for (AlbumMode mode : {AlbumMode::kPictures, AlbumMode::kFloatPictures})
        {
            SCOPED_TRACE(name);
            MorvelDocument document;
            ASSERT_TRUE(ReadSvgText(svg.c_str(), &document));
            ASSERT_EQ(document.Resolve(), kResultOkay);
            const std::string morvel = WriteMorvelText(document);
            const CompiledAlbum fromSvg = CompileDocument(&document, mode);
            ASSERT_EQ(fromSvg.result, kResultOkay);
            const CompiledAlbum fromMorvel = CompileMorvelText(morvel, mode);
            ASSERT_EQ(fromMorvel.result, kResultOkay);
            EXPECT_TRUE(fromSvg.file == fromMorvel.file) << "the albums differ; Morvel text:\n" << morvel;
        }
    }
    // The first picture's Stroke holds the scaled width: 8 in a scale of 0.25 is 2.
    MorvelDocument document;
    ASSERT_TRUE(ReadSvgText(Picture(kTransformCases[0].body).c_str(), &document));
    EXPECT_NE(WriteMorvelText(document).find("float {2.0}"), std::string::npos) << WriteMorvelText(document);
    EXPECT_EQ(WriteMorvelText(document).find("float {8.0}"), std::string::npos);
}

} // namespace
} // namespace Vorn
