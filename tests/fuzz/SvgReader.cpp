// Any byte string given to the SVG reader yields a refusal or a tree within the structure
// depth limit that resolves to a result code and writes as Morvel text, with no crash, no
// leak and no read outside the text. A picture that resolves becomes a glyph of a colour font
// that resolves and whose text reads back.
#include "base/structure/StructureParser.h"
#include "base/containers/TreeNode.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/svg/SvgReader.h"
#include "support/fuzz/MorvelFuzzChecks.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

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
        (void)MorvelText(document);
        if (!ColourFontReadsBack(&document, "41.svg"))
            std::abort();
    }
    return 0;
}
