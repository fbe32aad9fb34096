// Any byte string read as a Morvel document: parsing and resolving give a result code or a
// resolved tree, never a crash or a read outside the data; whatever tree there is writes text
// that reads back and writes the same text again (comments aside); every resolved geometry maps
// into its unit square or declines; a resolved Font can be resolved again and gives the same
// text. A document that resolves is also a picture of the colour font: the font is built,
// resolves, and its text reads back.
#include "compiler/structures/GeometryStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "support/fuzz/MorvelFuzzChecks.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using namespace Vorn;

// The text without the comments after Glyph heads: they name what the resolve found (code
// points, references), which a parse without resolve does not know. Strings never hold a raw
// tab, so "\t\t//" starts a comment wherever it stands.
std::string WithoutComments(const std::string& text)
{
    std::string result;
    size_t position = 0;
    while (position < text.size())
    {
        size_t comment = text.find("\t\t//", position);
        if (comment == std::string::npos)
            comment = text.size();
        result.append(text, position, comment - position);
        position = text.find('\n', comment);
        if (position == std::string::npos)
            break;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    MorvelDocument document;
    ResultCode result = document.ParseText(text.c_str());

    std::string written = MorvelText(document);
    MorvelDocument again;
    if (again.ParseTextOnly(written.c_str()) != kResultOkay)
        std::abort();
    if (WithoutComments(MorvelText(again)) != WithoutComments(written))
        std::abort();

    if (result == kResultOkay)
    {
        if (document.Resolve() != kResultOkay || MorvelText(document) != written)
            std::abort();
        for (TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
        {
            StructureNode* structure = static_cast<StructureNode*>(node);
            if (structure->baseType == kBaseTypeGeometry)
                (void)static_cast<GeometryStructureBase*>(structure)->NormalizeToUnitSquare();
        }

        MorvelDocument picture;
        if (picture.ParseText(text.c_str()) != kResultOkay)
            std::abort();
        if (!ColourFontReadsBack(&picture, "1f600.svg"))
            std::abort();
    }
    return 0;
}
