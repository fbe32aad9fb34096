/*
 * Helpers for walking a structure tree and writing it as Morvel text through one shared buffer.
 * Every walk skips data nodes except CombineTransforms, which picks children by base type;
 * WriteMorvelFile resets the buffer depth for each top-level structure, and WriteChildren raises
 * it by one around a child level.
 */
#include "compiler/MorvelStructure.h"

#include "compiler/MorvelDocument.h"
#include "compiler/MorvelTextBuffer.h"
#include "compiler/TransformStructures.h"

namespace Vorn
{

const StructureNode* PreviousStructure(const StructureNode* structure)
{
    // Walks back over data siblings; null when no earlier non-data sibling exists.
    const TreeNode* node = structure->prev;
    while (node && IsDataNode(static_cast<const StructureNode*>(node)))
        node = node->prev;
    return static_cast<const StructureNode*>(node);
}

bool WriteChildren(const StructureNode* structure, MorvelDocument* document, MorvelTextBuffer& buffer)
{
    // The written count is compared after the loop, so the result is true only when some child
    // emitted text.
    uint64_t before = buffer.written;
    ++buffer.depth;
    for (const StructureNode* child = structure->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (!IsDataNode(child))
            static_cast<const MorvelStructure*>(child)->WriteMorvel(document, buffer);
    }
    --buffer.depth;
    return buffer.written != before;
}

Affine3 CombineTransforms(const StructureNode* structure)
{
    Affine3 product;
    product.SetIdentity();
    // Transform children multiply onto the identity in sibling order; with none, the identity is
    // returned.
    for (const StructureNode* child = structure->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->baseType == kBaseTypeTransform)
            product *= static_cast<const TransformStructureBase*>(child)->matrix;
    }
    return product;
}

void WriteMorvelFile(MorvelDocument* document, MorvelTextBuffer& buffer)
{
    buffer.WriteText("// Morvel\n\n");
    buffer.blockStart = true;
    for (const StructureNode* child = document->root.GetFirstChild(); child; child = child->GetNextSibling())
    {
        buffer.depth = 0;
        if (!IsDataNode(child))
            static_cast<const MorvelStructure*>(child)->WriteMorvel(document, buffer);
    }
    buffer.depth = 0;
}

ResultCode GetOnlyChild(const StructureNode* structure, StructureNode** child)
{
    if (!structure->firstChild)
        return kResultMissingStructure;
    if (structure->firstChild != structure->lastChild)
        return kResultExtraStructure;
    *child = structure->GetFirstChild();
    return kResultOkay;
}

} // namespace Vorn
