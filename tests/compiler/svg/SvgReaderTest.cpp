// The SVG scanner: tags, comments, containers, layers, the y flip, gradients, and its limits.
#include "compiler/svg/SvgTestSupport.h"

#include "base/containers/TreeNode.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/svg/SvgReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Vorn
{
namespace
{

struct ScanCase
{
    const char* svg;
    bool result;
    const char* outline;
};

void CheckScans(const ScanCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ScanCase& c = cases[i];
        MorvelDocument document;
        EXPECT_EQ(ReadSvgText(c.svg, &document), c.result) << c.svg;
        EXPECT_EQ(Outline(&document.root), c.outline) << c.svg;
    }
}

TEST(SvgReader, TextWithoutAnSvgElementIsNoSvg)
{
    const ScanCase cases[] = {
        {"", false, ""},
        {" \n\t ", false, ""},
        {"just some text", false, ""},
        {"<rect width=\"1\" height=\"1\"/>", false, "rect(xfrm fill)"},
        {"<!-- <svg width=\"1\" height=\"1\"> -->", false, ""},
        {"<defs><svg width=\"1\" height=\"1\"/></defs>", false, ""},
        {"\xEF\xBB\xBF<svg width=\"1\" height=\"2\"/>", true, "canv(rang)"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF<svg width=\"1\" height=\"2\"/>", false, ""},
        {"<svg width=\"0\" height=\"2\"/>", false, ""},
    };
    CheckScans(cases, std::size(cases));
}

TEST(SvgReader, SkipsMarkupItDoesNotKnow)
{
    const ScanCase cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg width=\"9\" height=\"9\"><title>t<rect/></title>"
         "<desc>d</desc><metadata><x/></metadata><style>rect{}</style><text>hi</text><use/><image/>"
         "<line x2=\"1\"/></svg>",
         true, "canv(rang) line(xfrm fill)"},
        // Shapes inside an unknown element are read as if it were not there.
        {"<svg width=\"9\" height=\"9\"><a><line/></a><switch><circle r=\"1\"/></switch></svg>", true,
         "canv(rang) line(xfrm fill) circ(xfrm fill radi)"},
        // A comment ends the scan when text other than a tag follows it.
        {"<svg width=\"9\" height=\"9\"><!-- c --><line/><!--c-->text<line/></svg>", true,
         "canv(rang) line(xfrm fill)"},
        {"<svg width=\"9\" height=\"9\"><!--><line/>-->", true, "canv(rang) line(xfrm fill)"},
        {"<svg width=\"9\" height=\"9\"><!-- unterminated <line/>", true, "canv(rang)"},
        // A ">" in a double-quoted value does not end the tag.
        {"<svg width=\"9\" height=\"9\"><g transform=\"translate(1)\" id=\"a>b\"><line/></g></svg>", true,
         "canv(rang) grup(xfrm xslt line(fill))"},
        {"<svg width=\"9\" height=\"9\"><rect width=\"1\" height=\"1\"", true, "canv(rang) rect(xfrm fill)"},
        {"<svg width=\"9\" height=\"9\"><1rect width=\"1\" height=\"1\"/></svg>", true, "canv(rang)"},
    };
    CheckScans(cases, std::size(cases));
}

TEST(SvgReader, GroupsAndLayers)
{
    const ScanCase cases[] = {
        {"<svg width=\"9\" height=\"9\"><g/><g /></svg>", true, "canv(rang)"},
        {"<svg width=\"9\" height=\"9\"><g id=\"Layer 1\"><line/></g></svg>", true, "canv(rang) layr(line(xfrm fill))"},
        {"<svg width=\"9\" height=\"9\"><g id=\"LAYER\" transform=\"scale(2)\"><line/></g></svg>", true,
         "canv(rang) grup(xfrm scal line(fill))"},
        {"<svg width=\"9\" height=\"9\"><g><g id=\"layer1\"><line/></g></g></svg>", true,
         "canv(rang) grup(xfrm grup(line(fill)))"},
        {"<svg width=\"9\" height=\"9\"><g id=\"lay\"><line/></g></svg>", true, "canv(rang) grup(xfrm line(fill))"},
        {"<svg width=\"9\" height=\"9\"><g id=\"layer1\" id=\"x\"><line/></g></svg>", true,
         "canv(rang) grup(xfrm line(fill))"},
        // Shapes in a Layer are outside every Group: each has its own flip.
        {"<svg width=\"9\" height=\"9\"><g id=\"layer2\" opacity=\"0.5\"><g><line/></g><line/></g></svg>", true,
         "canv(rang) layr(opac grup(xfrm line(fill)) line(xfrm fill))"},
        {"<svg width=\"9\" height=\"9\"><g opacity=\"0.5\" fill=\"none\"><line/></g></svg>", true,
         "canv(rang) grup(xfrm opac line)"},
    };
    CheckScans(cases, std::size(cases));
}

