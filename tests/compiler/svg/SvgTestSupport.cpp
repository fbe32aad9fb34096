/*
 * Test helpers that read SVG text through the SVG reader into a Morvel document and set it against
 * Morvel text that is parsed but not resolved. CompareWithMorvel first compares the two trees,
 * then the texts written from them, and returns the first difference it finds as a message, or an
 * empty string when both agree. SvgDocument wraps a body in an svg element, and Outline lists the
 * structures under a node by their type codes.
 */
#include "compiler/svg/SvgTestSupport.h"

#include "compiler/morvel/MorvelTestSupport.h"
#include "compiler/svg/SvgReader.h"

namespace Vorn
{

const char* const kCanvas100 = "Canvas { Range { float[2] {{0, 100}, {0, 100}} } }\n";
const char* const kFlip100 = "Transform {float[6] {{1, 0, 0, -1, 0, 100}}}\n";

bool ReadSvgText(const char* text, MorvelDocument* document)
{
    SvgReader reader;
    return reader.ReadDocument(text, &document->root);
}

std::string CompareWithMorvel(const char* svg, const char* morvel)
{
    MorvelDocument fromSvg;
    if (!ReadSvgText(svg, &fromSvg))
        return "the SVG reader refused the text";
    MorvelDocument fromMorvel;
    ResultCode result = fromMorvel.ParseTextOnly(morvel);
    if (result != kResultOkay)
        return "the Morvel text does not parse: " + std::to_string(result);
    std::string difference;
    if (!TreesEqual(&fromSvg.root, &fromMorvel.root, &difference))
        return difference + "\nSVG tree:\n" + WriteMorvelText(fromSvg);
    // The written texts are checked only after the trees already match.
    std::string a = WriteMorvelText(fromSvg);
    std::string b = WriteMorvelText(fromMorvel);
    if (a != b)
        return "written texts differ:\n" + a + "\nagainst\n" + b;
    return "";
}

std::string SvgDocument(const std::string& body, const char* canvas)
{
    // The canvas is pasted in as raw attribute text: the default gives <svg width="100"
    // height="100">.
    return std::string("<svg ") + canvas + ">\n" + body + "\n</svg>\n";
}

} // namespace Vorn

namespace Vorn
{

std::string Outline(const StructureNode* node)
{
    std::string text;
    for (const StructureNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Data children (base type 'PRIM') are skipped, so only structures appear.
        if (child->baseType == 'PRIM')
            continue;
        if (!text.empty())
            text += " ";
        // The four-byte type code is written high byte first, so 'rect' prints as "rect".
        for (int shift = 24; shift >= 0; shift -= 8)
            text += char((child->type >> shift) & 255);
        std::string inner = Outline(child);
        if (!inner.empty())
            text += "(" + inner + ")";
    }
    return text;
}

} // namespace Vorn
