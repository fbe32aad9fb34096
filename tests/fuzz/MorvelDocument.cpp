// Any byte string read as a Morvel document: parsing and resolving give a result code or a
// resolved tree, never a crash or a read outside the data; whatever tree there is writes text
// that reads back and writes the same text again; every resolved geometry maps into its unit
// square or declines.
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
    if (Write(again) != written)
        std::abort();

    if (result == kResultOkay)
    {
        for (TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
        {
            StructureNode* structure = static_cast<StructureNode*>(node);
            if (structure->baseType == kBaseTypeGeometry)
                (void)static_cast<GeometryStructureBase*>(structure)->NormalizeToUnitSquare();
        }
    }
    return 0;
}