TEST(SvgReader, DefsHideShapesButNotGroups)
{
    const ScanCase cases[] = {
        {"<svg width=\"9\" height=\"9\"><defs><line/><g><line/></g><svg width=\"1\" height=\"1\"/></defs><line/></svg>",
         true, "canv(rang) grup(xfrm) line(xfrm fill)"},
        {"<svg width=\"9\" height=\"9\"><defs/><line/></svg>", true, "canv(rang) line(xfrm fill)"},
        {"<svg width=\"9\" height=\"9\"></defs></defs><line/></svg>", true, "canv(rang) line(xfrm fill)"},
        {"<svg width=\"9\" height=\"9\"><defs><defs></defs><line/></defs><line/></svg>", true,
         "canv(rang) line(xfrm fill)"},
    };
    CheckScans(cases, std::size(cases));
}

// An end tag of g with no g open changes nothing: the svg element's record stays, and the
// following shapes still inherit from it.
TEST(SvgReader, UnmatchedGroupEndTagsAreIgnored)
{
    const char* svg = "<svg width=\"100\" height=\"100\" fill=\"none\"></g></g><line/><g id=\"layer\"></g></g><line/></svg>";
    std::string morvel = std::string(kCanvas100) + "Line {" + kFlip100 + "float[2] {{0, 0}, {0, 0}}}\nLayer {}\nLine {" +
                         kFlip100 + "float[2] {{0, 0}, {0, 0}}}\n";
    EXPECT_EQ(CompareWithMorvel(svg, morvel.c_str()), "");
}

// A prefixed name is read as its prefix by the name rule; it must not run that element's
// reader (svg:rect would otherwise make a canvas and leave its record on the stack).
TEST(SvgReader, PrefixedElementsAreUnknown)
{
    const char* svg = "<svg width=\"100\" height=\"100\"><svg:rect width=\"5\" height=\"5\" fill=\"none\"/>"
                      "<svg:g><line/></svg:g><path:d/><line/></svg>";
    std::string morvel = std::string(kCanvas100) + "Line {" + kFlip100 + "Fill {}\nfloat[2] {{0, 0}, {0, 0}}}\n" +
                         "Line {" + kFlip100 + "Fill {}\nfloat[2] {{0, 0}, {0, 0}}}\n";
    EXPECT_EQ(CompareWithMorvel(svg, morvel.c_str()), "");
    MorvelDocument document;
    EXPECT_FALSE(ReadSvgText("<svg:svg width=\"9\" height=\"9\"><line/></svg:svg>", &document));
}

