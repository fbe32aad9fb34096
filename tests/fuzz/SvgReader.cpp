// Any byte string given to the SVG reader yields a refusal or a tree within the structure
// depth limit that resolves to a result code and writes as Morvel text, with no crash, no
// leak and no read outside the text.
#include "base/StructureParser.h"
#include "base/TreeNode.h"
#include "compiler/MorvelDocument.h"
#include "compiler/MorvelTextBuffer.h"
#include "compiler/SvgReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

bool DiscardText(const void*, uint32_t, void*)
{
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorn;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    MorvelDocument document;
    SvgReader reader;
    bool read = reader.ReadDocument(text.data(), &document.root);
    for (const TreeNode* node = document.root.firstChild; node; node = document.root.NextInSubtree(node))
    {
        if (node->GetDepth() > kMaxStructureDepth)
            std::abort();
    }
    if (read && document.Resolve() == kResultOkay)
    {
        MorvelTextBuffer buffer(DiscardText, nullptr);
        WriteMorvelFile(&document, buffer);
    }
    return 0;
}
