// Any byte string read as a Morvel document: parsing and resolving give a result code or a
// resolved tree, never a crash or a read outside the data; whatever tree there is writes text
// that reads back and writes the same text again (comments aside); every resolved geometry maps
// into its unit square or declines; a resolved Font can be resolved again and gives the same
// text. A document that resolves is also a picture of the colour font: the font is built,
// resolves, and its text reads back.
#include "compiler/FontFromPictures.h"
#include "compiler/GeometryStructure.h"
#include "compiler/MorvelDocument.h"
#include "compiler/MorvelTextBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using namespace Vorn;

bool Append(const void* data, uint32_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), count);
    return true;
}

std::string Write(MorvelDocument& document)
{
    std::string text;
    {
        MorvelTextBuffer buffer(Append, &text);
        WriteMorvelFile(&document, buffer);
    }
    return text;
}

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

    std::string written = Write(document);
    MorvelDocument again;
    if (again.ParseTextOnly(written.c_str()) != kResultOkay)
        std::abort();
    if (WithoutComments(Write(again)) != WithoutComments(written))
        std::abort();

    if (result == kResultOkay)
    {
        if (document.Resolve() != kResultOkay || Write(document) != written)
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
        const PictureFile file = {"1f600.svg", &picture};
        MorvelDocument font;
        if (BuildFontFromPictures(1, &file, &font, nullptr) != kResultOkay)
            std::abort();
        std::string fontText = Write(font);
        MorvelDocument fontAgain;
        if (fontAgain.ParseText(fontText.c_str()) != kResultOkay || Write(fontAgain) != fontText)
            std::abort();
    }
    return 0;
}