// However deep the input nests, the tree stays within what the structure text and the
// resolve allow: the reader refuses the text instead.
TEST(SvgReader, NestingIsBounded)
{
    for (const char* element : {"<g>", "<svg width=\"1\" height=\"1\">", "<g transform=\"scale(2)\">"})
    {
        std::string deep = "<svg width=\"9\" height=\"9\">";
        for (int32_t i = 0; i < 100000; ++i)
            deep += element;
        deep += "<rect width=\"1\" height=\"1\" fill=\"url(#g)\" stroke=\"red\" stroke-dasharray=\"1\" stroke-dashoffset=\"1\"/>";
        MorvelDocument document;
        EXPECT_FALSE(ReadSvgText(deep.c_str(), &document)) << element;
        int64_t depth = 0;
        for (const TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
            depth = std::max(depth, node->GetDepth());
        EXPECT_LE(depth, 256) << element;
    }
    // Just within the bound the picture reads and resolves.
    std::string deep = "<svg width=\"9\" height=\"9\">";
    for (int32_t i = 1; i < kMaxSvgNesting; ++i)
        deep += "<g>";
    deep += "<rect width=\"1\" height=\"1\" stroke=\"red\" stroke-dasharray=\"1\" stroke-dashoffset=\"1\"/>";
    MorvelDocument document;
    ASSERT_TRUE(ReadSvgText(deep.c_str(), &document));
    EXPECT_EQ(document.Resolve(), kResultOkay);
}

// Outside Groups every structure that takes transforms gets the flip first, ahead of its own
// transforms; inside a Group only the top-level Group has it.
TEST(SvgReader, TheYFlipStandsFirstOutsideGroups)
{
    const char* svg = "<svg x=\"10\" y=\"20\" width=\"100\" height=\"50\"><line transform=\"translate(1 2)\"/>"
                      "<g transform=\"scale(3)\"><line transform=\"translate(4 5)\"/><g><line/></g></g></svg>";
    const char* morvel = "Canvas { Range { float[2] {{10, 110}, {20, 70}} } }\n"
                         "Line { Transform {float[6] {{1, 0, 0, -1, 0, 90}}} Translation {float[2] {{1, 2}}}"
                         " Fill {} float[2] {{0, 0}, {0, 0}} }\n"
                         "Group { Transform {float[6] {{1, 0, 0, -1, 0, 90}}} Scale {float[2] {{3, 3}}}\n"
                         "  Line { Translation {float[2] {{4, 5}}} Fill {} float[2] {{0, 0}, {0, 0}} }\n"
                         "  Group { Line { Fill {} float[2] {{0, 0}, {0, 0}} } } }\n";
    EXPECT_EQ(CompareWithMorvel(svg, morvel), "");

    // The flip maps the canvas onto itself upside down: after resolving, the SVG point (10, 20)
    // (top left) lands at (10, 70), the album's top left.
    MorvelDocument document;
    ASSERT_TRUE(ReadSvgText("<svg x=\"10\" y=\"20\" width=\"100\" height=\"50\"><line x1=\"10\" y1=\"20\" x2=\"110\" y2=\"70\"/></svg>",
                            &document));
    ASSERT_EQ(document.Resolve(), kResultOkay);
    auto* line = static_cast<GeometryStructureBase*>(document.root.GetFirstChild()->GetNextSibling());
    ASSERT_EQ(line->curves.count, 1);
    EXPECT_EQ(line->curves[0].p0.x, 10.0f);
    EXPECT_EQ(line->curves[0].p0.y, 70.0f);
    EXPECT_EQ(line->curves[0].p2.x, 110.0f);
    EXPECT_EQ(line->curves[0].p2.y, 20.0f);
}

TEST(SvgReader, GradientsAreFoundByIdAfterTheirEndTag)
{
    const char* stops = "<stop stop-color=\"#f00\"/><stop stop-color=\"#00f\"/>";
    std::string svg = std::string("<svg width=\"100\" height=\"100\">") +
                      // Referenced before its definition: not found, the Fill paints black.
                      "<line fill=\"url(#a)\"/>" +
                      "<defs><linearGradient id=\"a\" x2=\"8\">" + stops + "</linearGradient>" +
                      // The first definition of an id wins.
                      "<linearGradient id=\"a\" x2=\"20\">" + stops + "</linearGradient>" +
                      // Without id a gradient is never found.
                      "<linearGradient x2=\"5\">" + stops + "</linearGradient></defs>" +
                      "<line fill=\"url(#a)\"/><line fill=\"url(#)\"/><line fill=\"url(#b)\"/><line fill=\"url(#a\"/></svg>";
    const char* gradient = "Fill { Gradient (object) { float {0.125, 0, 0} Color {float[4] {{1, 0, 0, 1}, {0, 0, 1, 1}}} } }";
    std::string line = std::string("Line {") + kFlip100;
    std::string morvel = std::string(kCanvas100) + line + "Fill {} float[2] {{0, 0}, {0, 0}}}\n" + line + gradient +
                         " float[2] {{0, 0}, {0, 0}}}\n" + line + "Fill {} float[2] {{0, 0}, {0, 0}}}\n" + line +
                         "Fill {} float[2] {{0, 0}, {0, 0}}}\n" + line + "Fill {} float[2] {{0, 0}, {0, 0}}}\n";
    EXPECT_EQ(CompareWithMorvel(svg.c_str(), morvel.c_str()), "");
}

// A gradient element written as an empty element stays open: it is never registered and is
// dropped when the next gradient starts.
TEST(SvgReader, EmptyGradientElementsStayOpen)
{
    std::string svg = "<svg width=\"100\" height=\"100\"><linearGradient id=\"a\" x2=\"1\"/>"
                      "<stop stop-color=\"red\"/><stop stop-color=\"blue\"/>"
                      "<radialGradient id=\"b\" r=\"1\"><stop/><stop/></radialGradient>"
                      "<line fill=\"url(#a)\"/><line fill=\"url(#b)\"/></svg>";
    MorvelDocument document;
    ASSERT_TRUE(ReadSvgText(svg.c_str(), &document));
    EXPECT_EQ(Outline(&document.root), "canv(rang) line(xfrm fill) line(xfrm fill(grad(radi colr)))");
}

} // namespace
} // namespace Vorn
