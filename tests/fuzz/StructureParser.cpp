// Any byte string given to the structure text parser yields either a result code with an empty
// tree and a known error line, or a tree whose every node is consistent, with no crash, no leak
// and no read outside the text.
#include "base/text/InlineString.h"
#include "base/structure/StructureDocument.h"
#include "base/structure/ValueNode.h"
#include "support/EveryTypeStructure.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using namespace Vorn;

// Every data type as a property; any one-letter identifier names a data state.
struct FuzzShape : EveryTypeStructure
{
    FuzzShape() : EveryTypeStructure('shap') {}

    bool AcceptChild(StructureDocument*, StructureNode* child) override { return child->type != 'refu'; }

    bool LookupDataState(const InlineString& identifier, uint32_t* state) override
    {
        if (identifier.GetTextLength() != 1)
            return false;
        *state = uint32_t(identifier.GetText()[0]);
        return true;
    }
};

struct FuzzDocument : StructureDocument
{
    StructureNode* MakeNode(const InlineString& identifier) override
    {
        if (identifier == "S")
            return new FuzzShape;
        if (identifier == "G")
            return new StructureNode('grup');
        if (identifier == "R")
            return new StructureNode('refu');
        return nullptr;
    }
};

void CheckTree(const StructureNode& root)
{
    for (const TreeNode* node = root.firstChild; node; node = root.NextInSubtree(node))
    {
        const StructureNode* structure = static_cast<const StructureNode*>(node);
        bool linked = node->parent && (node->prev ? node->prev->next == node : node->parent->firstChild == node) &&
                      (node->next ? node->next->prev == node : node->parent->lastChild == node);
        if (!linked || structure->type == kUnknownStructureType || node->GetDepth() > 256)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    FuzzDocument document;
    ResultCode result = document.ParseText(text.data());
    if (result != kResultOkay)
    {
        if (document.root.firstChild || document.globalNames.root || document.errorLine < 1)
            std::abort();
    }
    CheckTree(document.root);
    // A second parse into the same document replaces the first tree.
    if (document.ParseTextOnly("G $a { S (s = \"x\") { f[2]* { A {1, 2} } } }") != kResultOkay)
        std::abort();
    CheckTree(document.root);
    return 0;
}
